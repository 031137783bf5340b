#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace postclock::platform {

// FNV-1a, 64 bits, over code units (bytes, or the UTF-16 units of a wide string), each taken
// as an unsigned value: cheap and well spread for short keys such as clock texts.
template <class Unit>
constexpr std::uint64_t Fnv1a(std::basic_string_view<Unit> units) {
  std::uint64_t h = 14695981039346656037ull;
  for (const Unit u : units) {
    h ^= static_cast<std::make_unsigned_t<Unit>>(u);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace postclock::platform
