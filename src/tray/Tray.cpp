#include "BuildConstants.h"
#include "app/MainWindow.h"
#include "tray/TrayIcon.h"

namespace postclock {

void MainWindow::OnTray() {
  TrayIconAdd(desktop.notifyArea, TrayData, desktop.window.NativeHandle(), desktop.window.IconHandle(), build::kTipLine,
              kMouseMove);
  // A note that keeps posts back shows in the icon's tip from the start.
  RefreshStatusTip();
  GoToTray();
}

// Hidden only when there is an icon to bring the window back with; without one the window
// stays minimised on the taskbar, where the desktop can restore it.
void MainWindow::GoToTray() {
  platform::Window& window = desktop.window;
  if (window.State() == platform::WindowState::Minimized) return;
  window.SetState(platform::WindowState::Minimized);
  if (desktop.notifyArea.Has(TrayData.hWnd, TrayData.uID)) window.Hide();
}

void MainWindow::RestoreFromTray() {
  platform::Window& window = desktop.window;
  if (window.State() == platform::WindowState::Minimized) {
    window.SetState(platform::WindowState::Normal);
    window.Show();
  }
  TrayIconRemove(desktop.notifyArea, TrayData);
}

// The icon's mouse events arrive as mouse moves whose X is the event's message number in
// pixels. Only while minimised: over the shown window X is a real pointer position.
void MainWindow::OnTrayMouseMove(int /*button*/, int /*shift*/, float x, float /*y*/) {
  if (desktop.window.State() != platform::WindowState::Minimized) return;
  const float m = x / desktop.window.TwipsPerPixelX();
  if (m == static_cast<float>(kRightButtonUp) || m == static_cast<float>(kLeftButtonUp)) RestoreFromTray();
}

}  // namespace postclock
