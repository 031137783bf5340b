#include "app/MainWindow.h"

namespace postclock {

void MainWindow::OnClose() {
  desktop.files.CloseAll();
  Posting.EndBeforeKeys();
  Scan.EndScheduleSpell();
  Posting.EndAfterKeys();
  // A last try for the lines that wait; what the logs still refuse is said in full.
  Logs.FinishErrorLog();
  Logs.FinishHistory();
  Scan.Stop();
  Light.Stop();
  for (Timer* t : AllTimers()) t->SetEnabled(false);
  Tray.Remove();
}

}  // namespace postclock
