#include "app/ClockText.h"
#include "app/Form1.h"
#include "app/Trim.h"

namespace postclock {

std::string DotsToColons(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = ':';
  return out;
}

std::string TickClockText(std::string_view timeText) { return DotsToColons(TrimSpaces(timeText)); }

void Form1::Ora_Timer() {
  // A failed read keeps the previous text, which then goes through the same rule again.
  const auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000);
  Text3.SetText(TickClockText(text ? *text : Text3.Text()));
}

}  // namespace postclock
