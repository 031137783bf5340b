/*
 * Decodes the tip, fills the caller's tray record and hands it to the notification area. Adding
 * refills the record first, while removal passes on whatever the record then holds.
 */
#include "tray/Module2.h"

#include <string>

namespace postclock {

namespace {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      valid = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused: C0 AF gives 0x2F, below the
    // 0x80 that two bytes must reach.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (valid) {
      out += c;
      i += length;
    } else {
      // A bad byte becomes the code point of its own value, and only that byte is consumed, so
      // decoding resumes at the next.
      out += char32_t{b};
      ++i;
    }
  }
  return out;
}

}  // namespace

void FillTrayData(platform::NotifyIconData& record, std::uint64_t windowHandle, std::uint64_t iconHandle,
                  std::string_view tipText, std::uint32_t callbackMessage) {
  record.cbSize = 88;
  record.hWnd = windowHandle;
  record.uID = kTrayIconId;
  record.uFlags = kTrayFlags;
  record.uCallbackMessage = callbackMessage;
  record.hIcon = iconHandle;
  // The cut counts code points, not bytes, so no character is split, and one place stays for the
  // terminator.
  const std::u32string tip = DecodeUtf8(tipText).substr(0, record.szTip.size() - 1);
  record.szTip.fill(U' ');
  tip.copy(record.szTip.data(), tip.size());
  // Must follow the fill and the copy: "Hi" ends up as H, i, NUL, then spaces.
  record.szTip[tip.size()] = U'\0';
}

bool TrayIconAdd(platform::NotifyArea& area, platform::NotifyIconData& record, std::uint64_t windowHandle,
                 std::uint64_t iconHandle, std::string_view tipText, std::uint32_t callbackMessage) {
  FillTrayData(record, windowHandle, iconHandle, tipText, callbackMessage);
  return area.Add(record);
}

bool TrayIconRemove(platform::NotifyArea& area, const platform::NotifyIconData& record) {
  return area.Delete(record);
}

}  // namespace postclock
