#include "app/ClockText.h"
#include "app/MainWindow.h"
#include "app/Trim.h"

namespace postclock {

std::string DotsToColons(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '.') c = ':';
  return out;
}

std::string TickClockText(std::string_view timeText) { return DotsToColons(TrimSpaces(timeText)); }

void MainWindow::OnClockTick() {
  // A failed read keeps the previous text, which then goes through the same rule again.
  const auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000);
  ClockBox.SetText(TickClockText(text ? *text : ClockBox.Text()));
  NoteNextPost(false);
}

}  // namespace postclock
