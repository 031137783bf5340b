#pragma once

#include <QTimer>

#include "platform/Controls.h"
#include "platform/TimerPace.h"

namespace postclock::qt {

// Delivers the ticks of one of the form's timers from the Qt event loop, on the beat that
// TickBeat keeps.
class TickDriver {
 public:
  explicit TickDriver(Timer& timer);
  TickDriver(const TickDriver&) = delete;
  TickDriver& operator=(const TickDriver&) = delete;

  // Follows the timer's Enabled and Held flags: switching on starts a full interval.
  void Sync();

 private:
  void Fire();
  void Arm(std::int64_t nowUs);

  Timer& timer_;
  QTimer qtimer_;
  platform::TimerPace pace_;
};

}  // namespace postclock::qt
