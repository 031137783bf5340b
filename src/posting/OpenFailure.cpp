#include <string>

#include "posting/PostSequence.h"
#include "posting/VisibleText.h"

namespace postclock::posting {

// The post could not be opened (`reason` says why, in the opener's words): it is logged at once
// with the reason, and standard error says so after whatever the opener itself printed there.
void PostSequence::OpenFailed(std::string_view reason) {
  const std::string why = "the address could not be opened: " + std::string(reason.empty() ? "unknown error" : reason);
  desktop_.diagnostics.Warn("the post \"" + Visible(state_.text) + "\" was not sent: " + why +
                            "; it is logged in Errors.db");
  state_.openRequest = 0;
  // No window of the post will come: stop looking for one.
  desktop_.keyboard.TakeFocusHistory();
  FollowDocuments(0);
  logs_.LogUnsent(Outcome::NotSent, why, state_.text, state_.link);
}

// An opener that ends in failure while the keys wait for the post's window: that window will not
// come, so the sequence ends here. Reports of other opens (the help page, an earlier post whose
// keys already went) are only said.
void PostSequence::OpenerEnded() {
  for (const auto& failure : desktop_.shell.TakeOpenFailures()) {
    if (failure.request == 0 || failure.request != state_.openRequest || !PageWaitTimer.Enabled()) {
      desktop_.diagnostics.Warn("an opener started earlier ended in failure: " + failure.reason);
      continue;
    }
    PageWaitTimer.SetEnabled(false);
    OpenFailed(failure.reason);
    // As at the end of a sequence: a pause pressed meanwhile holds.
    Done();
  }
}

}  // namespace postclock::posting
