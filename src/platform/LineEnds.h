#pragma once

#include <cstddef>
#include <string_view>

namespace postclock::platform {

// How the program's text files divide into lines, whichever desktop wrote them: a line ends at
// CR LF, at a lone CR or at a lone LF, and a UTF-8 byte-order mark before the first line is no
// part of it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline constexpr bool IsLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }

// The line of `text` that starts at `pos`, without its line end; moves `pos` past the line end.
// The caller stops once `pos` reaches the end of the text, so a final line end leaves no empty
// line behind.
inline std::string_view NextLine(std::string_view text, std::size_t& pos) {
  std::size_t end = pos;
  while (end < text.size() && !IsLineEnd(static_cast<unsigned char>(text[end]))) ++end;
  const std::string_view line = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size() && text[pos++] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return line;
}

}  // namespace postclock::platform
