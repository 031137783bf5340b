#pragma once

#include <string_view>

namespace postclock {

// The length of the space that ends `s`: U+0020, or one of the spaces an editor or a keyboard
// layout puts in where the user saw a plain one (U+00A0 no-break, U+202F narrow no-break,
// U+3000 ideographic); 0 for anything else. Tabs are not spaces here.
inline std::size_t SpaceAtEnd(std::string_view s) {
  if (s.empty()) return 0;
  if (s.back() == ' ') return 1;
  if (s.ends_with("\xC2\xA0")) return 2;
  if (s.ends_with("\xE2\x80\xAF") || s.ends_with("\xE3\x80\x80")) return 3;
  return 0;
}

// The same at the start of `s`.
inline std::size_t SpaceAtStart(std::string_view s) {
  if (s.empty()) return 0;
  if (s.front() == ' ') return 1;
  if (s.starts_with("\xC2\xA0")) return 2;
  if (s.starts_with("\xE2\x80\xAF") || s.starts_with("\xE3\x80\x80")) return 3;
  return 0;
}

// Removes leading and trailing spaces (SpaceAtStart, SpaceAtEnd) of UTF-8 text; tabs and every
// other character stay.
inline std::string_view TrimSpaces(std::string_view s) {
  while (const std::size_t n = SpaceAtStart(s)) s.remove_prefix(n);
  while (const std::size_t n = SpaceAtEnd(s)) s.remove_suffix(n);
  return s;
}

}  // namespace postclock
