#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace postclock::posting {

// The bytes of UTF-8 text as a query value: every byte except A-Z a-z 0-9 - . _ ~ becomes
// %XX in uppercase hex, so a space is %20 and "+" %2B.
std::string PercentEncode(std::string_view utf8);

// The address of a post: the first address part, the link, "&text=", the text, the second
// address part and the link again. The address parts go in as written, for they are the
// service's own address; the link and the text are encoded so that a "#", "&" or "+" in them,
// or a letter outside ASCII, reaches the service as written.
std::string ComposePostAddress(std::string_view url1, std::string_view link, std::string_view text,
                               std::string_view url2);

// A control character (U+0000 to U+001F, U+007F to U+009F) in UTF-8 text: where it begins,
// how many bytes it takes and which it is.
struct ControlAt {
  std::size_t offset;
  std::size_t bytes;
  char32_t character;
};
std::optional<ControlAt> FirstControlAt(std::string_view utf8);
// The first control character in UTF-8 text, if any. Such a character has no place in a post
// or an address: it reaches the service as something else than was meant, and a NUL cuts the
// address short.
std::optional<char32_t> FirstControlCharacter(std::string_view utf8);
// The same for a post's text, where a TAB is taken as typed: it goes out as %09 like any other
// character, and the logs name it.
std::optional<char32_t> FirstControlInText(std::string_view utf8);

}  // namespace postclock::posting
