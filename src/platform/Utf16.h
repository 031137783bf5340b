#pragma once

#include <string>
#include <string_view>

#include "platform/Utf8.h"

namespace postclock::platform {

// The program's text (UTF-8) as UTF-16 for wide-character system calls, and back; an unpaired
// surrogate coming back becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// The same appended to `out`, a string of 16-bit units (std::u16string, or std::wstring on
// Windows), whose capacity is kept: no allocation once it is large enough.
template <class Units>
void AppendUtf16(Units& out, std::string_view utf8) {
  using Unit = typename Units::value_type;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c = NextCodePoint(utf8, pos);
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

// `text` as UTF-16 in at most `units` units, for a field of fixed size: whole when it fits,
// else its first lines that fit and an ellipsis, a first line too long for the field cut
// between two characters. A surrogate pair is never split.
std::u16string Utf16Within(std::u32string_view text, std::size_t units);

// The same appended to `out`.
template <class Units>
void AppendFromUtf16(std::string& out, const Units& utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = static_cast<char16_t>(utf16[i]);
    const char32_t next = i + 1 < utf16.size() ? static_cast<char16_t>(utf16[i + 1]) : 0;
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
}

}  // namespace postclock::platform
