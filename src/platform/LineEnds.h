#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace postclock::platform {

// How the program's text files divide into lines, whichever desktop wrote them: a line ends at
// CR LF, at a lone CR or at a lone LF, and a UTF-8 byte-order mark before the first line is no
// part of it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline constexpr bool IsLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }

// Whether the byte after the line end `end` belongs to it: the LF of a CR LF.
inline constexpr bool ContinuesLineEnd(unsigned char end, unsigned char next) { return end == '\r' && next == '\n'; }

// The first line end in [p, stop), or nullptr: the next LF, then a CR before it (two memchr
// beat a byte loop on long lines).
inline const char* FindLineEnd(const char* p, const char* stop) {
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
  const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>((lf ? lf : stop) - p)));
  return cr ? cr : lf;
}

// The line of `text` that starts at `pos`, without its line end; moves `pos` past the line end.
// The caller stops once `pos` reaches the end of the text, so a final line end leaves no empty
// line behind.
inline std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const char* const stop = text.data() + text.size();
  const char* end = FindLineEnd(text.data() + pos, stop);
  if (!end) end = stop;
  const std::string_view line = text.substr(pos, static_cast<std::size_t>(end - (text.data() + pos)));
  pos = static_cast<std::size_t>(end - text.data());
  if (end == stop) return line;
  ++pos;
  if (pos < text.size() && ContinuesLineEnd(static_cast<unsigned char>(*end), static_cast<unsigned char>(text[pos])))
    ++pos;
  return line;
}

}  // namespace postclock::platform
