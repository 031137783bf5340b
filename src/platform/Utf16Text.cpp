#include "platform/Utf16Text.h"

#include <algorithm>
#include <cstddef>

namespace postclock::platform {

namespace {

// The marks FF FE and FE FF as the reader delivers them: two Latin-1 characters.
constexpr std::string_view kUtf16Le = "\xC3\xBF\xC3\xBE";
constexpr std::string_view kUtf16Be = "\xC3\xBE\xC3\xBF";

// Every other byte a NUL, from the first (big-endian) or from the second (little-endian), over
// the first bytes of the line: a time alone is eight characters, sixteen bytes.
bool AlternatesWithNuls(std::string_view line, std::size_t firstNul) {
  const std::size_t n = std::min<std::size_t>(line.size(), 64);
  if (n < 4) return false;
  for (std::size_t i = 0; i < n; ++i)
    if ((line[i] == '\0') != (i % 2 == firstNul)) return false;
  return true;
}

}  // namespace

bool LooksUtf16(std::string_view line) {
  return line.starts_with(kUtf16Le) || line.starts_with(kUtf16Be) || AlternatesWithNuls(line, 0) ||
         AlternatesWithNuls(line, 1);
}

}  // namespace postclock::platform
