#include "app/MainWindow.h"
#include "platform/ClockText.h"

namespace postclock {

void MainWindow::OnClockTick() {
  // A failed read keeps the previous text, which then goes through the same rule again.
  const auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000);
  ClockBox.SetText(TickClockText(text ? *text : ClockBox.Text()));
  Scan.NoteNextPost(false);
  // The desktop answers for the keyboard whenever it likes: its word reaches the tooltip here.
  if (desktop.keyboard.WhyNoKeys() != Notes.keysNote) RefreshStatusTip();
}

}  // namespace postclock
