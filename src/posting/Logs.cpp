/*
 * Appends lines to two log files and keeps in memory those a file does not take. An append queues
 * its line and then flushes the whole queue, so a new line goes out behind the earlier ones. The
 * flush hands its result to Tell, which updates the notes and the diagnostics. The Finish calls
 * belong last, for they drop what still cannot be written.
 */
#include "posting/Logs.h"

#include <string>

#include "posting/VisibleText.h"

namespace postclock::posting {

void Logs::Tell(const LogFile& log, const std::string& path, const std::string& reason) {
  // LogFile holds references, so the queue and the count change here though log is const. The
  // count is set before NotesChanged, so that a listener reading the notes finds the new one.
  auto& waiting = log.waiting;
  const std::size_t n = waiting.lines.size();
  log.waitingNote = n;
  NotesChanged();
  if (n == 0) {
    if (!waiting.reason.empty()) desktop_.diagnostics.Warn("wrote the waiting lines to " + path);
    waiting.reason.clear();
    return;
  }
  // A repeated reason stays unsaid: three appends that fail alike warn once, with the line count
  // of the first.
  if (reason == waiting.reason) return;
  waiting.reason = reason;
  desktop_.diagnostics.Warn("cannot write to " + path + ": " + (reason.empty() ? "unknown error" : reason) + "; " +
                            std::to_string(n) + (n == 1 ? " line waits" : " lines wait") +
                            " and will be written when it can");
}

bool Logs::FlushLog(const LogFile& log) {
  auto& waiting = log.waiting.lines;
  if (waiting.empty()) return true;
  auto& files = desktop_.files;
  const std::string path = DataPath(desktop_.window, log.relativePath);
  std::string reason;
  // A line leaves the queue only after PrintLine took it, so one that failed stays in front for
  // the next try. The error is read before CloseAll, right after the print it belongs to.
  if (files.OpenAppend(path)) {
    while (!waiting.empty() && files.PrintLine(waiting.front())) waiting.pop_front();
    if (!waiting.empty()) reason = files.LastError();
    files.CloseAll();
  } else {
    reason = files.LastError();
  }
  Tell(log, path, reason);
  return waiting.empty();
}

void Logs::FinishLog(const LogFile& log) {
  if (FlushLog(log)) return;
  const std::string path = DataPath(desktop_.window, log.relativePath);
  for (const std::string& line : log.waiting.lines) desktop_.diagnostics.Warn("not written to " + path + ": " + line);
  // Emptied so that a second run finds nothing to flush and repeats no warning.
  log.waiting.lines.clear();
}

bool Logs::AppendLine(const LogFile& log, std::string line) {
  log.waiting.lines.push_back(std::move(line));
  // False means that this very line still waits, since it is the last in the queue.
  return FlushLog(log);
}

void Logs::Flush() {
  FlushLog(ErrorLog());
  FlushLog(History());
}

void Logs::FinishErrorLog() { FinishLog(ErrorLog()); }

void Logs::FinishHistory() { FinishLog(History()); }

bool Logs::AppendToErrorLog(std::string_view text, std::string_view link) {
  std::string line;
  line.reserve(text.size() + 1 + link.size());
  AppendVisible(line, text);
  line += kLogSeparator;
  AppendVisible(line, link);
  return AppendLine(ErrorLog(), std::move(line));
}

std::string Logs::StampOf(std::int64_t epochSecond) const {
  return desktop_.clock.LocalStamp(epochSecond).value_or("0000-00-00 00:00:00");
}

void Logs::RecordHistory(std::string_view outcome, std::string_view text, std::string_view link) {
  AppendLine(History(), HistoryLine(StampOf(desktop_.clock.NowMs() / 1000), outcome, text, link));
}

void Logs::RecordOutcome(Outcome outcome, std::string_view reason, std::string_view text, std::string_view link) {
  const std::string outcomeText = OutcomeText(outcome, reason);
  // Before the line goes out, so that the tooltip's refresh after the append shows it.
  notes_.lastOutcome = StampOf(desktop_.clock.NowMs() / 1000) + " " + outcomeText;
  RecordHistory(outcomeText, text, link);
  if (outcome != Outcome::Sent && onNotSent) onNotSent(outcomeText, text);
}

void Logs::LogUnsent(Outcome outcome, std::string_view reason, std::string_view text, std::string_view link) {
  // Errors.db comes first, so its line is written or queued before onNotSent runs.
  AppendToErrorLog(text, link);
  RecordOutcome(outcome, reason, text, link);
}

}  // namespace postclock::posting
