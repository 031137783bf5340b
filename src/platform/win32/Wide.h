#pragma once

#include <string>
#include <string_view>

#include "platform/Utf16.h"

namespace postclock::win32 {

// The program's text for the wide-character entry points, and back. wchar_t is UTF-16 here.
inline std::wstring Wide(std::string_view utf8) {
  const std::u16string u = platform::ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

inline std::string Narrow(std::wstring_view wide) {
  return platform::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace postclock::win32
