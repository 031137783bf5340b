#pragma once

#include <string>
#include <string_view>

#include "platform/Utf16.h"
#include "platform/Utf8.h"

namespace postclock::win32 {

// The program's text for the wide-character entry points, and back. wchar_t is UTF-16 here.
// Into `out`, whose capacity is kept: no allocation once it is large enough.
inline void WideInto(std::wstring& out, std::string_view utf8) {
  out.clear();
  platform::AppendUtf16(out, utf8);
}

inline std::wstring Wide(std::string_view utf8) {
  std::wstring out;
  WideInto(out, utf8);
  return out;
}

inline std::string Narrow(std::wstring_view wide) {
  return platform::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace postclock::win32
