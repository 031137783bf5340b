#pragma once

#include <string_view>

namespace postclock::scheduler {

// The fields of one schedule line, each trimmed of spaces (U+0020 only). They view the line
// they were split from, so they last as long as it does.
struct ScheduleLine {
  std::string_view time;  // field 1: compared with a clock text
  std::string_view text;  // field 2, empty when missing
  std::string_view link;  // field 3, empty when missing; later fields are ignored
};

inline constexpr std::string_view kFieldSeparator = "---";

// Splits at "---" from left to right; a found separator is skipped whole before the search goes
// on, so "----" is a separator followed by a hyphen that begins the next field.
ScheduleLine SplitScheduleLine(std::string_view line);

}  // namespace postclock::scheduler
