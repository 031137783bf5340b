#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimFixture.h"
#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/win32/Win32Keyboard.h"
#endif

namespace postclock::testing {
namespace {

using platform::FocusInfo;
using platform::KeyAction;
using Kind = platform::KeyAction::Kind;

// The windows of the desktop in these tests. The browser's windows belong to a process the
// program did not start (a browser that the opener starts is the browser all the same).
const FocusInfo kTerminal{0x1200003, "~/notes - Terminal", 3300, "xterm", "XTerm"};
const FocusInfo kOwnWindow{sim::SimDesktop::kWindowHandle, "Postclock", sim::SimDesktop::kOwnPid, "postclock",
                           "postclock"};
const FocusInfo kReading{0x1400007, "Reading - Chromium", 6200, "chromium", "Chromium"};
// A new tab in a running Chromium shows this until its page comes.
const FocusInfo kReadingLoading{kReading.window, "Untitled - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kReadingPost{kReading.window, "Compose - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kOtherBrowser{0x1400100, "Mail - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kOtherBrowserNewMail{kOtherBrowser.window, "(1) Mail - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kNewBrowser{0x1600001, "Compose - Chromium", 7100, "chromium", "Chromium"};
const FocusInfo kNewBrowserPosted{kNewBrowser.window, "Posted - Chromium", 7100, "chromium", "Chromium"};
const FocusInfo kNoPidBrowser{0x1700001, "Compose - Chromium", 0, "chromium", "Chromium"};
const FocusInfo kMailWindow{0x1900001, "New message", 8800, "mail", "Mail"};
const FocusInfo kNoWindow{};
// The editor the program starts; its process id is the one the desktop gave it.
const FocusInfo kEditor{0x1800001, "Scheduled.db - Notepad2", -1, "notepad2", "Notepad2"};

const std::vector<KeyAction> kTab{{Kind::Down, "Tab"}, {Kind::Up, "Tab"}};
const std::vector<KeyAction> kEnter{{Kind::Down, "Return"}, {Kind::Up, "Return"}};
const std::vector<KeyAction> kTilde{{Kind::Char, "~"}};
const std::vector<KeyAction> kCtrlW{
    {Kind::Down, "Control_L"}, {Kind::Down, "w"}, {Kind::Up, "w"}, {Kind::Up, "Control_L"}};

// One post handed to the posting sequence, with the scheduler running and ScanTimer off as a match
// in the scanner leaves it.
class Submission : public SimFixture {
 protected:
  Submission() {
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
    Boot();
    sim->handlerNames = {"chromium"};
    form->Scan.Start();
    form->Scan.ScanTimer.SetEnabled(false);
  }
  void Dispatch(const std::optional<FocusInfo>& focusAtOpen) {
    sim->focus = focusAtOpen;
    sim->Event([&] { form->Posting.Dispatch({"Hello & welcome", "http://a.example/"}); });
    dispatchedAt = sim->NowMs();
  }
  // What was sent from `from` on, one string of the notation per entry.
  std::vector<std::vector<KeyAction>> SentSince(std::int64_t from) const {
    std::vector<std::vector<KeyAction>> out;
    for (const auto& s : sim->sent)
      if (s.atMs >= from) out.push_back(s.actions);
    return out;
  }
  bool Idle() const { return !form->Posting.PageWaitTimer.Enabled() && !form->Posting.TabCloseTimer.Enabled(); }

  std::int64_t dispatchedAt = 0;
};

TEST_F(Submission, RoadOfOnePost) {
  Dispatch(kTerminal);
  ASSERT_EQ(sim->opened.size(), 1u);
  sim->RunFor(1000);
  sim->focus = kNewBrowser;  // the browser comes forward

  sim->RunUntil(dispatchedAt + 4999);
  EXPECT_TRUE(sim->sent.empty());
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);  // "{%TAB}" sends nothing
  for (const auto& s : sim->sent) EXPECT_EQ(s.atMs, dispatchedAt + 5000);
  EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde}));
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_TRUE(form->Posting.TabCloseTimer.Enabled());
  sim->RunFor(300);
  sim->focus = kNewBrowserPosted;  // the page submitted

  sim->RunUntil(dispatchedAt + 9999);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  sim->RunUntil(dispatchedAt + 10000);
  ASSERT_EQ(sim->sent.size(), 4u);
  EXPECT_EQ(sim->sent[3].atMs, dispatchedAt + 10000);
  EXPECT_EQ(sim->sent[3].actions, kCtrlW);
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:10\tsent\tHello & welcome\thttp://a.example/\r\n");

  // Each timer ends with its post.
  sim->RunFor(30000);
  EXPECT_EQ(sim->sent.size(), 4u);
}

TEST_F(Submission, PauseDuringTheSequenceHolds) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunFor(3000);
  form->Scan.Pause();
  sim->RunUntil(dispatchedAt + 5500);
  sim->focus = kNewBrowserPosted;
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 4u);  // the post already under way is finished
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
}

TEST_F(Submission, ClickWhilePausedDoesNotStartTheScanner) {
  form->Scan.Pause();
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunFor(5500);
  sim->focus = kNewBrowserPosted;
  sim->RunFor(5000);
  EXPECT_EQ(sim->sent.size(), 4u);
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
}

// A focus history: what has the focus when the address is opened, and what takes it after.
struct FocusStep {
  std::int64_t atMs;  // after the open
  std::optional<FocusInfo> focus;
  bool altS = false;  // the user presses Alt+S first: the program pauses and starts the editor
};
struct FocusCase {
  const char* what;
  bool browserKnown;                // the desktop can tell which browser the address goes to
  std::vector<FocusInfo> onScreen;  // windows there before the open, besides the focused one
  std::optional<FocusInfo> atOpen;
  std::vector<FocusStep> steps;
  bool keysSent;
  friend void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.what; }
};

class SubmissionFocus : public Submission, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SubmissionFocus, KeysOnlyIntoTheBrowserWindowThatCameForward) {
  const auto& c = GetParam();
  std::filesystem::create_directories(folder / "Data" / "Notepad2");
#ifdef _WIN32
  const std::string editor = "Notepad2.exe";
#else
  const std::string editor = "Notepad2";
#endif
  WriteData("Notepad2/" + editor, "#!/bin/sh\n");
  std::filesystem::permissions(folder / "Data" / "Notepad2" / editor, std::filesystem::perms::owner_all);
  if (!c.browserKnown) sim->handlerNames.clear();
  for (const FocusInfo& w : c.onScreen) sim->windows[w.window] = w;
  Dispatch(c.atOpen);
  for (const FocusStep& step : c.steps) {
    sim->RunUntil(dispatchedAt + step.atMs);
    if (step.altS) sim->Event([&] { form->ScheduleButton.Click(); });
    sim->focus = step.focus;
    if (sim->focus && sim->focus->pid == kEditor.pid) {
      ASSERT_FALSE(sim->started.empty()) << c.what;
      sim->focus->pid = sim->started.back().pid;
    }
  }
  // The keys go by the end of the wait or never; a page that took them turns to its result.
  while (sim->sent.empty() && sim->NowMs() < dispatchedAt + 30000) sim->RunFor(250);
  if (!sim->sent.empty() && sim->focus) sim->focus->title = "Posted - Chromium";
  sim->RunFor(6000);

  EXPECT_TRUE(Idle()) << c.what;
  if (c.keysSent) {
    EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde, kCtrlW})) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db")) << c.what;
  } else {
    EXPECT_TRUE(sim->sent.empty()) << c.what;
    EXPECT_EQ(ReadData("Errors.db"), "Hello & welcome\thttp://a.example/\r\n") << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubmissionFocus,
    ::testing::Values(
        // The browser already running.
        FocusCase{"running browser: its window comes forward with the post",
                  true,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}},
                  true},
        FocusCase{"running browser in front: the post in a new tab",
                  true,
                  {},
                  kReading,
                  {{300, kReadingLoading}, {600, kReadingPost}},
                  true},
        FocusCase{"running browser in front: the page with no loading title before it",
                  true,
                  {},
                  kReading,
                  {{600, kReadingPost}},
                  false},
        // Titled like the user's tab before it: the user's tab, as far as the keys are concerned.
        FocusCase{"running browser in front: a new tab titled like the page before",
                  true,
                  {},
                  kReading,
                  {{300, kReadingLoading}, {900, kReading}},
                  false},
        FocusCase{"running browser in front, nothing new in it", true, {}, kReading, {}, false},
        FocusCase{"running browser: the user goes away and back to the post's window",
                  true,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {2000, kTerminal}, {4000, kReadingPost}},
                  true},
        // The browser started by the open.
        FocusCase{"browser started by the open", true, {}, kTerminal, {{2500, kNewBrowser}}, true},
        FocusCase{
            "browser started by the open, which browser unknown", false, {}, kTerminal, {{2500, kNewBrowser}}, false},
        FocusCase{"browser started from the program's own window", true, {}, kOwnWindow, {{2500, kNewBrowser}}, true},
        FocusCase{"browser started when no window had the focus", true, {}, kNoWindow, {{2500, kNewBrowser}}, true},
        FocusCase{"browser window that does not name its process", true, {}, kTerminal, {{900, kNoPidBrowser}}, true},
        FocusCase{"... nor can the browser be told", false, {}, kTerminal, {{900, kNoPidBrowser}}, false},
        // The editor started by the program.
        FocusCase{"editor started after the post came forward",
                  true,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {1000, kEditor, true}},
                  false},
        FocusCase{"editor started, which browser unknown",
                  false,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {1000, kEditor, true}},
                  false},
        FocusCase{"editor started before any browser window came", false, {}, kTerminal, {{800, kEditor, true}}, false},
        // Other programs and this one.
        FocusCase{"a terminal clicked after the post came forward",
                  true,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {2000, kTerminal}},
                  false},
        FocusCase{
            "a terminal clicked, which browser unknown", false, {kTerminal}, kReading, {{2000, kTerminal}}, false},
        FocusCase{"a new window of another program", true, {}, kTerminal, {{1500, kMailWindow}}, false},
        FocusCase{"the program's own window after the post came forward",
                  true,
                  {kReading},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {2000, kOwnWindow}},
                  false},
        FocusCase{"the program's own window throughout", false, {}, kOwnWindow, {}, false},
        FocusCase{"no window came forward", true, {kReading}, kTerminal, {}, false},
        // The user's own other window of the same browser.
        FocusCase{"the user's other browser window, clicked after the post's came",
                  true,
                  {kReading, kOtherBrowser},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {2000, kOtherBrowser}},
                  false},
        FocusCase{"the user's other browser window, with a new title, clicked after the post's came",
                  true,
                  {kReading, kOtherBrowser},
                  kTerminal,
                  {{300, kReadingLoading}, {700, kReadingPost}, {2000, kOtherBrowserNewMail}},
                  false},
        FocusCase{"the user's other browser window, clicked before the post's came",
                  true,
                  {kReading, kOtherBrowser},
                  kTerminal,
                  {{300, kOtherBrowser}, {600, kReadingLoading}, {900, kReadingPost}},
                  true},
        FocusCase{"the user's other browser window, and the post's never came",
                  true,
                  {kReading, kOtherBrowser},
                  kTerminal,
                  {{1500, kOtherBrowser}},
                  false},
        // What the desktop cannot tell.
        FocusCase{"focus unknown at the open", true, {}, std::nullopt, {{700, kNewBrowser}}, false},
        FocusCase{"focus unknown at the tick", true, {}, kTerminal, {{700, kNewBrowser}, {4500, std::nullopt}}, false},
        FocusCase{
            "no window focused at the tick", true, {}, kTerminal, {{700, kNewBrowser}, {4500, kNoWindow}}, false}));

TEST_F(Submission, CtrlWOnlyToTheWindowThatTookThePost) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  // The user turns to the terminal before the tab is closed; the page's new title is fine.
  sim->focus = kTerminal;
  sim->windows[kNewBrowser.window].title = kNewBrowserPosted.title;
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));

  // The next post is guarded afresh.
  Dispatch(kTerminal);
  sim->RunFor(250);
  sim->focus = FocusInfo{kNewBrowser.window, "Untitled - Chromium", kNewBrowser.pid, "chromium", "Chromium"};
  sim->RunFor(250);
  sim->focus = FocusInfo{kNewBrowser.window, "Compose again - Chromium", kNewBrowser.pid, "chromium", "Chromium"};
  sim->RunUntil(dispatchedAt + 5500);
  sim->focus = kNewBrowserPosted;
  sim->RunUntil(dispatchedAt + 10250);
  EXPECT_EQ(SentSince(dispatchedAt), (std::vector{kTab, kEnter, kTilde, kCtrlW}));
}

TEST_F(Submission, RefusedPostIsLoggedAfterEarlierLines) {
  WriteData("Errors.db", "older\tline\r\n");
  Dispatch(kReading);
  sim->RunUntil(dispatchedAt + 30000);
  EXPECT_TRUE(sim->sent.empty());
  EXPECT_EQ(ReadData("Errors.db"), "older\tline\r\nHello & welcome\thttp://a.example/\r\n");
}

// When the post's page shows, counted from the open: a browser that starts slowly shows it late.
struct PageCase {
  const char* what;
  std::optional<std::int64_t> pageAtMs;  // the new window with the page; nullopt: never
  std::optional<std::int64_t> keysAtMs;  // when the keys go; nullopt: never
  const char* history;                   // the outcome History.db names
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }
};

class SubmissionPageWait : public Submission, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SubmissionPageWait, KeysOnceThePageHasHeldASecondAndNotBefore5sNorAfter30s) {
  const auto& c = GetParam();
  Dispatch(kTerminal);
  // The browser's window comes at once, bare, as a starting browser's does.
  sim->RunFor(250);
  sim->focus = FocusInfo{kNewBrowser.window, "Chromium", kNewBrowser.pid, "chromium", "Chromium"};
  if (c.pageAtMs) {
    sim->RunUntil(dispatchedAt + *c.pageAtMs);
    sim->focus = kNewBrowser;
  }
  while (sim->sent.empty() && sim->NowMs() < dispatchedAt + 31000) sim->RunFor(50);
  if (c.keysAtMs) {
    ASSERT_FALSE(sim->sent.empty()) << c.what;
    EXPECT_EQ(sim->sent.front().atMs - dispatchedAt, *c.keysAtMs) << c.what;
    sim->focus = kNewBrowserPosted;
  } else {
    EXPECT_TRUE(sim->sent.empty()) << c.what;
    EXPECT_TRUE(Idle()) << c.what;
  }
  sim->RunFor(6000);
  EXPECT_TRUE(Idle()) << c.what;
  const std::string history = ReadData("History.db");
  EXPECT_NE(history.find(std::string("\t") + c.history + "\tHello & welcome\t"), std::string::npos)
      << c.what << ": " << history;
  EXPECT_EQ(std::filesystem::exists(folder / "Data" / "Errors.db"), !c.keysAtMs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, SubmissionPageWait,
                         ::testing::Values(
                             // Seen at the look after it came (a look every 250 ms), then held for a second.
                             PageCase{"page at +3 s: keys at +5 s, as ever", 3000, 5000, "sent"},
                             PageCase{"page at +7 s: keys once it held a second", 7000, 8250, "sent"},
                             PageCase{"page at +28.5 s: keys just before the wait ends", 28500, 29750, "sent"},
                             PageCase{"page at +29 s: not held a second when the wait ends", 29000, std::nullopt,
                                      "not sent: the page never showed"},
                             PageCase{"page never", std::nullopt, std::nullopt, "not sent: the page never showed"}));

TEST_F(Submission, APageThatDoesNotChangeAfterTheKeysIsNotConfirmedAndStaysOpen) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  sim->RunUntil(dispatchedAt + 12000);
  EXPECT_EQ(sim->sent.size(), 3u);  // no Ctrl+W: the user may look at the page
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  EXPECT_EQ(ReadData("Errors.db"), "Hello & welcome\thttp://a.example/\r\n");
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:10\tnot confirmed\tHello & welcome\thttp://a.example/\r\n");
}

TEST_F(Submission, APageThatChangedAndCameBackBetweenTwoLooksIsConfirmed) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  // A service that shows its result and then a fresh compose page under the same title.
  sim->focus = kNewBrowserPosted;
  sim->Focused();  // the desktop notices the change before the next look
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 3u);  // its result is not in front: the tab stays
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));
  EXPECT_NE(ReadData("History.db").find("\tsent\t"), std::string::npos);
}

TEST_F(Submission, AWindowClosedByTheSubmitIsConfirmed) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  sim->windows.erase(kNewBrowser.window);
  sim->focus = kTerminal;
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));
  EXPECT_NE(ReadData("History.db").find("\tsent\t"), std::string::npos);
}

TEST_F(Submission, CtrlWOnlyWhileTheWindowShowsThePageTheSubmitLedTo) {
  Dispatch(kReading);
  sim->RunFor(300);
  sim->focus = kReadingLoading;
  sim->RunFor(300);
  sim->focus = kReadingPost;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  sim->RunFor(200);
  sim->focus = FocusInfo{kReading.window, "Posted - Chromium", kReading.pid, "chromium", "Chromium"};
  sim->RunFor(2500);
  sim->focus = kReading;  // the user goes back to the tab that was there before
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_TRUE(Idle());
  EXPECT_NE(ReadData("History.db").find("\tsent\t"), std::string::npos);
}

TEST_F(Submission, KeysStopWhenTheTabChangesBetweenTwoStrings) {
  Dispatch(kReading);
  sim->RunFor(300);
  sim->focus = kReadingLoading;
  sim->RunFor(300);
  sim->focus = kReadingPost;
  sim->onSent = [&](const sim::SimDesktop::Sent&) { sim->focus = kReading; };
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(SentSince(0), (std::vector<std::vector<KeyAction>>{kTab}));
  EXPECT_TRUE(Idle());
  EXPECT_NE(ReadData("History.db").find("not sent: its page was not in front"), std::string::npos);
  EXPECT_EQ(ReadData("Errors.db"), "Hello & welcome\thttp://a.example/\r\n");
}

// Enter submits: the page may move on before the tilde, to its result or out of the focus.
// The post then stands submitted; what the window shows next decides, never "not sent".
struct AfterEnterCase {
  const char* name;
  std::optional<FocusInfo> focusAfterEnter;  // nullopt: the focus stays on the post's window
  bool lockAfterEnter;
  bool tildeTyped;
  bool ctrlW;
  friend void PrintTo(const AfterEnterCase& c, std::ostream* os) { *os << c.name; }
};

class SubmissionAfterEnter : public Submission, public ::testing::WithParamInterface<AfterEnterCase> {};

TEST_P(SubmissionAfterEnter, ThePostStandsSubmitted) {
  const AfterEnterCase& c = GetParam();
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->onSent = [&](const sim::SimDesktop::Sent& sent) {
    if (sent.actions != kEnter) return;
    sim->focus = kNewBrowserPosted;  // the result shows at once
    sim->Focused();
    if (c.focusAfterEnter) sim->focus = *c.focusAfterEnter;
    sim->locked = c.lockAfterEnter;
  };
  sim->RunUntil(dispatchedAt + 5000);
  sim->onSent = nullptr;
  sim->locked = false;
  std::vector<std::vector<KeyAction>> expected{kTab, kEnter};
  if (c.tildeTyped) expected.push_back(kTilde);
  ASSERT_EQ(SentSince(0), expected);
  sim->RunUntil(dispatchedAt + 12000);
  if (c.ctrlW) expected.push_back(kCtrlW);
  EXPECT_EQ(SentSince(0), expected);
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));
  EXPECT_NE(ReadData("History.db").find("\tsent\t"), std::string::npos) << ReadData("History.db");
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmissionAfterEnter,
                         ::testing::Values(AfterEnterCase{"ResultInTheSameWindow", std::nullopt, false, true, true},
                                           AfterEnterCase{"FocusElsewhere", kTerminal, false, false, false},
                                           AfterEnterCase{"LockedAtOnce", std::nullopt, true, false, true}),
                         [](const ::testing::TestParamInfo<AfterEnterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Submission, NoKeyIntoALockedScreen) {
  // Locked when the page is there and until the wait ends: nothing typed into the locker.
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->locked = true;
  sim->RunUntil(dispatchedAt + 30000);
  EXPECT_TRUE(sim->sent.empty());
  EXPECT_TRUE(Idle());
  EXPECT_EQ(ReadData("Errors.db"), "Hello & welcome\thttp://a.example/\r\n");
  EXPECT_EQ(ReadData("History.db"),
            "2026-06-19 12:00:30\tnot sent: the screen is locked\tHello & welcome\thttp://a.example/\r\n");
}

#ifdef _WIN32
// What the input desktop's calls answer in the test below: the desktop's name, or nothing when
// it cannot be opened, as in a locked session.
const wchar_t* inputDesktop = L"Default";
HDESK WINAPI OpenInput(DWORD, BOOL, ACCESS_MASK) { return inputDesktop ? reinterpret_cast<HDESK>(0x40) : nullptr; }
BOOL WINAPI NameOf(HANDLE, int index, PVOID out, DWORD size, LPDWORD needed) {
  const DWORD bytes = static_cast<DWORD>((std::wcslen(inputDesktop) + 1) * sizeof(wchar_t));
  *needed = bytes;
  if (index != UOI_NAME || size < bytes) return FALSE;
  std::memcpy(out, inputDesktop, bytes);
  return TRUE;
}
BOOL WINAPI CloseInput(HDESK) { return TRUE; }

// The Windows lock check itself, with the input desktop stood in for: keys wait while the lock
// screen's desktop or none at all takes the input, and go once the user's is back.
TEST_F(Submission, WindowsKeysWaitForTheUsersInputDesktop) {
  const win32::InputDesktopCalls calls{OpenInput, NameOf, CloseInput};
  sim->lockCheck = [calls] { return win32::InputDesktopLocked(calls); };
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  for (const wchar_t* locked : {L"Winlogon", static_cast<const wchar_t*>(nullptr), L"Screen-saver"}) {
    inputDesktop = locked;
    sim->RunUntil(sim->NowMs() + 3000);
    EXPECT_TRUE(sim->sent.empty()) << (locked ? "typed into a desktop named otherwise" : "typed with no desktop");
  }
  inputDesktop = L"default";
  sim->RunUntil(sim->NowMs() + 250);
  EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde}));
  inputDesktop = L"Default";
}
#endif

TEST_F(Submission, KeysWaitForAScreenUnlockedWithinTheWait) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->locked = true;
  sim->RunUntil(dispatchedAt + 12000);
  EXPECT_TRUE(sim->sent.empty());
  sim->locked = false;
  sim->RunUntil(dispatchedAt + 12250);
  EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde}));
}

// A lock that holds when the wait ends is the reason, whatever the page did before it: a
// locker takes the focus (X11), or the session has no foreground window (Windows).
struct LockedCase {
  const char* name;
  std::vector<std::pair<std::int64_t, std::optional<FocusInfo>>> focus;  // ms after the open
  std::int64_t lockedAtMs;
  std::string reason;
  friend void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }
};

class SubmissionLocked : public Submission, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(SubmissionLocked, TheLockIsTheReason) {
  const LockedCase& c = GetParam();
  Dispatch(kReading);
  bool lockSet = false;
  for (const auto& [atMs, focus] : c.focus) {
    if (!lockSet && c.lockedAtMs <= atMs) {
      sim->RunUntil(dispatchedAt + c.lockedAtMs);
      sim->locked = lockSet = true;
    }
    sim->RunUntil(dispatchedAt + atMs);
    sim->focus = focus;
  }
  if (!lockSet) {
    sim->RunUntil(dispatchedAt + c.lockedAtMs);
    sim->locked = true;
  }
  sim->RunUntil(dispatchedAt + 31000);
  EXPECT_TRUE(sim->sent.empty());
  EXPECT_TRUE(Idle());
  EXPECT_EQ(ReadData("History.db"),
            "2026-06-19 12:00:30\tnot sent: " + c.reason + "\tHello & welcome\thttp://a.example/\r\n");
}

const FocusInfo kLocker{0x2000001, "", 9900, "xtrlock", "Xtrlock"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionLocked,
    ::testing::Values(
        LockedCase{"LockerBeforeAnyBrowserWindow", {{500, kLocker}}, 500, "the screen is locked"},
        LockedCase{"LockerWhileThePageLoads", {{300, kReadingLoading}, {1000, kLocker}}, 1000, "the screen is locked"},
        LockedCase{
            "NoForegroundWindowWhileLocked", {{300, kReadingLoading}, {2000, kNoWindow}}, 2000, "the screen is locked"},
        LockedCase{"LockedAfterThePageShowedAway",
                   {{300, kReadingLoading}, {800, kReadingPost}, {2000, kTerminal}},
                   20000,
                   "the screen is locked"},
        // No lock: what the page lacked.
        LockedCase{"NoBrowserWindowAndNoLock", {{500, kTerminal}}, 40000, "no browser window came forward"},
        LockedCase{"ThePageNeverCameAndNoLock", {{300, kReadingLoading}}, 40000, "the page never showed"}),
    [](const ::testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

TEST_F(Submission, ALockBetweenTwoStringsStopsTheRest) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->onSent = [&](const sim::SimDesktop::Sent&) { sim->locked = true; };
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(SentSince(0), (std::vector<std::vector<KeyAction>>{kTab}));
  EXPECT_NE(ReadData("History.db").find("not sent: the screen is locked"), std::string::npos);
}

TEST_F(Submission, KeysTheDesktopRefusesStopTheRest) {
  Dispatch(kTerminal);
  sim->focus = kNewBrowser;
  sim->RunUntil(dispatchedAt + 4000);
  // Keys that do not arrive (SendInput's count short of the keys) are not typed on.
  sim->onSent = [&](const sim::SimDesktop::Sent&) { sim->refuseKeys = true; };
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(SentSince(0), (std::vector<std::vector<KeyAction>>{kTab}));
  EXPECT_NE(ReadData("History.db").find("not sent: the keys could not be typed"), std::string::npos);
}

TEST_F(Submission, APostNotSentWhileInTheTrayIsNoticedAtTheIcon) {
  sim->Event([&] { form->TrayButton.Click(); });  // to the tray
  ASSERT_FALSE(sim->IsVisible());
  Dispatch(kTerminal);
  sim->RunUntil(dispatchedAt + 30000);
  ASSERT_EQ(sim->notices.size(), 1u);
  EXPECT_EQ(sim->notices[0].title, "Post not sent: no browser window came forward");
  EXPECT_EQ(sim->notices[0].text, "Hello & welcome");

  // In sight, the status bar says it.
  sim->Event([&] { form->RestoreFromTray(); });
  Dispatch(kTerminal);
  sim->RunUntil(dispatchedAt + 30000);
  EXPECT_EQ(sim->notices.size(), 1u);
  EXPECT_NE(form->StatusBarLabel.ToolTip().find("Last post: 2026-06-19 12:01:00 not sent"), std::string::npos)
      << form->StatusBarLabel.ToolTip();
}

}  // namespace
}  // namespace postclock::testing
