#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace postclock::platform {

// The program's text is UTF-8. A line of a text file that is not all UTF-8 is decoded by the
// system's rule for such lines (DecodeLegacyLine), so the program's text is always well formed;
// where a stray byte is met all the same, NextCodePoint reads it as its Latin-1 character.

// The code point that starts at `pos` of UTF-8 text and the number of bytes it takes;
// nullopt for a byte that does not start a well-formed sequence (overlong forms, surrogates
// and values past U+10FFFF included).
struct CodePoint {
  char32_t value;
  std::size_t bytes;
};
std::optional<CodePoint> DecodeUtf8(std::string_view text, std::size_t pos);

// Appends the UTF-8 of code point `c` (below U+110000).
void AppendUtf8(std::string& out, char32_t c);

// The code point at `pos` of the program's text, moving `pos` past it; a byte that starts no
// well-formed sequence is its Latin-1 character.
inline char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  if (const auto cp = DecodeUtf8(text, pos)) {
    pos += cp->bytes;
    return cp->value;
  }
  ++pos;
  return b;
}

// Whether all of `bytes` is well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// How a system reads a line (or a field) of a text file that is not all UTF-8: it appends the
// program's text of the whole line to `out`. One per system, used by every reader of the files.
using DecodeLegacyLine = void (*)(std::string& out, std::string_view line);

// Linux: a line that is not UTF-8 most likely comes from a Windows editor, so the whole line is
// read as Windows-1252 (curly quotes and dashes included); its five undefined bytes (81 8D 8F 90
// 9D) are their Latin-1 characters.
void Windows1252Fallback(std::string& out, std::string_view line);

// Appends a line of a text file to `out` as the program's text: as it stands when it is all
// UTF-8, else as `legacy` decodes it.
void AppendFileText(std::string& out, std::string_view line, DecodeLegacyLine legacy);

// How many UTF-16 code units the text takes: one per code point below U+10000, two above.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace postclock::platform
