#pragma once

#include <cstdint>

namespace postclock::platform {

// When a timer of the form ticks, whichever desktop drives it. Ticks keep to a fixed beat
// measured from the moment the timer was switched on, so they do not drift by the time each
// tick takes; beats missed while the thread was busy are not made up, they come as one tick.
// No beat is shorter than 15.625 ms (64 a second), whatever shorter interval a timer asks for.
class TickBeat {
 public:
  static constexpr std::int64_t kMinPeriodUs = 15625;

  explicit TickBeat(int intervalMs);

  std::int64_t PeriodUs() const { return periodUs_; }
  std::int64_t DueUs() const { return dueUs_; }
  // The timer was switched on at `nowUs`: a full interval starts.
  void Start(std::int64_t nowUs) { dueUs_ = nowUs + periodUs_; }
  // The timer was switched on at `nowUs` to keep the beat of another that falls due at
  // `leaderDueUs`: its ticks fall on the other's instants, the first within one period.
  void StartWith(std::int64_t nowUs, std::int64_t leaderDueUs);
  // A tick is delivered at `nowUs` (at or after the due time): the next one falls on the first
  // beat after now.
  void Advance(std::int64_t nowUs);
  // The beats due at or before `nowUs`, none of them delivered, are passed over: the next tick
  // falls on the first beat after now. Returns how many there were.
  std::int64_t Skip(std::int64_t nowUs);
  // Whole milliseconds to wait from `nowUs` for the next tick, rounded up so that a tick never
  // comes before its time; 0 when it is due.
  std::int64_t WaitMs(std::int64_t nowUs) const;

 private:
  std::int64_t periodUs_;
  std::int64_t dueUs_ = 0;
};

}  // namespace postclock::platform
