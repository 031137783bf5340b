#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace postclock {

class MainWindow;

namespace posting {

// Separates the fields within a line of the logs.
inline constexpr char kLogSeparator = '\t';

// Lines of a log that could not be written yet, oldest first, and why the last attempt
// failed (said once on the diagnostics until the reason changes or the lines are written).
struct WaitingLogLines {
  std::deque<std::string> lines;
  std::string reason;
};

// One of the program's append-only logs in the data folder: where it lies, the lines that
// wait for it, and the status note that counts them.
struct LogFile {
  std::string_view relativePath;
  WaitingLogLines& waiting;
  std::size_t& waitingNote;
};

// Appends `line` and CR LF to the log, creating it if missing, on file number 1, which must be
// free; closes it again. When the log cannot be written (a folder in its place, no right to
// write, a full disk) the line waits in memory behind any earlier ones, and every later append
// or flush tries again, oldest first. True when the line is in the file.
bool AppendLogLine(MainWindow& form, const LogFile& log, std::string line);
// Writes the lines that wait, in order, as far as the log takes them. True when none waits.
bool FlushLog(MainWindow& form, const LogFile& log);
// At the end of the program: one last try, then every line still waiting goes out in full on
// the diagnostics, so that none ends without a trace.
void FinishLog(MainWindow& form, const LogFile& log);

// Data/Errors.db: "text<TAB>link" a line, for each post that did not go out; control characters
// in either are written in their visible form (posting/VisibleText.h).
LogFile ErrorLogOf(MainWindow& form);
bool AppendToErrorLog(MainWindow& form, std::string_view text, std::string_view link);
bool FlushErrorLog(MainWindow& form);
void FinishErrorLog(MainWindow& form);

}  // namespace posting
}  // namespace postclock
