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

// The program's only window: its controls, timers and variables, and every procedure of the
// program. Each subsystem folder defines the procedures of its own events.
//
// The names are the window's own, some of them Italian, kept so that the procedures read as
// they always have:
//   Ora      "hour": the clock's timer, renewing Text3 every second
//   Timer1   the scanner's timer, reading the schedule every second while it runs
//   Kitt     the sweeping light's timer (after the car with the light in its bonnet)
//   Chiudi   "close": the timer that waits for the post's page, from five seconds after it
//            opened, and sends the submit keys
//   Fine     "end": the timer that closes the tab and ends the sequence five seconds later
//   Text1    the post's text;  Text2  its link;  Text3  the clock
//   La       the character count of Text1 ("la lunghezza"), which the length check reads
//   URL1, URL2   the two address parts from Url.ini
//   Command1 "Invia" ("send"): the hidden dispatch button the scanner calls
//   Label1   the status bar;  Label2  the light sweeping over it
class Form1 {
 public:
  explicit Form1(platform::Desktop& desktop);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  platform::Desktop& desktop;

  // The visible strip.
  Label Label1{"Label1", 120, 120, 5175, 375, 14, kDarkRed};
  Label Label2{"Label2", 120, 120, 375, 375, 15, kDarkRed};
  Button Command8{"Command8", 5400, 120, 975, 375, 0, "&Connect"};
  TextBox Text3{"Text3", 120, 600, 1455, 390, 10};
  Button Command7{"Command7", 1680, 600, 735, 375, 1, "&Help"};
  Button Command4{"Command4", 2400, 600, 1215, 375, 2, "&Scheduled"};
  Button Command5{"Command5", 3600, 600, 855, 375, 3, "&Errors"};
  Button Command6{"Command6", 4440, 600, 855, 375, 4, "&Traybar"};
  Button Command3{"Command3", 5400, 600, 495, 375, 5, "| |"};
  Button Command2{"Command2", 5880, 600, 495, 375, 7, ">"};
  // The working controls below the strip, never seen.
  TextBox Text1{"Text1", 120, 2040, 5175, 285, 6};
  TextBox Text2{"Text2", 120, 2400, 5175, 285, 8};
  Label La{"La", 5760, 2400, 375, 255, 13, kLightGrey};
  TextBox URL1{"URL1", 120, 2640, 5415, 375, 11};
  TextBox URL2{"URL2", 120, 3000, 5415, 375, 12};
  Button Command1{"Command1", 4320, 3480, 1215, 375, 9, "Invia"};

  Timer Ora{"Ora", 1000, true};
  Timer Timer1{"Timer1", 1000, false};
  Timer Kitt{"Kitt", 1, false};
  // Both look at the post's window four times a second while they wait.
  Timer Chiudi{"Chiudi", 250, false};
  Timer Fine{"Fine", 250, false};

  std::int16_t SweepDirection = 0;
  platform::NotifyIconData TrayData;  // filled by TrayIconAdd, its tip renewed by RefreshStatusTip; never cleared
  scheduler::ScanState Scan;
  posting::PostingState Posting;
  StatusNotes Notes;
  scheduler::WatchState Watch;
  posting::WaitingLogLines ErrorLogWaiting;
  posting::WaitingLogLines HistoryWaiting;

  // Events, as the wiring in the constructor connects them.
  void Form_Load();
  void Form_Resize();
  // The window closes and the program ends, by the user or by a signal. Safe to run twice.
  void Form_Unload();
  void Form_MouseMove(int button, int shift, float x, float y);
  // The window became visible on the screen or stopped being so.
  void Form_Seen(bool seen);
  void Ora_Timer();
  void Timer1_Timer();
  void Kitt_Timer();
  void Kitt_CatchUp(std::int64_t beats);
  void Chiudi_Timer();
  void Fine_Timer();
  void Text1_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();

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

  // The buttons of the strip, in tab order, and every control, for front ends.
  std::array<Button*, 7> StripButtons();
  std::array<Control*, 16> AllControls();
  std::array<Timer*, 5> AllTimers();
  // The controls Tab moves through, in tab order: those that can be seen.
  std::vector<Control*> TabChain();

};

}  // namespace postclock
