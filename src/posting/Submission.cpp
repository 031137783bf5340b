#include <string_view>

#include "app/Form1.h"
#include "posting/ErrorLog.h"
#include "posting/KeyNotation.h"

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

// The keys may go out only to a window that came forward for the post: not this program's,
// and another window than the one focused when the address was opened, or that same window
// showing a new title (the browser that was in front opened a new tab).
bool CameForward(const std::optional<platform::FocusInfo>& before, const std::optional<platform::FocusInfo>& now,
                 std::uint64_t ownWindow) {
  if (!before || !now || now->window == 0 || now->window == ownWindow) return false;
  return now->window != before->window || now->title != before->title;
}

}  // namespace

void Form1::Chiudi_Timer() {
  Chiudi.SetEnabled(false);
  const auto focus = desktop.keyboard.Focused();
  if (CameForward(Posting.focusAtOpen, focus, desktop.window.NativeHandle())) {
    Posting.submittedTo = focus->window;
    for (auto keys : kSubmitKeys) SendKeys(desktop.keyboard, keys);
  } else {
    // Nothing to say the page is in front: typing would land in whatever window is.
    Posting.submittedTo.reset();
    posting::AppendToErrorLog(*this, Posting.text, Posting.link);
  }
  Fine.SetEnabled(true);
}

void Form1::Fine_Timer() {
  Fine.SetEnabled(false);
  // Ctrl+W closes a tab or a document in most programs: only the window that took the post.
  const auto focus = desktop.keyboard.Focused();
  if (Posting.submittedTo && focus && focus->window == *Posting.submittedTo) SendKeys(desktop.keyboard, kCloseTabKeys);
  Posting.submittedTo.reset();
  Posting.focusAtOpen.reset();
  // A pause pressed during the sequence holds.
  if (Kitt.Enabled()) Timer1.SetEnabled(true);
}

}  // namespace postclock
