#include "app/Sweep.h"

namespace postclock {

namespace {

// From the left turn to one step past the right one and back: 162 steps each way.
constexpr std::int64_t kCycle = 2 * (static_cast<std::int64_t>((kTurnRight - kTurnLeft) / kSweepStep) + 2);

}  // namespace

Sweep SweepStep(Sweep s) {
  if (s.left > kTurnRight) s.direction = 1;
  if (s.left < kTurnLeft) s.direction = 0;
  if (s.direction == 0) s.left += kSweepStep;
  if (s.direction == 1) s.left -= kSweepStep;
  return s;
}

// A light on its path comes back to where it was after a whole cycle, so whole cycles are
// skipped; one far off its path (a place only a caller can set) is stepped until it is on it.
Sweep SweepAfter(Sweep s, std::int64_t steps) {
  while (steps > 0) {
    if (steps >= kCycle) {
      Sweep round = s;
      for (std::int64_t i = 0; i < kCycle; ++i) round = SweepStep(round);
      steps -= kCycle;
      if (round == s) {
        steps %= kCycle;
        continue;
      }
      s = round;
      continue;
    }
    s = SweepStep(s);
    --steps;
  }
  return s;
}

}  // namespace postclock
