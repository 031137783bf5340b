#pragma once

#include <string>
#include <string_view>

#include "platform/Utf8.h"

namespace postclock::platform {

// The program's text (UTF-8) as UTF-16 for wide-character system calls, and back. A byte that
// is not valid UTF-8 becomes the Latin-1 character of that byte, as everywhere in the program;
// an unpaired surrogate coming back becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// The same appended to `out`, a string of 16-bit units (std::u16string, or std::wstring on
// Windows), whose capacity is kept: no allocation once it is large enough.
template <class Units>
void AppendUtf16(Units& out, std::string_view utf8) {
  using Unit = typename Units::value_type;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c;
    if (const auto cp = DecodeUtf8(utf8, pos)) {
      c = cp->value;
      pos += cp->bytes;
    } else {
      c = static_cast<unsigned char>(utf8[pos]);
      ++pos;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<Unit>(0xD800 + (c >> 10));
      out += static_cast<Unit>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<Unit>(c);
    }
  }
}
std::string FromUtf16(std::u16string_view utf16);

}  // namespace postclock::platform
