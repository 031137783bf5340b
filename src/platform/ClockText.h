#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace postclock {

// Every "." becomes ":", so a format such as 14.05.09 reads 14:05:09 (and a.m. reads a:m:).
std::string DotsToColons(std::string_view text);

// The clock text of a time text as the clock tick makes it: trimmed of spaces, dots to colons.
std::string TickClockText(std::string_view timeText);

// Whether the clock shows the same clock text at `second` as 11, 12 or 13 hours before (a summer
// time change may fall between): a clock that cannot tell morning from afternoon, a 12-hour
// format without its designator or with an empty one.
bool ShownHalfADayBefore(const platform::Clock& clock, std::int64_t second);

}  // namespace postclock
