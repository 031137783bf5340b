#include "posting/OpenFailure.h"

#include <string>

#include "app/MainWindow.h"
#include "posting/History.h"
#include "posting/VisibleText.h"

namespace postclock {

namespace posting {

void OpenFailed(MainWindow& form, std::string_view reason) {
  const std::string why = "the address could not be opened: " + std::string(reason.empty() ? "unknown error" : reason);
  form.desktop.diagnostics.Warn("the post \"" + Visible(form.Posting.text) + "\" was not sent: " + why +
                                "; it is logged in Errors.db");
  form.Posting.openRequest = 0;
  // No window of the post will come: stop looking for one.
  form.desktop.keyboard.TakeFocusHistory();
  LogUnsent(form, Outcome::NotSent, why, form.Posting.text, form.Posting.link);
}

}  // namespace posting

// An opener that ends in failure while the keys wait for the post's window: that window will not
// come, so the sequence ends here. Reports of other opens (the help page, an earlier post whose
// keys already went) are only said.
void MainWindow::OpenerEnded() {
  for (const auto& failure : desktop.shell.TakeOpenFailures()) {
    if (failure.request == 0 || failure.request != Posting.openRequest || !PageWaitTimer.Enabled()) {
      desktop.diagnostics.Warn("an opener started earlier ended in failure: " + failure.reason);
      continue;
    }
    PageWaitTimer.SetEnabled(false);
    posting::OpenFailed(*this, failure.reason);
    // As at the end of a sequence: a pause pressed meanwhile holds.
    if (LightTimer.Enabled()) ScanTimer.SetEnabled(true);
  }
}

}  // namespace postclock
