#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "scheduler/ScanState.h"

namespace postclock::scheduler {

// What goes out when, as the scanner serves due lines: one at a time, the earliest second
// first and the upper line first within a second. A post that opens keeps the scanner busy
// until its keys are sent and its tab closed and the next tick comes; a post that is logged
// instead, only for its tick. A line still waiting a minute after its second is logged as
// missed. The schedule check plays the day through this model.
class ServingModel {
 public:
  // 5 s to the submit keys, 5 s to the closing of the tab, then the next tick.
  static constexpr std::int64_t kSecondsPerPost = 11;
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
