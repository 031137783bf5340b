#include <string_view>

#include "app/Form1.h"
#include "posting/History.h"
#include "posting/KeyNotation.h"
#include "posting/PostWindow.h"

namespace postclock {

namespace {

// The submit keys as they have always stood. The first is not valid in the notation and sends
// nothing; the others are Tab, Enter and a typed tilde.
constexpr std::string_view kSubmitKeys[] = {"{%TAB}", "{TAB}", "{ENTER}", "{~}"};
constexpr std::string_view kCloseTabKeys = "^w";

// Sends one string; a string that is not valid sends nothing and the caller goes on.
void SendKeys(platform::Keyboard& keyboard, std::string_view keys) {
  if (auto actions = posting::ParseKeyNotation(keys)) keyboard.Send(*actions);
}

}  // namespace

void Form1::Chiudi_Timer() {
  Chiudi.SetEnabled(false);
  // Only into the browser window that came forward for the post, while it has the focus:
  // typed anywhere else, Enter and Ctrl+W could send or close something of the user's.
  std::optional<std::uint64_t> target;
  if (const auto history = desktop.keyboard.TakeFocusHistory())
    target = posting::PostWindow(*history, Posting.browserNames, desktop.shell, desktop.window.NativeHandle());
  const auto focus = desktop.keyboard.Focused();
  if (target && focus && focus->window == *target) {
    Posting.submittedTo = *target;
    for (auto keys : kSubmitKeys) SendKeys(desktop.keyboard, keys);
  } else {
    Posting.submittedTo.reset();
    posting::LogUnsent(*this, posting::Outcome::NotSent, WithSessionNote(Notes, "no browser window came forward"),
                       Posting.text, Posting.link);
  }
  Fine.SetEnabled(true);
}

void Form1::Fine_Timer() {
  Fine.SetEnabled(false);
  // Ctrl+W closes a tab or a document in most programs: only the window that took the post.
  const auto focus = desktop.keyboard.Focused();
  if (Posting.submittedTo && focus && focus->window == *Posting.submittedTo) SendKeys(desktop.keyboard, kCloseTabKeys);
  if (Posting.submittedTo) posting::RecordOutcome(*this, posting::Outcome::Sent, {}, Posting.text, Posting.link);
  Posting.submittedTo.reset();
  // A pause pressed during the sequence holds.
  if (Kitt.Enabled()) Timer1.SetEnabled(true);
}

}  // namespace postclock
