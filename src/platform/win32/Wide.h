#pragma once

#include <string>
#include <string_view>

#include "platform/Utf16.h"
#include "platform/Utf8.h"

namespace postclock::win32 {

// The program's text for the wide-character entry points, and back. wchar_t is UTF-16 here.
inline std::wstring Wide(std::string_view utf8) {
  const std::u16string u = platform::ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

// The same into `out`, whose capacity is kept: no allocation once it is large enough.
inline void WideInto(std::wstring& out, std::string_view utf8) {
  out.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c;
    if (const auto cp = platform::DecodeUtf8(utf8, pos)) {
      c = cp->value;
      pos += cp->bytes;
    } else {
      c = static_cast<unsigned char>(utf8[pos]);
      ++pos;
    }
    if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
}

inline std::string Narrow(std::wstring_view wide) {
  return platform::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace postclock::win32
