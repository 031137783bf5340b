#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextFiles.h"

namespace postclock::scheduler {

// A post due soon, as the tooltip names it.
struct UpcomingPost {
  std::int64_t second = 0;  // real time it is due
  std::string time;         // as its line writes it, without a date
  std::string text;
};

// What the scheduler remembers of the schedule it last checked for lines that can never go out.
struct WatchState {
  std::string schedulePath;
  // The version of the file last checked; nullopt when there was none.
  std::optional<platform::TextFiles::Stamp> checked;
  bool checking = false;  // a check is with the worker
  // The first posts due after the last check, in serving order; the first of them still to
  // come is the next. Once they have all gone by, or the day the check looked at has, the
  // schedule is read again.
  std::vector<UpcomingPost> upcoming;
  std::int64_t upcomingUntil = std::numeric_limits<std::int64_t>::max();
};

}  // namespace postclock::scheduler
