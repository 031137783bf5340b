/*
 * Converts between UTF-8 and UTF-16 and shortens text to a fixed number of UTF-16 units.
 * Utf16Within measures the whole text first, and only when it is too long looks for a place to
 * cut.
 */
#include "platform/Utf16.h"

#include "platform/Utf8.h"

namespace postclock::platform {

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: no UTF-8 sequence gives more units than it has bytes.
  out.reserve(utf8.size());
  AppendUtf16(out, utf8);
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  AppendFromUtf16(out, utf16);
  return out;
}

namespace {

std::size_t UnitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

void AppendCodePoint(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    // U+1F600 leaves 0xF600, which gives the pair D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

}  // namespace

std::u16string Utf16Within(std::u32string_view text, std::size_t units) {
  std::size_t total = 0;
  for (char32_t c : text) total += UnitsOf(c);
  std::u16string out;
  if (total <= units) {
    for (char32_t c : text) AppendCodePoint(out, c);
    return out;
  }
  // Without this, units - 1 would wrap round to a huge room.
  if (units == 0) return out;
  constexpr char16_t kEllipsis = u'\u2026';
  const std::size_t room = units - 1;
  // The lines that fit whole, with the line end before the ellipsis.
  std::size_t used = 0, wholeLines = 0;
  for (std::size_t i = 0; i < text.size() && used + UnitsOf(text[i]) <= room; ++i) {
    used += UnitsOf(text[i]);
    if (text[i] == U'\n') wholeLines = i + 1;
  }
  // With 8 units, "ab\ncdefgh" keeps "ab\n", while "abcdefghi", having no line end, keeps its
  // first 7 characters.
  const std::size_t keep = wholeLines > 0 ? wholeLines : [&] {
    std::size_t n = 0, u = 0;
    while (n < text.size() && u + UnitsOf(text[n]) <= room) u += UnitsOf(text[n++]);
    return n;
  }();
  for (char32_t c : text.substr(0, keep)) AppendCodePoint(out, c);
  out += kEllipsis;
  return out;
}

}  // namespace postclock::platform
