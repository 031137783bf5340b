#pragma once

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

// The first control character (U+0000 to U+001F, U+007F to U+009F) in UTF-8 text, if any.
std::optional<char32_t> FirstControlCharacter(std::string_view utf8);

// Whether a composed address may go to the opener. A control character in it can only come from
// the address parts (the text and the link are encoded), and it would reach the browser cut
// short at a NUL, or as something else than the service's address: such a post is logged.
inline bool SafeToOpen(std::string_view address) { return !FirstControlCharacter(address); }

}  // namespace postclock::posting
