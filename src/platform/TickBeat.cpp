/*
 * Keeps a timer's due time, in microseconds, and once started moves it by whole periods only, so a
 * late tick never shifts the beat.
 */
#include "platform/TickBeat.h"

#include <algorithm>

namespace postclock::platform {

TickBeat::TickBeat(int intervalMs) : periodUs_(std::max<std::int64_t>(std::int64_t{intervalMs} * 1000, kMinPeriodUs)) {}

void TickBeat::StartWith(std::int64_t nowUs, std::int64_t leaderDueUs) {
  const std::int64_t behind = leaderDueUs - nowUs - 1;  // floor division below wants it signed
  // Rounds down also below zero, leaving the due time after now: with period 20000 and now 0, a
  // leader due at 50000 gives 10000, one at -5000 gives 15000.
  const std::int64_t beats = behind >= 0 ? behind / periodUs_ : -((-behind - 1) / periodUs_) - 1;
  dueUs_ = leaderDueUs - beats * periodUs_;
}

void TickBeat::Advance(std::int64_t nowUs) {
  dueUs_ += periodUs_;
  if (dueUs_ <= nowUs) dueUs_ += ((nowUs - dueUs_) / periodUs_ + 1) * periodUs_;
}

std::int64_t TickBeat::Skip(std::int64_t nowUs) {
  if (dueUs_ > nowUs) return 0;
  const std::int64_t beats = (nowUs - dueUs_) / periodUs_ + 1;
  dueUs_ += beats * periodUs_;
  return beats;
}

std::int64_t TickBeat::WaitMs(std::int64_t nowUs) const {
  return std::max<std::int64_t>(0, (dueUs_ - nowUs + 999) / 1000);
}

}  // namespace postclock::platform
