#pragma once

namespace postclock::platform {

// Keeps the computer from suspending while posts are scheduled. The screen may still dim and
// lock: that stays the user's choice.
class SleepGuard {
 public:
  virtual ~SleepGuard() = default;
  // Asks the system not to suspend until Release; returns at once, the answer may come later.
  // While it is held, a second Hold changes nothing.
  virtual void Hold() = 0;
  // Gives the request back, also one whose answer has not come yet; nothing when none is held.
  virtual void Release() = 0;
};

}  // namespace postclock::platform
