#pragma once

#include <QTimer>

#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/TimerPace.h"

namespace postclock::qt {

// Delivers the ticks of timers from the Qt event loop, on the beats that TickBeat keeps, through
// one Qt timer: every timer due at the same instant ticks in the same wake-up, in the order
// they were added. The timers it drives are to end before it.
class TickDriver {
 public:
  TickDriver();
  TickDriver(const TickDriver&) = delete;
  TickDriver& operator=(const TickDriver&) = delete;

  // From now on follows `timer`'s Enabled and Held flags: switching on starts a full interval,
  // or falls on the beat of the timer it keeps the beat of, when that one is driven here and on.
  void Drive(Timer& timer);

 private:
  struct Driven {
    Driven(Timer& t, const platform::TimerPace* leader) : timer(t), pace(t, leader) {}
    Timer& timer;
    platform::TimerPace pace;
  };
  void Sync(Driven& driven);
  void Fire();
  void Arm(std::int64_t nowUs);

  std::vector<std::unique_ptr<Driven>> driven_;
  QTimer qtimer_;
  bool firing_ = false;
};

}  // namespace postclock::qt
