#pragma once

#include <string>
#include <string_view>

namespace postclock {

// Every "." becomes ":", so a format such as 14.05.09 reads 14:05:09 (and a.m. reads a:m:).
std::string DotsToColons(std::string_view text);

// The clock text of a time text as the clock tick makes it: trimmed of spaces, dots to colons.
std::string TickClockText(std::string_view timeText);

}  // namespace postclock
