#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/StatusLight.h"
#include "app/StatusNotes.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "posting/Logs.h"
#include "posting/PostSequence.h"
#include "scheduler/Scheduler.h"
#include "tray/TrayIcon.h"

namespace postclock {

inline constexpr Colour kLightGrey = Rgb(224, 224, 224);
inline constexpr Colour kDarkRed = Rgb(128, 0, 0);
inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kNavy = Rgb(0, 0, 128);

// The designed outer size of the strip and the layout canvas it is cut from.
inline constexpr Twips kOuterWidth = 6615;
inline constexpr Twips kOuterHeight = 1620;
inline constexpr Twips kCanvasWidth = 7905;
inline constexpr Twips kCanvasHeight = 5865;

// The program's only window: the strip's controls, and the parts it composes: the scheduler,
// the posting sequence and its logs, the light and the tray icon.
class MainWindow {
 public:
  explicit MainWindow(platform::Desktop& desktop);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  platform::Desktop& desktop;

  // The strip.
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

  Timer ClockTimer{"ClockTimer", 1000, true};

  posting::Logs Logs;
  posting::PostSequence Posting;
  scheduler::Scheduler Scan;
  StatusLight Light;
  TrayIcon Tray;
  // What the status bar's tooltip tells, as RefreshStatusTip last gathered it from the parts;
  // the Url.ini problem and the session are the window's own.
  StatusNotes Notes;

  // Events, as the wiring in the constructor and the front ends connect them.
  void OnLoad();
  void OnResize();
  // The window closes and the program ends, by the user or by a signal. Safe to run twice.
  void OnClose();
  void OnTrayActivated(platform::TrayActivation activation) { Tray.OnActivated(activation); }
  // The window became visible on the screen or stopped being so.
  void OnSeen(bool seen) { Light.SetSeen(seen); }
  void OnClockTick();
  void OnStart();
  void OnPause();
  void OnSchedule();
  void OnErrors();
  void OnTray();
  void OnHelp();
  void OnConnect();

  void LoadUrls();
  void RestoreFromTray() { Tray.RestoreWindow(); }
  // Another start of the program from the same data folder asks for this copy's window.
  void BringForward();
  // The shell reports openers that failed after they started (Shell::TakeOpenFailures).
  void OpenerEnded() { Posting.OpenerEnded(); }
  // Gathers the notes of the parts and writes them into the status bar's tooltip.
  void RefreshStatusTip();

  // The buttons of the strip, in tab order, and every control, for front ends.
  std::array<Button*, 7> StripButtons();
  std::array<Control*, 10> AllControls();
  std::array<Timer*, 5> AllTimers();
  // The controls Tab moves through, in tab order: those that can be seen.
  std::vector<Control*> TabChain();
};

}  // namespace postclock
