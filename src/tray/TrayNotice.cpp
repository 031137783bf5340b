#include "tray/TrayNotice.h"

#include <string>

#include "app/Form1.h"

namespace postclock {

void TrayNotice(Form1& form, std::string_view outcome, std::string_view text) {
  platform::Desktop& d = form.desktop;
  if (d.window.IsVisible() || !d.notifyArea.Has(form.TrayData.hWnd, form.TrayData.uID)) return;
  d.notifyArea.Notify(form.TrayData.hWnd, form.TrayData.uID, "Post " + std::string(outcome), std::string(text));
}

}  // namespace postclock
