#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Utf8.h"

namespace postclock::posting {

// The longest text a post may have, in characters as the service counts them: UTF-16 units,
// so an accented letter counts one and most emoji two. A longer one is logged, never opened.
inline constexpr std::size_t kMaxPostLength = 140;

inline std::size_t PostLength(std::string_view text) { return platform::Utf16Length(text); }

}  // namespace postclock::posting
