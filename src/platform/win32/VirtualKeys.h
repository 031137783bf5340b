#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace postclock::win32 {

// A key of the program's key vocabulary on Windows: a virtual-key code, or, for a punctuation
// key, the character whose key the active layout decides (VkKeyScanW).
struct WindowsKey {
  std::uint16_t virtualKey = 0;  // 0: look up `character`
  char32_t character = 0;
  bool operator==(const WindowsKey&) const = default;
};

// The Windows key for a key name of the vocabulary ("Tab", "Return", "Control_L", "w", "F5",
// "comma", "U00E9"); nullopt for a name it does not hold.
std::optional<WindowsKey> KeyForName(std::string_view name);

}  // namespace postclock::win32
