#pragma once

#include <QTimer>

#include <cstdint>

#include "platform/Controls.h"

namespace postclock::qt {

// Delivers the ticks of one of the form's timers from the Qt event loop. Ticks keep to a fixed
// beat measured from the moment the timer was switched on, so they do not drift by the time
// each tick takes; ticks that fell due while the thread was busy come as one.
class TickDriver {
 public:
  // The fastest beat: 64 ticks a second, whatever shorter interval a timer asks for.
  static constexpr std::int64_t kMinPeriodUs = 15625;

  explicit TickDriver(Timer& timer);
  TickDriver(const TickDriver&) = delete;
  TickDriver& operator=(const TickDriver&) = delete;

  // Follows the timer's Enabled flag: switching on starts a full interval.
  void Sync();

 private:
  void Fire();
  void Arm(std::int64_t nowUs);

  Timer& timer_;
  QTimer qtimer_;
  std::int64_t periodUs_;
  std::int64_t dueUs_ = 0;
};

}  // namespace postclock::qt
