#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace postclock {

class Form1;

namespace posting {

// Separates the text from the link within a line of the log.
inline constexpr char kLogSeparator = '\t';

// Lines of the log that could not be written yet, oldest first, and why the last attempt
// failed (said once on the diagnostics until the reason changes or the lines are written).
struct WaitingLogLines {
  std::deque<std::string> lines;
  std::string reason;
};

// Appends "text<TAB>link" and CR LF to Data/Errors.db, creating it if missing, on file number
// 1, which must be free; closes it again. When the log cannot be written (a folder in its
// place, no right to write, a full disk) the line waits in memory behind any earlier ones, and
// every later append or flush tries again, oldest first. True when the line is in the file.
bool AppendToErrorLog(Form1& form, std::string_view text, std::string_view link);

// Writes the lines that wait, in order, as far as the log takes them. True when none waits.
bool FlushErrorLog(Form1& form);

// At the end of the program: one last try, then every line still waiting goes out in full on
// the diagnostics, so that none ends without a trace.
void FinishErrorLog(Form1& form);

}  // namespace posting
}  // namespace postclock
