#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/DataPaths.h"
#include "platform/Desktop.h"
#include "posting/History.h"

namespace postclock::posting {

// Lines of a log that could not be written yet, oldest first, and why the last attempt
// failed (said once on the diagnostics until the reason changes or the lines are written).
struct WaitingLogLines {
  std::deque<std::string> lines;
  std::string reason;
};

// The program's two append-only logs in the data folder. Errors.db: "text<TAB>link" a line,
// for each post that did not go out; History.db: the outcome of every post, stamped.
//
// Each line is appended with CR LF on file number 1, which must be free, and the file closed
// again. When a log cannot be written (a folder in its place, no right to write, a full disk)
// the line waits in memory behind any earlier ones, and every later append or flush tries
// again, oldest first.
class Logs {
 public:
  explicit Logs(platform::Desktop& desktop) : desktop_(desktop) {}
  Logs(const Logs&) = delete;
  Logs& operator=(const Logs&) = delete;

  // What the status bar's tooltip tells of the logs.
  struct Notes {
    std::size_t waitingErrorLines = 0;
    std::size_t waitingHistoryLines = 0;
    // The local date and time and the outcome of the last post; empty before any.
    std::string lastOutcome;
  };
  const Notes& notes() const { return notes_; }
  // Called after the notes changed.
  std::function<void()> onNotesChanged;
  // A post did not go out: its outcome as History.db writes it, and its text.
  std::function<void(std::string_view outcome, std::string_view text)> onNotSent;

  // A post that did not go out: its line in Errors.db, as ever, and its outcome in History.db.
  void LogUnsent(Outcome outcome, std::string_view reason, std::string_view text, std::string_view link);
  // Appends the outcome of a post, stamped with the local time of now, to History.db, and keeps
  // it as the last outcome.
  void RecordOutcome(Outcome outcome, std::string_view reason, std::string_view text, std::string_view link);
  // The same for a line whose outcome is not one of a post's ("not read: ..."); the last
  // outcome stays as it was.
  void RecordHistory(std::string_view outcome, std::string_view text, std::string_view link);
  // Control characters in either are written in their visible form (posting/VisibleText.h).
  bool AppendToErrorLog(std::string_view text, std::string_view link);

  // Writes the lines that wait, in order, as far as each log takes them.
  void Flush();
  // At the end of the program: one last try, then every line still waiting goes out in full
  // on the diagnostics, so that none ends without a trace. Errors.db first.
  void FinishErrorLog();
  void FinishHistory();

  // The local date and time of a real second as History.db writes it.
  std::string StampOf(std::int64_t epochSecond) const;

  WaitingLogLines errorLogWaiting, historyWaiting;

 private:
  struct LogFile {
    std::string_view relativePath;
    WaitingLogLines& waiting;
    std::size_t& waitingNote;
  };
  LogFile ErrorLog() { return {kErrorLog, errorLogWaiting, notes_.waitingErrorLines}; }
  LogFile History() { return {kHistoryLog, historyWaiting, notes_.waitingHistoryLines}; }
  bool AppendLine(const LogFile& log, std::string line);
  bool FlushLog(const LogFile& log);
  void FinishLog(const LogFile& log);
  void Tell(const LogFile& log, const std::string& path, const std::string& reason);
  void NotesChanged() {
    if (onNotesChanged) onNotesChanged();
  }

  platform::Desktop& desktop_;
  Notes notes_;
};

}  // namespace postclock::posting
