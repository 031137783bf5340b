#pragma once

#include <string_view>

namespace postclock {

// Removes leading and trailing U+0020 only; tabs and every other character stay.
inline std::string_view TrimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace postclock
