#pragma once

#include <array>
#include <cstdint>

namespace postclock::platform {

// The notification-area record as the program fills it (88 bytes in its original form).
struct NotifyIconData {
  std::uint32_t cbSize = 0;
  std::uint64_t hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint64_t hIcon = 0;
  std::array<char32_t, 64> szTip{};  // the tip text, one NUL, then spaces
};

}  // namespace postclock::platform
