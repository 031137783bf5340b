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

// Appends bytes as they stand in a text file to `out` as the program's text: well-formed UTF-8
// as it is, any other byte as the UTF-8 of its Latin-1 character.
void AppendFileText(std::string& out, std::string_view bytes);

// How many UTF-16 code units the text takes: one per code point below U+10000, two above.
// A byte that is not valid UTF-8 counts as one unit, as the Latin-1 character it is read as.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace postclock::platform
