#pragma once

#include <string>
#include <string_view>

namespace postclock::platform {

// The program's text (UTF-8) as UTF-16 for wide-character system calls, and back. A byte that
// is not valid UTF-8 becomes the Latin-1 character of that byte, as everywhere in the program;
// an unpaired surrogate coming back becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

}  // namespace postclock::platform
