#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "posting/PostWaits.h"
#include "scheduler/ScanState.h"

namespace postclock::scheduler {

// What goes out when, as the scanner serves due lines: one at a time, the earliest second
// first and the upper line first within a second. A post that opens counts the shortest road of
// its sequence against the lines waiting behind it: the earliest keys, the wait before Ctrl+W and
// the next tick. Whatever more it takes (a page slow to show, or none, and the 30 s given to it)
// the scanner excuses to those lines, so a slow browser makes posts late but never missed. A
// post that is logged instead counts its tick only. A line whose turn comes more than a minute
// after its second by this count is logged as missed. The schedule check plays the day through
// this model.
class ServingModel {
 public:
  static constexpr std::int64_t kSecondsPerPost = (posting::kEarliestKeysMs + posting::kCloseAfterMs) / 1000 + 1;
  static constexpr std::int64_t kSecondsPerLoggedPost = 1;
  static constexpr std::int64_t kCatchUpSeconds = ScanState::kCatchUpSeconds;

  // The next line in serving order, due at the second `at`, takes its turn: true when it goes
  // out (and keeps the scanner for `busySeconds`), false when it is too late and is logged.
  // The second the next line, due at `at`, would get its turn.
  std::int64_t Turn(std::int64_t at) const { return std::max(at, free_); }

  bool Serve(std::int64_t at, std::int64_t busySeconds) {
    const std::int64_t start = std::max(at, free_);
    if (start - at > kCatchUpSeconds) return false;
    free_ = start + busySeconds;
    return true;
  }

 private:
  std::int64_t free_ = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace postclock::scheduler
