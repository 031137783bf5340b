#include "app/MainWindow.h"
#include "platform/ClockText.h"

namespace postclock {

void MainWindow::OnClockTick() {
  // A failed read keeps the previous text, which then goes through the same rule again.
  const auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000);
  ClockBox.SetText(TickClockText(text ? *text : ClockBox.Text()));
  Scan.NoteNextPost(false);
}

}  // namespace postclock
