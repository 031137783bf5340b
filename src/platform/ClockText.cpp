/*
 * Puts time texts into one comparable form and uses it to spot half-day repeats.
 */
#include "platform/ClockText.h"

#include "platform/Trim.h"

namespace postclock {

std::string DotsToColons(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = ':';
  return out;
}

std::string TickClockText(std::string_view timeText) { return DotsToColons(TrimSpaces(timeText)); }

bool ShownHalfADayBefore(const platform::Clock& clock, std::int64_t second) {
  const auto text = clock.TimeText(second);
  if (!text) return false;
  const std::string shown = TickClockText(*text);
  // With clocks put forward overnight, 1:30 in the morning lies 11 real hours before 1:30 in the
  // afternoon; put back, 13.
  for (const std::int64_t hours : {12, 11, 13}) {
    const auto before = clock.TimeText(second - hours * 3600);
    if (before && TickClockText(*before) == shown) return true;
  }
  return false;
}

}  // namespace postclock
