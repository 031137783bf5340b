#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/TickBeat.h"

namespace postclock::platform {

// How a front end follows one of the form's timers: switching it on starts the beat, holding it
// stops the wake-ups but keeps the beat, and releasing it passes over the beats that fell due
// meanwhile, which the timer is then told of (Timer::CatchUp).
class TimerPace {
 public:
  explicit TimerPace(const Timer& timer) : timer_(timer), beat_(timer.IntervalMs()) {}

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
  TickBeat beat_;
  bool on_ = false, held_ = false;  // as last followed
};

}  // namespace postclock::platform
