#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "check/ClockTexts.h"
#include "scheduler/DatedTime.h"

namespace postclock::check {

// The first real second from `now` on, within a day, whose clock text is `text`; nullopt when
// no second shows it. The day's texts may have been made at any earlier second of the run: a
// time of day comes round every 86,400 seconds, and an hour either way when summer time moved
// the clock since.
std::optional<std::int64_t> NextShowing(const ClockTexts& texts, std::int64_t now, std::string_view text);

// Where a dated line stands, seen from `now`.
struct DatedPlace {
  enum class Kind {
    Due,               // it goes out within the coming 24 hours, at `second`
    Later,             // its day is further off
    NotADate,          // 2026-02-30: it never goes out
    Past,              // its date, or its time on today's date, has gone by
    TimeNeverMatches,  // no second shows its time part
  };
  Kind kind;
  std::int64_t second = 0;
};
DatedPlace PlaceDated(const ClockTexts& texts, std::int64_t now, const scheduler::DatedTime& dated);

}  // namespace postclock::check
