/*
 * Turns the timer's flags into a wake-up decision by comparing them with those last followed.
 */
#include "platform/TimerPace.h"

namespace postclock::platform {

TimerPace::Change TimerPace::Follow(std::int64_t nowUs) {
  const bool wasOn = on_, wasHeld = held_;
  on_ = timer_.Enabled();
  held_ = timer_.Held();
  if (!on_) return {false, 0};
  if (!wasOn) {
    // The leader's on_ dates from its own last Follow, so follow it first.
    if (leader_ && leader_->on_)
      beat_.StartWith(nowUs, leader_->beat_.DueUs());
    else
      beat_.Start(nowUs);
  }
  if (held_) return {false, 0};
  return {true, wasOn && wasHeld ? beat_.Skip(nowUs) : 0};
}

}  // namespace postclock::platform
