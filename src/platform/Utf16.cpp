#include "platform/Utf16.h"

#include "platform/Utf8.h"

namespace postclock::platform {

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  AppendUtf16(out, utf8);
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  AppendFromUtf16(out, utf16);
  return out;
}

}  // namespace postclock::platform
