#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/TickBeat.h"

namespace postclock::platform {

// How a front end follows one of the form's timers: switching it on starts the beat, holding it
// stops the wake-ups but keeps the beat, and releasing it passes over the beats that fell due
// meanwhile, which the timer is then told of (Timer::CatchUp). A timer may keep the beat of
// another (`leader`): switched on while the leader runs, its ticks fall on the leader's instants
// rather than a full interval after, so that one wake-up serves both.
class TimerPace {
 public:
  explicit TimerPace(const Timer& timer, const TimerPace* leader = nullptr)
      : timer_(timer), leader_(leader), beat_(timer.IntervalMs()) {}

  struct Change {
    bool wake;            // the front end wakes for the timer from now, at beat().DueUs()
    std::int64_t missed;  // beats to hand to Timer::CatchUp once the wake-up is arranged
  };
  // At each change of the timer's Enabled or Held flag, at `nowUs`.
  Change Follow(std::int64_t nowUs);

  TickBeat& beat() { return beat_; }
  const TickBeat& beat() const { return beat_; }

 private:
  const Timer& timer_;
  const TimerPace* leader_;
  TickBeat beat_;
  bool on_ = false, held_ = false;  // as last followed
};

}  // namespace postclock::platform
