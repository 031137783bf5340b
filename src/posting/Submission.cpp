#include <string_view>

#include "posting/KeyNotation.h"
#include "posting/PostSequence.h"
#include "posting/PostWaits.h"

namespace postclock::posting {

namespace {

// The submit keys as they have always stood. The first is not valid in the notation and sends
// nothing; the others are Tab, Enter and a typed tilde.
constexpr std::string_view kSubmit = "{ENTER}";
constexpr std::string_view kSubmitKeys[] = {"{%TAB}", "{TAB}", kSubmit, "{~}"};
constexpr std::string_view kCloseTabKeys = "^w";

constexpr std::string_view kLocked = "the screen is locked";

}  // namespace

void PostSequence::GiveUp(std::string_view reason) {
  PageWaitTimer.SetEnabled(false);
  FollowDocuments(0);
  desktop_.keyboard.TakeFocusHistory();
  std::string why(reason);
  if (!sessionNote_.empty()) (why += ": ") += sessionNote_;
  logs_.LogUnsent(Outcome::NotSent, why, state_.text, state_.link);
  Done();
}

// Types the submit keys, each string only while the screen is free and the post's page in
// front: a locker would take them as its password, another tab as its input. Once Enter went,
// the page moves on to its result: the rest goes only while the post's window has the focus,
// and if it cannot, the post stands submitted and what its page shows next decides. Nullopt
// when the post was submitted, else why the keys stopped before.
std::optional<std::string_view> PostSequence::TypeSubmitKeys() {
  platform::Keyboard& keyboard = desktop_.keyboard;
  const PostWindowWatch& watch = state_.watch;
  bool submitted = false;
  for (auto keys : kSubmitKeys) {
    const auto actions = ParseKeyNotation(keys);
    if (!actions) continue;  // a string that is not valid sends nothing and the rest goes on
    std::optional<std::string_view> stopped;
    if (keyboard.ScreenLocked())
      stopped = kLocked;
    else if (const auto focus = keyboard.Focused(); submitted ? !watch.InWindow(focus) : !watch.ShowsPage(focus))
      stopped = "its page was not in front";
    else if (!keyboard.Send(*actions))
      stopped = keyboard.WhyNoKeys().empty() ? "the keys could not be typed" : keyboard.WhyNoKeys();
    if (stopped) return submitted ? std::nullopt : stopped;
    if (keys == kSubmit) submitted = true;
  }
  return std::nullopt;
}

// Starts the watch of a post's window; just before its address is handed to the browser, with
// browserNames set.
void PostSequence::BeginSubmission() {
  PostingState& p = state_;
  p.openedAtMs = desktop_.clock.NowMs();
  p.keysAtMs = 0;
  p.lockedWhenReady = false;
  p.documentCheck = DocumentCheck::Untold;
  p.documentAtKeys.reset();
  p.documentMoved = false;
  p.watch.Begin(p.openedAtMs, p.address, p.browserNames, desktop_.window.NativeHandle());
  desktop_.keyboard.MarkFocus();
}

// Ticks from the open until the keys went or the wait ended.
void PostSequence::OnPageWaitTick() {
  platform::Keyboard& keyboard = desktop_.keyboard;
  PostWindowWatch& watch = state_.watch;
  if (!watch.BrowserKnown()) return GiveUp(watch.WhyNotReady());

  const std::int64_t now = desktop_.clock.NowMs();
  const std::int64_t waited = now - state_.openedAtMs;
  const auto focus = keyboard.Focused();
  watch.Look(now, focus, keyboard.FocusHistory(), desktop_.shell);
  if (focus && watch.Window() == focus->window) FollowDocuments(focus->pid);
  state_.documentCheck = DocumentCheck::Untold;
  if (waited >= kEarliestKeysMs && watch.Ready(now)) {
    // Where the browser tells its document, the title is not enough: a page of another site
    // (a sign-in page, say) or a page whose text field lost the focus takes no keys.
    const auto document = desktop_.documents.Latest();
    state_.documentCheck = CheckDocument(document, state_.address, now - PostWindowWatch::kSteadyMs);
    const bool documentAllows =
        state_.documentCheck == DocumentCheck::Untold || state_.documentCheck == DocumentCheck::Ready;
    state_.lockedWhenReady = documentAllows && keyboard.ScreenLocked();
    if (documentAllows && !state_.lockedWhenReady) {
      if (const auto stopped = TypeSubmitKeys()) return GiveUp(*stopped);
      watch.Submitted(now);
      state_.keysAtMs = now;
      if (state_.documentCheck == DocumentCheck::Ready) state_.documentAtKeys = document->address;
      PageWaitTimer.SetEnabled(false);
      TabCloseTimer.SetEnabled(true);
      return;
    }
  }
  if (waited < kGiveUpMs) return;
  // A locker in front hides the page, or takes the focus from it: the lock is the reason then,
  // whatever the page did. Asked once, at the end.
  const bool locked = state_.lockedWhenReady || keyboard.ScreenLocked();
  if (locked) return GiveUp(kLocked);
  const std::string why = WhyNotDocument(state_.documentCheck, desktop_.documents.Latest());
  GiveUp(why.empty() ? watch.WhyNotReady() : why);
}

void PostSequence::FollowDocuments(std::int64_t pid) {
  if (pid == state_.documentsOf) return;
  state_.documentsOf = pid;
  desktop_.documents.Follow(pid);
}

// After the keys, where the browser told the document they went to: it moving on to another
// address, or going, is the proof. Only while the post's window has the focus, as the document
// told is that of the browser's frame in front.
void PostSequence::LookAtDocumentAfterKeys(const std::optional<platform::FocusInfo>& focus) {
  if (!state_.documentAtKeys || state_.documentMoved) return;
  if (!focus || state_.watch.Window() != focus->window) return;
  const auto document = desktop_.documents.Latest();
  if (document && document->askedAtMs > state_.keysAtMs && document->address != *state_.documentAtKeys)
    state_.documentMoved = true;
}

bool PostSequence::SubmissionConfirmed() const {
  return state_.documentAtKeys ? state_.documentMoved : state_.watch.Confirmed();
}

// Ticks from the keys until the tab is closed or left open.
void PostSequence::OnTabCloseTick() {
  platform::Keyboard& keyboard = desktop_.keyboard;
  PostWindowWatch& watch = state_.watch;
  const std::int64_t now = desktop_.clock.NowMs();
  watch.LookAfterKeys(now, keyboard.WindowTitle(watch.Window().value_or(0)), keyboard.FocusHistory());
  LookAtDocumentAfterKeys(keyboard.Focused());
  if (now - state_.keysAtMs < kCloseAfterMs) return;

  TabCloseTimer.SetEnabled(false);
  keyboard.TakeFocusHistory();
  FollowDocuments(0);
  if (!SubmissionConfirmed()) {
    // The tab stays open for the user to see what became of the post.
    logs_.LogUnsent(Outcome::NotConfirmed, {}, state_.text, state_.link);
  } else {
    // Ctrl+W closes a tab or a document in most programs: only the page the submit led to.
    if (watch.ShowsResult(keyboard.Focused()) && !keyboard.ScreenLocked())
      if (auto actions = ParseKeyNotation(kCloseTabKeys)) keyboard.Send(*actions);
    logs_.RecordOutcome(Outcome::Sent, {}, state_.text, state_.link);
  }
  Done();
}

// The page of this post is open but its keys never went out: without this line it would
// vanish without a trace. Switching the timer off makes a second end log nothing.
void PostSequence::EndBeforeKeys() {
  if (!PageWaitTimer.Enabled()) return;
  PageWaitTimer.SetEnabled(false);
  logs_.LogUnsent(Outcome::NotSent, "the program ended", state_.text, state_.link);
}

// Its keys went and the tab is not closed yet: decided as the tick after the wait would have,
// on one last look. A window whose title cannot be read now proves nothing (an ending session
// takes the display with it), so only what was seen counts then.
void PostSequence::EndAfterKeys() {
  if (!TabCloseTimer.Enabled()) return;
  TabCloseTimer.SetEnabled(false);
  platform::Keyboard& keyboard = desktop_.keyboard;
  PostWindowWatch& watch = state_.watch;
  if (const auto title = keyboard.WindowTitle(watch.Window().value_or(0)))
    watch.LookAfterKeys(desktop_.clock.NowMs(), title, keyboard.FocusHistory());
  LookAtDocumentAfterKeys(keyboard.Focused());
  FollowDocuments(0);
  if (SubmissionConfirmed())
    logs_.RecordOutcome(Outcome::Sent, {}, state_.text, state_.link);
  else
    logs_.LogUnsent(Outcome::NotConfirmed, {}, state_.text, state_.link);
}

}  // namespace postclock::posting
