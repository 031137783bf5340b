#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/StatusNotes.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/NotifyIconData.h"
#include "posting/ErrorLog.h"
#include "posting/PostingState.h"
#include "scheduler/ScanState.h"
#include "scheduler/WatchState.h"

namespace postclock {

inline constexpr Colour kLightGrey = Rgb(224, 224, 224);
inline constexpr Colour kDarkRed = Rgb(128, 0, 0);
inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kNavy = Rgb(0, 0, 128);
inline constexpr Colour kGreen = Rgb(0, 128, 0);

// The designed outer size of the strip and the layout canvas it is cut from.
inline constexpr Twips kOuterWidth = 6615;
inline constexpr Twips kOuterHeight = 1620;
inline constexpr Twips kCanvasWidth = 7905;
inline constexpr Twips kCanvasHeight = 5865;

// The program's only window: the strip's controls, the timers and the state they share. Each
// subsystem folder defines the handlers of its own events.
class MainWindow {
 public:
  explicit MainWindow(platform::Desktop& desktop);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  platform::Desktop& desktop;

  // The visible strip.
  Label StatusBarLabel{"StatusBarLabel", 120, 120, 5175, 375, 14, kDarkRed};
  Label LightLabel{"LightLabel", 120, 120, 375, 375, 15, kDarkRed};
  Button ConnectButton{"ConnectButton", 5400, 120, 975, 375, 0, "&Connect"};
  TextBox ClockBox{"ClockBox", 120, 600, 1455, 390, 10};
  Button HelpButton{"HelpButton", 1680, 600, 735, 375, 1, "&Help"};
  Button ScheduleButton{"ScheduleButton", 2400, 600, 1215, 375, 2, "&Scheduled"};
  Button ErrorsButton{"ErrorsButton", 3600, 600, 855, 375, 3, "&Errors"};
  Button TrayButton{"TrayButton", 4440, 600, 855, 375, 4, "&Traybar"};
  Button PauseButton{"PauseButton", 5400, 600, 495, 375, 5, "| |"};
  Button StartButton{"StartButton", 5880, 600, 495, 375, 7, ">"};
  // The working controls below the strip, never seen.
  TextBox PostTextBox{"PostTextBox", 120, 2040, 5175, 285, 6};
  TextBox PostLinkBox{"PostLinkBox", 120, 2400, 5175, 285, 8};
  Label LengthLabel{"LengthLabel", 5760, 2400, 375, 255, 13, kLightGrey};
  TextBox TextPrefixBox{"TextPrefixBox", 120, 2640, 5415, 375, 11};
  TextBox LinkPrefixBox{"LinkPrefixBox", 120, 3000, 5415, 375, 12};
  Button DispatchButton{"DispatchButton", 4320, 3480, 1215, 375, 9, "Invia"};

  Timer ClockTimer{"ClockTimer", 1000, true};
  Timer ScanTimer{"ScanTimer", 1000, false};
  Timer LightTimer{"LightTimer", 1, false};
  // Both look at the post's window four times a second while they wait.
  Timer PageWaitTimer{"PageWaitTimer", 250, false};
  Timer TabCloseTimer{"TabCloseTimer", 250, false};

  std::int16_t SweepDirection = 0;
  platform::NotifyIconData TrayData;  // filled by TrayIconAdd, its tip renewed by RefreshStatusTip; never cleared
  scheduler::ScanState Scan;
  posting::PostingState Posting;
  StatusNotes Notes;
  scheduler::WatchState Watch;
  posting::WaitingLogLines ErrorLogWaiting;
  posting::WaitingLogLines HistoryWaiting;

  // Events, as the wiring in the constructor connects them.
  void OnLoad();
  void OnResize();
  // The window closes and the program ends, by the user or by a signal. Safe to run twice.
  void OnClose();
  void OnTrayMouseMove(int button, int shift, float x, float y);
  // The window became visible on the screen or stopped being so.
  void OnSeen(bool seen);
  void OnClockTick();
  void OnScanTick();
  void OnLightTick();
  void OnLightCatchUp(std::int64_t beats);
  void OnPageWaitTick();
  void OnTabCloseTick();
  void OnPostTextChange();
  void OnDispatch();
  void OnStart();
  void OnPause();
  void OnSchedule();
  void OnErrors();
  void OnTray();
  void OnHelp();
  void OnConnect();

  // Procedures no event calls.
  void LoadUrls();
  void GoToTray();
  void RestoreFromTray();
  // Another start of the program from the same data folder asks for this copy's window.
  void BringForward();
  // The shell reports openers that failed after they started (Shell::TakeOpenFailures).
  void OpenerEnded();
  // Writes Notes into the status bar's tooltip.
  void RefreshStatusTip();
  // Counts the schedule's lines that can never go out into Notes; WatchSchedule does so only
  // when the file changed since.
  void CheckSchedule();
  void WatchSchedule();
  bool NoteNextPost(bool fresh);

  // The buttons of the strip, in tab order, and every control, for front ends.
  std::array<Button*, 7> StripButtons();
  std::array<Control*, 16> AllControls();
  std::array<Timer*, 5> AllTimers();
  // The controls Tab moves through, in tab order: those that can be seen.
  std::vector<Control*> TabChain();
};

}  // namespace postclock
