#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/ClockTexts.h"
#include "check/NextPosts.h"
#include "platform/TextFiles.h"

namespace postclock::scheduler {

// What the window remembers of the schedule it last checked for lines that can never go out.
struct WatchState {
  std::string schedulePath;
  // The version of the file last checked; nullopt when there was none.
  std::optional<platform::TextFiles::Stamp> checked;
  // The day's clock texts, made at the first check; with the worker while a check runs.
  std::unique_ptr<check::ClockTexts> clockTexts;
  bool checking = false;  // a check is with the worker
  // The first posts due after the last check, in serving order; the first of them still to
  // come is the next. Once they have all gone by, or the day the check looked at has, the
  // schedule is read again.
  std::vector<check::NextPost> upcoming;
  std::int64_t upcomingUntil = std::numeric_limits<std::int64_t>::max();
};

}  // namespace postclock::scheduler
