/*
 * Fills the tray icon's record, its tip decoded to code points, and has the notification area add
 * or delete the icon.
 */
#include "tray/TrayIcon.h"

#include <string>

#include "platform/Utf8.h"

namespace postclock {

namespace {

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  // NextCodePoint moves pos forward itself, so the loop has no step; an empty text gives an empty
  // tip.
  for (std::size_t pos = 0; pos < text.size();) out += platform::NextCodePoint(text, pos);
  return out;
}

}  // namespace

void FillTrayData(platform::NotifyIconData& record, std::uint64_t windowHandle, std::uint64_t iconHandle,
                  std::string_view tipText, std::uint32_t callbackMessage) {
  record.cbSize = platform::kNotifyIconDataSize;
  record.hWnd = windowHandle;
  record.uID = platform::kTrayIconId;
  record.uFlags = platform::kTrayFlags;
  record.uCallbackMessage = callbackMessage;
  record.hIcon = iconHandle;
  record.szTip = CodePoints(tipText);
}

bool TrayIconAdd(platform::NotifyArea& area, platform::NotifyIconData& record, std::uint64_t windowHandle,
                 std::uint64_t iconHandle, std::string_view tipText, std::uint32_t callbackMessage) {
  // Filled before the area is asked, so the record holds the new values even when Add returns
  // false.
  FillTrayData(record, windowHandle, iconHandle, tipText, callbackMessage);
  return area.Add(record);
}

bool TrayIconRemove(platform::NotifyArea& area, const platform::NotifyIconData& record) { return area.Delete(record); }

}  // namespace postclock
