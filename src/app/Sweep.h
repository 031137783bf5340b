#pragma once

#include <cstdint>

#include "platform/Controls.h"

namespace postclock {

// The light's place on the status bar and the way it moves: 0 to the right, 1 to the left; any
// other value, which only a caller can set, moves it nowhere until it passes a turn.
struct Sweep {
  Twips left;
  std::int16_t direction;
  bool operator==(const Sweep&) const = default;
};

inline constexpr Twips kSweepStep = 30;
inline constexpr Twips kTurnRight = 4920;  // the light turns left once past this
inline constexpr Twips kTurnLeft = 120;    // and right again once past this

// One step of the light. The tests are strict, so it turns one step past each threshold.
Sweep SweepStep(Sweep s);
// Where `steps` steps take the light, as that many SweepStep calls would, without making each:
// after the window was hidden, the light carries on from where it would be had it run on.
Sweep SweepAfter(Sweep s, std::int64_t steps);

}  // namespace postclock
