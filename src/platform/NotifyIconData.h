#pragma once

#include <cstdint>
#include <string>

namespace postclock::platform {

// The numbers of the notification area as the system that the program was written for gives
// them, in one place for the tray procedures and every desktop.
inline constexpr std::uint32_t kNotifyIconDataSize = 88;  // the record's original 8-bit form
inline constexpr std::uint32_t kTrayIconId = 1;
// Which of the record's fields count: the callback message, the icon, the tip; all three, 7.
inline constexpr std::uint32_t kMessageFlag = 1;
inline constexpr std::uint32_t kIconFlag = 2;
inline constexpr std::uint32_t kTipFlag = 4;
inline constexpr std::uint32_t kTrayFlags = kMessageFlag | kIconFlag | kTipFlag;
// The icon's mouse messages; the window's own mouse-move message is the callback message.
inline constexpr std::uint32_t kMouseMove = 512;
inline constexpr std::uint32_t kLeftButtonUp = 514;
inline constexpr std::uint32_t kLeftButtonDoubleClick = 515;
inline constexpr std::uint32_t kRightButtonUp = 517;
inline constexpr std::uint32_t kMiddleButtonUp = 520;

// The notification-area record as the program fills it.
struct NotifyIconData {
  std::uint32_t cbSize = 0;
  std::uint64_t hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint64_t hIcon = 0;
  // The tip, whole: each notification area shows what it can of it (Windows' field holds 127
  // UTF-16 units, cut by Utf16Within).
  std::u32string szTip;
};

}  // namespace postclock::platform
