#include <string>

#include "tray/TrayIcon.h"

namespace postclock {

bool TrayIcon::Add(std::string_view tip) {
  // The record keeps the window's mouse-move message as its callback, as it always has; each
  // desktop reports what happens at the icon as a TrayActivation instead.
  return TrayIconAdd(area_, record_, window_.NativeHandle(), window_.IconHandle(), tip, platform::kMouseMove);
}

void TrayIcon::SetTip(std::string_view tip) {
  if (!Shown()) return;
  const auto before = record_.szTip;
  FillTrayData(record_, record_.hWnd, record_.hIcon, tip, record_.uCallbackMessage);
  if (record_.szTip != before) area_.ModifyTip(record_);
}

void TrayIcon::Remove() {
  // An icon left behind would stay in the panel until the tray host notices the window gone.
  if (Shown()) TrayIconRemove(area_, record_);
}

// Hidden only when there is an icon to bring the window back with; without one the window
// stays minimised on the taskbar, where the desktop can restore it.
void TrayIcon::SendWindow() {
  if (window_.State() == platform::WindowState::Minimized) return;
  window_.SetState(platform::WindowState::Minimized);
  if (Shown()) window_.Hide();
}

void TrayIcon::RestoreWindow() {
  if (window_.State() == platform::WindowState::Minimized) {
    window_.SetState(platform::WindowState::Normal);
    window_.Show();
  }
  TrayIconRemove(area_, record_);
}

// A release of either button brings the window back, and only while it is minimised: an icon
// left there while the window is shown does nothing.
void TrayIcon::OnActivated(platform::TrayActivation activation) {
  if (window_.State() != platform::WindowState::Minimized) return;
  switch (activation) {
    case platform::TrayActivation::Click:
    case platform::TrayActivation::ContextClick:
      RestoreWindow();
      break;
    case platform::TrayActivation::DoubleClick:
    case platform::TrayActivation::MiddleClick:
      break;
  }
}

void TrayIcon::Notice(std::string_view outcome, std::string_view text) {
  if (window_.IsVisible() || !Shown()) return;
  area_.Notify(record_.hWnd, record_.uID, "Post " + std::string(outcome), std::string(text));
}

}  // namespace postclock
