#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace postclock::platform {

// The program's text is UTF-8, the locale's character set; a byte that is not valid UTF-8
// stands for the Latin-1 character of that byte.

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

// What a byte that is not UTF-8 stands for in a system's 8-bit code page.
using LegacyByte = char32_t (*)(unsigned char);
inline char32_t Latin1(unsigned char b) { return b; }

// Appends bytes as they stand in a text file to `out` as the program's text: well-formed UTF-8
// as it is, any other byte as the UTF-8 of the character `legacy` gives it.
void AppendFileText(std::string& out, std::string_view bytes, LegacyByte legacy = Latin1);

// How many UTF-16 code units the text takes: one per code point below U+10000, two above.
// A byte that is not valid UTF-8 counts as one unit, as the Latin-1 character it is read as.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace postclock::platform
