#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace postclock {

// What the status bar's tooltip tells the user: the reasons a post may not go out as written.
// Each part keeps its own notes; MainWindow::RefreshStatusTip gathers them here when one
// changed. Nothing here interrupts the user.
struct StatusNotes {
  // Lines of the schedule that can never go out (see postclock --check).
  std::size_t neverLines = 0;
  // What keeps Url.ini from giving the two address parts ("cannot be read: ...", "the second
  // address part is missing"); empty when it gives them.
  std::string urlIniProblem;
  // Why the scanner could not read the schedule at its last pass, and since when (seconds since
  // the epoch); empty while it can (scheduler/Scheduler.h).
  std::string scheduleNotRead;
  std::int64_t scheduleNotReadSince = 0;
  // The local date and time of that second, as the tooltip gives it.
  std::string scheduleNotReadSinceText;
  // Lines of the log that could not be written yet and wait in memory.
  std::size_t waitingLogLines = 0;
  // The same for History.db.
  std::size_t waitingHistoryLines = 0;
  // A Wayland session: only browsers under Xwayland can be seen and take the keys.
  bool waylandSession = false;
  // Why the desktop lets no key through now (Keyboard::WhyNoKeys); empty while it does.
  std::string keysNote;
  // The next post due, "08:30:00 Merry Christmas"; empty when none is known within a day.
  std::string nextPost;
  // The clock shows the same text morning and afternoon (ShownHalfADayBefore).
  bool halfDayClock = false;
  // What became of the last post: its local date and time and its outcome; empty before any.
  std::string lastOutcome;
  // Whether the scheduler runs; the status bar says it by its colour.
  bool running = false;
};

// The tooltip's text, one sentence per note, empty when there is nothing to say.
std::string StatusTipText(const StatusNotes& notes);
// The tray icon's tip, which stands for the hidden window: whether the scheduler runs, then
// the tooltip's sentences. `usualLine` alone when it runs and there is nothing else to say.
std::string TrayTipText(const StatusNotes& notes, std::string_view usualLine);

// What a Wayland session means for the posts, and where the README explains it.
std::string_view WaylandNote();
// The reason a post was not sent, with what the session adds to it.
std::string WithSessionNote(const StatusNotes& notes, std::string reason);

}  // namespace postclock
