#include "posting/Submission.h"

#include <string_view>

#include "app/MainWindow.h"
#include "posting/History.h"
#include "posting/KeyNotation.h"

namespace postclock {

namespace {

// The submit keys as they have always stood. The first is not valid in the notation and sends
// nothing; the others are Tab, Enter and a typed tilde.
constexpr std::string_view kSubmit = "{ENTER}";
constexpr std::string_view kSubmitKeys[] = {"{%TAB}", "{TAB}", kSubmit, "{~}"};
constexpr std::string_view kCloseTabKeys = "^w";

// A browser started by the open shows its window after some seconds and its page after more;
// the keys wait at least this long, and give up after the last.
constexpr std::int64_t kEarliestKeysMs = 5000;
constexpr std::int64_t kGiveUpMs = 30000;
// The page has this long after the keys to show that it was submitted, then Ctrl+W goes.
constexpr std::int64_t kCloseAfterMs = 5000;

constexpr std::string_view kLocked = "the screen is locked";

void ResumeScanner(MainWindow& form) {
  // A pause pressed during the sequence holds.
  if (form.LightTimer.Enabled()) form.ScanTimer.SetEnabled(true);
}

void GiveUp(MainWindow& form, std::string_view reason) {
  form.PageWaitTimer.SetEnabled(false);
  form.desktop.keyboard.TakeFocusHistory();
  posting::LogUnsent(form, posting::Outcome::NotSent, WithSessionNote(form.Notes, std::string(reason)),
                     form.Posting.text, form.Posting.link);
  ResumeScanner(form);
}

// Types the submit keys, each string only while the screen is free and the post's page in
// front: a locker would take them as its password, another tab as its input. Once Enter went,
// the page moves on to its result: the rest goes only while the post's window has the focus,
// and if it cannot, the post stands submitted and what its page shows next decides. Nullopt
// when the post was submitted, else why the keys stopped before.
std::optional<std::string_view> TypeSubmitKeys(MainWindow& form) {
  platform::Keyboard& keyboard = form.desktop.keyboard;
  const posting::PostWindowWatch& watch = form.Posting.watch;
  bool submitted = false;
  for (auto keys : kSubmitKeys) {
    const auto actions = posting::ParseKeyNotation(keys);
    if (!actions) continue;  // a string that is not valid sends nothing and the rest goes on
    std::optional<std::string_view> stopped;
    if (keyboard.ScreenLocked())
      stopped = kLocked;
    else if (const auto focus = keyboard.Focused(); submitted ? !watch.InWindow(focus) : !watch.ShowsPage(focus))
      stopped = "its page was not in front";
    else if (!keyboard.Send(*actions))
      stopped = "the keys could not be typed";
    if (stopped) return submitted ? std::nullopt : stopped;
    if (keys == kSubmit) submitted = true;
  }
  return std::nullopt;
}

}  // namespace

namespace posting {

void BeginSubmission(MainWindow& form) {
  PostingState& p = form.Posting;
  p.openedAtMs = form.desktop.clock.NowMs();
  p.keysAtMs = 0;
  p.lockedWhenReady = false;
  p.watch.Begin(p.openedAtMs, p.browserNames, form.desktop.window.NativeHandle());
  form.desktop.keyboard.MarkFocus();
}

}  // namespace posting

// Ticks from the open until the keys went or the wait ended.
void MainWindow::OnPageWaitTick() {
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
      PageWaitTimer.SetEnabled(false);
      TabCloseTimer.SetEnabled(true);
      return;
    }
  }
  if (waited >= kGiveUpMs) GiveUp(*this, Posting.lockedWhenReady ? std::string(kLocked) : watch.WhyNotReady());
}

// Ticks from the keys until the tab is closed or left open.
void MainWindow::OnTabCloseTick() {
  platform::Keyboard& keyboard = desktop.keyboard;
  posting::PostWindowWatch& watch = Posting.watch;
  const std::int64_t now = desktop.clock.NowMs();
  watch.LookAfterKeys(now, keyboard.WindowTitle(watch.Window().value_or(0)), keyboard.FocusHistory());
  if (now - Posting.keysAtMs < kCloseAfterMs) return;

  TabCloseTimer.SetEnabled(false);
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
