#include "posting/Submission.h"

#include <string_view>

#include "app/Form1.h"
#include "posting/History.h"
#include "posting/KeyNotation.h"

namespace postclock {

namespace {

// The submit keys as they have always stood. The first is not valid in the notation and sends
// nothing; the others are Tab, Enter and a typed tilde.
constexpr std::string_view kSubmitKeys[] = {"{%TAB}", "{TAB}", "{ENTER}", "{~}"};
constexpr std::string_view kCloseTabKeys = "^w";

// A browser started by the open shows its window after some seconds and its page after more;
// the keys wait at least this long, and give up after the last.
constexpr std::int64_t kEarliestKeysMs = 5000;
constexpr std::int64_t kGiveUpMs = 30000;
// The page has this long after the keys to show that it was submitted, then Ctrl+W goes.
constexpr std::int64_t kCloseAfterMs = 5000;

constexpr std::string_view kLocked = "the screen is locked";

void ResumeScanner(Form1& form) {
  // A pause pressed during the sequence holds.
  if (form.Kitt.Enabled()) form.Timer1.SetEnabled(true);
}

void GiveUp(Form1& form, std::string_view reason) {
  form.Chiudi.SetEnabled(false);
  form.desktop.keyboard.TakeFocusHistory();
  posting::LogUnsent(form, posting::Outcome::NotSent, WithSessionNote(form.Notes, std::string(reason)),
                     form.Posting.text, form.Posting.link);
  ResumeScanner(form);
}

// Types the submit keys, each string only while the screen is free and the post's page in
// front: a locker would take them as its password, another tab as its input. Nullopt when all
// went, else why they stopped.
std::optional<std::string_view> TypeSubmitKeys(Form1& form) {
  platform::Keyboard& keyboard = form.desktop.keyboard;
  for (auto keys : kSubmitKeys) {
    const auto actions = posting::ParseKeyNotation(keys);
    if (!actions) continue;  // a string that is not valid sends nothing and the rest goes on
    if (keyboard.ScreenLocked()) return kLocked;
    if (!form.Posting.watch.ShowsPage(keyboard.Focused())) return "its page was not in front";
    if (!keyboard.Send(*actions)) return "the keys could not be typed";
  }
  return std::nullopt;
}

}  // namespace

namespace posting {

void BeginSubmission(Form1& form) {
  PostingState& p = form.Posting;
  p.openedAtMs = form.desktop.clock.NowMs();
  p.keysAtMs = 0;
  p.lockedWhenReady = false;
  p.watch.Begin(p.openedAtMs, p.browserNames, form.desktop.window.NativeHandle());
  form.desktop.keyboard.MarkFocus();
}

}  // namespace posting

// Ticks from the open until the keys went or the wait ended.
void Form1::Chiudi_Timer() {
  platform::Keyboard& keyboard = desktop.keyboard;
  posting::PostWindowWatch& watch = Posting.watch;
  if (!watch.BrowserKnown()) return GiveUp(*this, watch.WhyNotReady());

  const std::int64_t now = desktop.clock.NowMs();
  const std::int64_t waited = now - Posting.openedAtMs;
  watch.Look(now, keyboard.Focused(), keyboard.FocusHistory(), desktop.shell);
  if (waited >= kEarliestKeysMs && watch.Ready(now)) {
    Posting.lockedWhenReady = keyboard.ScreenLocked();
    if (!Posting.lockedWhenReady) {
      if (const auto stopped = TypeSubmitKeys(*this)) return GiveUp(*this, *stopped);
      watch.Submitted(now);
      Posting.keysAtMs = now;
      Chiudi.SetEnabled(false);
      Fine.SetEnabled(true);
      return;
    }
  }
  if (waited >= kGiveUpMs) GiveUp(*this, Posting.lockedWhenReady ? std::string(kLocked) : watch.WhyNotReady());
}

// Ticks from the keys until the tab is closed or left open.
void Form1::Fine_Timer() {
  platform::Keyboard& keyboard = desktop.keyboard;
  posting::PostWindowWatch& watch = Posting.watch;
  const std::int64_t now = desktop.clock.NowMs();
  watch.LookAfterKeys(now, keyboard.WindowTitle(watch.Window().value_or(0)), keyboard.FocusHistory());
  if (now - Posting.keysAtMs < kCloseAfterMs) return;

  Fine.SetEnabled(false);
  keyboard.TakeFocusHistory();
  if (!watch.Confirmed()) {
    // The tab stays open for the user to see what became of the post.
    posting::LogUnsent(*this, posting::Outcome::NotConfirmed, {}, Posting.text, Posting.link);
  } else {
    // Ctrl+W closes a tab or a document in most programs: only the page the submit led to.
    if (watch.ShowsResult(keyboard.Focused()) && !keyboard.ScreenLocked())
      if (auto actions = posting::ParseKeyNotation(kCloseTabKeys)) keyboard.Send(*actions);
    posting::RecordOutcome(*this, posting::Outcome::Sent, {}, Posting.text, Posting.link);
  }
  ResumeScanner(*this);
}

}  // namespace postclock
