#include "app/MainWindow.h"

#include <algorithm>
#include <memory>

#include "BuildConstants.h"
#include "check/NeverLines.h"
#include "check/NextPosts.h"
#include "viewers/Viewers.h"

namespace postclock {

namespace {

// The scheduler's look over the whole schedule: the lines that can never go out and the next
// posts. The day's clock texts are made at the first look: the time format does not change in
// a run. Only the worker's thread touches them, one look at a time.
auto ScheduleReviewer(const platform::Clock& clock) {
  // Reading the file again after this many have gone out costs little.
  constexpr std::size_t kUpcoming = 8;
  auto texts = std::make_shared<std::unique_ptr<check::ClockTexts>>();
  return [texts, &clock](platform::TextFiles& files, const std::string& path, std::int64_t now) {
    if (!*texts || (*texts)->Empty()) *texts = std::make_unique<check::ClockTexts>(clock, now);
    // From the next second: what is due now is being served.
    check::NextPosts next(**texts, now + 1, kUpcoming);
    scheduler::Scheduler::Review review;
    review.neverLines = check::CountNeverLines(files, path, **texts, now, &next);
    for (check::NextPost& post : next.Finish())
      review.upcoming.push_back({post.second, std::move(post.time), std::move(post.text)});
    return review;
  };
}

}  // namespace

MainWindow::MainWindow(platform::Desktop& d)
    : desktop(d), Logs(d), Posting(d, Logs), Scan(d, Logs), Light(LightLabel), Tray(d.window, d.notifyArea) {
  LightLabel.SetVisible(false);

  // The scan reads the clock's text. On the clock's instants it sees the same texts, a second
  // apart, as on a beat of its own, and the program wakes once a second instead of twice.
  Scan.ScanTimer.KeepBeatOf(&ClockTimer);

  // The parts, connected: the scheduler hands its due posts to the sequence, which lets it go
  // on when a post is done with; each part's notes go into the tooltip.
  Scan.shownClockText = [this] { return std::string_view(ClockBox.Text()); };
  Scan.postUnderWay = [this] { return Posting.Busy(); };
  Scan.onDue = [this](const posting::Post& post) { Posting.Dispatch(post); };
  Scan.reviewSchedule = ScheduleReviewer(desktop.clock);
  Scan.onNotesChanged = [this] { RefreshStatusTip(); };
  Posting.onDone = [this] { Scan.PostDone(); };
  Logs.onNotesChanged = [this] { RefreshStatusTip(); };
  Logs.onNotSent = [this](std::string_view outcome, std::string_view text) { Tray.Notice(outcome, text); };
  // What one scan logs comes as one notice: after a stall, the posts it missed are many.
  Scan.ScanTimer.onTick = [this, scanTick = std::move(Scan.ScanTimer.onTick)] {
    Tray.HoldNotices();
    scanTick();
    Tray.ReleaseNotices();
  };

  // Event wiring: no other event of the window or its controls is handled.
  ClockTimer.onTick = [this] { OnClockTick(); };
  StartButton.onClick = [this] { OnStart(); };
  PauseButton.onClick = [this] { OnPause(); };
  ScheduleButton.onClick = [this] { OnSchedule(); };
  ErrorsButton.onClick = [this] { OnErrors(); };
  TrayButton.onClick = [this] { OnTray(); };
  HelpButton.onClick = [this] { OnHelp(); };
  ConnectButton.onClick = [this] { OnConnect(); };
}

std::array<Button*, 7> MainWindow::StripButtons() {
  return {&ConnectButton, &HelpButton, &ScheduleButton, &ErrorsButton, &TrayButton, &PauseButton, &StartButton};
}

std::array<Control*, 10> MainWindow::AllControls() {
  return {&StatusBarLabel, &LightLabel,   &ConnectButton, &ClockBox,    &HelpButton,
          &ScheduleButton, &ErrorsButton, &TrayButton,    &PauseButton, &StartButton};
}

std::array<Timer*, 5> MainWindow::AllTimers() {
  return {&ClockTimer, &Scan.ScanTimer, &Light.LightTimer, &Posting.PageWaitTimer, &Posting.TabCloseTimer};
}

std::vector<Control*> MainWindow::TabChain() {
  std::vector<Control*> chain;
  for (Control* c : AllControls())
    if (c->TabStop()) chain.push_back(c);
  std::stable_sort(chain.begin(), chain.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  return chain;
}

// The fixed size. Each size change raises this event again before it returns; a nested run
// finds a value already in place, and setting a value in place raises nothing, so the nesting
// ends by itself. Refused while minimised or maximised.
void MainWindow::OnResize() {
  desktop.window.SetOuterWidth(kOuterWidth);
  desktop.window.SetOuterHeight(kOuterHeight);
}

void MainWindow::OnStart() {
  // Where the desktop must allow the keys or the focus, the user is asked now, at their press.
  desktop.keyboard.Started();
  desktop.keyboard.AskForKeys();
  StatusBarLabel.SetBackColour(kBlack);
  Light.Start();
  Scan.Start();
  RefreshStatusTip();
}

void MainWindow::OnPause() {
  StatusBarLabel.SetBackColour(kDarkRed);
  Light.Stop();
  Scan.Pause();
  RefreshStatusTip();
}

// Paused first, so the schedule does not fire while it is being edited.
void MainWindow::OnSchedule() {
  OnPause();
  viewers::EditSchedule(desktop);
}

void MainWindow::OnErrors() { viewers::EditErrorLog(desktop); }

void MainWindow::OnHelp() { viewers::OpenHelp(desktop); }

// A build for one service names its page; otherwise the service is whichever Url.ini posts to.
void MainWindow::OnConnect() { viewers::OpenHomePage(desktop, build::kHomePage, Posting.addressParts().first); }

void MainWindow::OnTray() {
  Tray.Add(TrayTipText(Notes, build::kTipLine));
  Tray.SendWindow();
}

// A second start is the user asking for the scheduler that already runs: the window comes back
// exactly as a click on the tray icon brings it back, icon removed, and then in front.
void MainWindow::BringForward() {
  RestoreFromTray();
  desktop.window.Activate();
}

}  // namespace postclock
