#pragma once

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

}  // namespace postclock::posting
