#pragma once

#include <optional>
#include <string_view>

namespace postclock::platform {

// The scheme an address begins with ("https" of "https://..."): a letter, then letters, digits,
// "+", "-" or ".", then ":". One letter alone is not taken for a scheme, for it is a drive on
// Windows (C:\...). Nullopt when the address has none and would be taken for a file name.
inline std::optional<std::string_view> SchemeOf(std::string_view address) {
  const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || colon < 2 || !isAlpha(address[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = address[i];
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return address.substr(0, colon);
}

}  // namespace postclock::platform
