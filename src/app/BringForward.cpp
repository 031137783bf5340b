#include "app/MainWindow.h"

namespace postclock {

// A second start is the user asking for the scheduler that already runs: the window comes back
// exactly as a click on the tray icon brings it back, icon removed, and then in front.
void MainWindow::BringForward() {
  RestoreFromTray();
  desktop.window.Activate();
}

}  // namespace postclock
