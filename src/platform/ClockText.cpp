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

}  // namespace postclock
