#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindow.h"
#include "platform/Desktop.h"
#include "platform/TickBeat.h"
#include "platform/TimerPace.h"

namespace postclock::sim {

// A simulated desktop on virtual time: the window, clock, shell, keyboard and notification
// area, recording what the program does with them. Text files are real, in a folder the test
// chooses (see `files`). Timer ticks come in due order, only between events; the ticks of one
// timer that fell due while the thread was busy come as one.
class SimDesktop : public platform::Window,
                   public platform::Clock,
                   public platform::Shell,
                   public platform::Keyboard,
                   public platform::NotifyArea,
                   public platform::Diagnostics,
                   public platform::Worker,
                   public platform::SleepGuard,
                   public platform::Documents {
 public:
  // The fastest a timer ticks on this desktop, as on the real ones: 64 times a second.
  static constexpr std::int64_t kMinTimerPeriodUs = platform::TickBeat::kMinPeriodUs;

  SimDesktop(platform::TextFiles& files, std::string applicationFolder, std::int64_t startEpochMs);

  platform::Desktop& desktop() { return desktop_; }

  // Connects the form's timers and resize events, runs its load event, shows it.
  void Boot(MainWindow& form);
  // Lets virtual time run until the clock reads `epochMs`, delivering every tick that falls due
  // on the way.
  void RunUntil(std::int64_t epochMs);
  void RunFor(std::int64_t ms) { RunUntil(NowMs() + ms); }
  // The thread is busy for `ms`: time passes and no tick is delivered until the next Run.
  void Stall(std::int64_t ms) { nowUs_ += ms * 1000; }
  // Delivers `timer`'s tick now when it is due, before any other that fell due meanwhile: after a
  // stall the desktop may hand out the collapsed ticks in any order.
  void TickFirst(Timer& timer);
  // The system clock is set by `ms` (back when negative); timers keep their beat, as they run
  // on a clock that nobody sets.
  void StepClock(std::int64_t ms) { clockOffsetMs_ += ms; }
  // The user does `activation` to the icon of the program's window, when it is there.
  void ActivateTrayIcon(platform::TrayActivation activation);
  // Runs an event (a click, say) now, between ticks.
  void Event(const std::function<void()>& event) { event(); }

  // Time of day: by default the UTC time of the second as HH:MM:SS.
  std::function<std::optional<std::string>(std::int64_t epochSecond)> timeText;
  // The clock's OtherSeasonTimeText; none by default, as for a clock that names no zone.
  std::function<std::optional<std::string>(std::int64_t epochSecond)> otherSeasonText = [](std::int64_t) {
    return std::optional<std::string>();
  };

  // Window.
  bool SetOuterWidth(Twips width) override;
  bool SetOuterHeight(Twips height) override;
  Twips OuterWidth() const override { return width_; }
  Twips OuterHeight() const override { return height_; }
  platform::WindowState State() const override { return state_; }
  void SetState(platform::WindowState state) override;
  // The user drags a border or a corner: the size changes, then the resize event follows.
  // Only a window shown normally can be dragged; false otherwise.
  bool UserResize(Twips width, Twips height);
  bool IsVisible() const override { return visible_; }
  void Hide() override;
  void Show() override;
  // Another window covers this one wholly, or no longer does.
  void SetCovered(bool covered);
  // Counts the requests that reached a shown window; a hidden one cannot come to the front.
  void Activate() override { activations += visible_ ? 1 : 0; }
  int activations = 0;
  std::uint64_t NativeHandle() const override { return kWindowHandle; }
  std::uint64_t IconHandle() const override { return kIconHandle; }
  float TwipsPerPixelX() const override { return twipsPerPixel; }
  // The data folder is `Data` in the application folder the test gives.
  const platform::Folders& ProgramFolders() const override { return folders_; }
  // Records what the program told the user.
  void Tell(std::string_view message) override { told.emplace_back(message); }
  std::vector<std::string> told;

  // Clock.
  std::int64_t NowMs() const override { return nowUs_ / 1000 + clockOffsetMs_; }
  std::optional<std::string> TimeText(std::int64_t epochSecond) const override { return timeText(epochSecond); }
  std::optional<std::string> OtherSeasonTimeText(std::int64_t epochSecond) const override {
    return otherSeasonText(epochSecond);
  }
  // Local time is UTC on the simulated desktop, unless `utcOffset` says how far ahead of UTC
  // each real second is (summer time, say; `timeText` should then follow it).
  std::optional<std::string> LocalStamp(std::int64_t epochSecond) const override;
  std::optional<platform::LocalDate> LocalDateOf(std::int64_t epochSecond) const override;
  std::function<std::int64_t(std::int64_t epochSecond)> utcOffset;

  // Shell: records every request. A program starts when it is an executable file.
  // Each address is a new request, numbered from 1 as `opened` lists them; while `openError`
  // holds a reason, none can be made.
  std::uint64_t Open(std::uint64_t owner, const std::string& target) override;
  std::string LastError() const override { return openError.value_or(""); }
  std::optional<std::string> openError;
  // The opener of request `request` ends in failure now: the form hears of it at once, as the
  // real desktops tell it.
  void FailOpen(std::uint64_t request, std::string reason);
  std::vector<OpenFailure> TakeOpenFailures() override { return std::exchange(openFailures_, {}); }
  bool Start(const std::string& program, const std::string& argument) override;
  struct Opened {
    std::int64_t atMs;
    std::uint64_t owner;
    std::string target;
  };
  struct Started {
    std::int64_t atMs;
    std::string program, argument;
    std::int64_t pid;
  };
  std::vector<Opened> opened;
  std::vector<Started> started;
  // The default text editor: records each file handed to it; none when `hasTextEditor` is false.
  bool OpenInTextEditor(const std::string& path) override;
  bool hasTextEditor = true;
  std::vector<Opened> edited;  // owner 0
  std::vector<std::int64_t> editedPids;
  // What the desktop knows of the browser: the class names of its windows; none by default.
  std::vector<std::string> handlerNames;
  std::vector<std::string> HandlerWindowNames(const std::string&) override { return handlerNames; }
  // This program and what Start and OpenInTextEditor started; `ownProcessChildren` adds
  // processes running under one of them.
  bool IsOwnProcess(std::int64_t pid) override;
  std::set<std::int64_t> ownProcessChildren;
  // What the last open started: the processes (a browser it started, under a wrapper) and the
  // names of the programs given the address (a copy of a running browser handing it over).
  bool IsOpenedProcess(std::int64_t pid) override { return openedPids.count(pid) > 0; }
  std::vector<std::string> OpenedProgramNames() override { return openedNames; }
  std::set<std::int64_t> openedPids;
  std::vector<std::string> openedNames;
  static constexpr std::int64_t kOwnPid = 4100;

  // Keyboard: records what was sent. The focus is whatever the test sets; the desktop notices
  // each change of it as time runs on, and asked about it.
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  std::optional<platform::FocusInfo> Focused() override;
  void MarkFocus() override;
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override;
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override;
  // The focused window's title, or that of a window in `windows`; a window the test erased
  // from `windows` (and that has not the focus) is gone.
  std::optional<std::string> WindowTitle(std::uint64_t window) override;
  bool ScreenLocked() override { return lockCheck ? lockCheck() : locked; }
  std::string WhyUnseen() override { return unseen; }
  // A locker holds the screen: nothing may be typed.
  bool locked = false;
  // A system's own lock check, over stand-ins of what it asks; when set, it answers instead.
  std::function<bool()> lockCheck;
  struct Sent {
    std::int64_t atMs;
    std::vector<platform::KeyAction> actions;
  };
  std::vector<Sent> sent;
  // Runs after each string is recorded: what the desktop does in the instant the keys arrive.
  std::function<void(const Sent&)> onSent;
  // The desktop refuses keys (Send fails and nothing arrives).
  bool refuseKeys = false;
  std::optional<platform::FocusInfo> focus;  // nullopt: the focus cannot be told
  std::string unseen;                        // why, where the desktop says it
  // The focused window shows `title`, and says so as an X client does: a title that another
  // follows before the program looks is known to have gone by unread.
  void Retitle(std::string title);
  // The windows on the screen besides the focused one, by id; a window that has had the focus
  // stays here.
  std::map<std::uint64_t, platform::FocusInfo> windows;

  // Notification area: one icon per (hWnd, uID); none at all when `hasNotifyArea` is false.
  bool Add(const platform::NotifyIconData& data) override;
  bool Delete(const platform::NotifyIconData& data) override;
  // Records each tip an icon has had, by (hWnd, uID).
  bool ModifyTip(const platform::NotifyIconData& data) override;
  std::map<std::pair<std::uint64_t, std::uint32_t>, std::u32string> tips;
  std::size_t modifyTipCalls = 0;
  bool Has(std::uint64_t hWnd, std::uint32_t uID) const override { return icons.count({hWnd, uID}) > 0; }
  bool hasNotifyArea = true;
  std::set<std::pair<std::uint64_t, std::uint32_t>> icons;
  std::vector<platform::NotifyIconData> addCalls, deleteCalls;
  bool Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) override;
  struct Notice {
    std::int64_t atMs;
    std::string title, text;
  };
  std::vector<Notice> notices;

  // Diagnostics: every warning, in order.
  void Warn(std::string_view message) override { warnings.emplace_back(message); }
  std::vector<std::string> warnings;

  // Worker: the work at once, with the desktop's text files, unless `worker` is set.
  void Run(std::function<void(platform::TextFiles& files)> work, std::function<void()> done) override;
  platform::Worker* worker = nullptr;

  // Sleep guard: every request and release as the program makes them, also those that change
  // nothing, and whether one is held.
  void Hold() override;
  void Release() override;
  struct SleepCall {
    std::int64_t atMs;
    bool hold;
    bool operator==(const SleepCall&) const = default;
  };
  std::vector<SleepCall> sleepCalls;
  bool sleepHeld = false;

  // Documents: what the followed process tells of its document, by process id; a process not
  // here tells nothing. An answer is as old as `documentLagMs`.
  void Follow(std::int64_t pid) override { followed.push_back(pid); }
  std::optional<platform::DocumentFacts> Latest() const override;
  std::map<std::int64_t, platform::DocumentFacts> documents;
  std::int64_t documentLagMs = 0;
  // Every Follow, in order; the last is the process followed now.
  std::vector<std::int64_t> followed;

  float twipsPerPixel = 15;
  // What a maximised window fills; restoring it brings back its normal size.
  Twips screenWidth = 1280 * 15, screenHeight = 800 * 15;
  int resizeEvents = 0;
  int maxResizeDepth = 0;

  static constexpr std::uint64_t kWindowHandle = 0x3a00007;
  static constexpr std::uint64_t kIconHandle = 0x1c0;

 private:
  void RaiseResize();
  // Tells the form when the window comes into sight or leaves it.
  void NoteSeen();
  void Schedule(Timer& timer);
  void NoteFocus();
  std::int64_t nextPid_ = 5000;
  std::vector<OpenFailure> openFailures_;
  // The history since MarkFocus; nullopt when there is none.
  std::optional<std::vector<platform::FocusEntry>> history_;
  std::map<std::uint64_t, std::string> titlesAtMark_;
  std::set<std::uint64_t> retitled_;
  // Titles the focused window announced since the last entry.
  int announced_ = 0;

  platform::Desktop desktop_;
  platform::Folders folders_;
  std::int64_t nowUs_;  // on the timers' clock
  std::int64_t clockOffsetMs_ = 0;
  MainWindow* form_ = nullptr;
  Twips width_ = kCanvasWidth + platform::kFrameWidth, height_ = kCanvasHeight + platform::kFrameHeight;
  platform::WindowState state_ = platform::WindowState::Normal;
  Twips normalWidth_ = 0, normalHeight_ = 0;  // the size before maximising
  bool visible_ = false;
  bool covered_ = false;
  bool seen_ = true;  // as the form was last told
  int resizeDepth_ = 0;
  // How each timer goes; the timers in the order the form lists them.
  std::map<const Timer*, platform::TimerPace> paces_;
  std::vector<Timer*> timers_;
};

}  // namespace postclock::sim
