/*
 * Notifies at the tray icon only while the window is not visible and the area still has the icon
 * TrayData names.
 */
#include "tray/TrayNotice.h"

#include <string>

#include "app/MainWindow.h"

namespace postclock {

void TrayNotice(MainWindow& form, std::string_view outcome, std::string_view text) {
  platform::Desktop& d = form.desktop;
  if (d.window.IsVisible() || !d.notifyArea.Has(form.TrayData.hWnd, form.TrayData.uID)) return;
  d.notifyArea.Notify(form.TrayData.hWnd, form.TrayData.uID, "Post " + std::string(outcome), std::string(text));
}

}  // namespace postclock
