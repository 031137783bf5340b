/*
 * Keeps log lines in a queue until the file has taken them. A new line joins the back and FlushLog
 * writes from the front, so the file keeps the order of arrival even after failures. A flush that
 * finds lines ends in Tell, which updates the status note and warns on the diagnostics. The queue
 * and the note belong to the form; a LogFile only refers to them, which is why a const one can
 * still change them.
 */
#include "posting/ErrorLog.h"

#include <string>

#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "posting/VisibleText.h"

namespace postclock::posting {

namespace {

void Tell(MainWindow& form, const LogFile& log, const std::string& path, const std::string& reason) {
  auto& waiting = log.waiting;
  const std::size_t n = waiting.lines.size();
  log.waitingNote = n;
  form.RefreshStatusTip();
  // A stored reason means that a failure was reported, so only then is the recovery worth a
  // message.
  if (n == 0) {
    if (!waiting.reason.empty()) form.desktop.diagnostics.Warn("wrote the waiting lines to " + path);
    waiting.reason.clear();
    return;
  }
  if (reason == waiting.reason) return;
  waiting.reason = reason;
  form.desktop.diagnostics.Warn("cannot write to " + path + ": " + (reason.empty() ? "unknown error" : reason) + "; " +
                                std::to_string(n) + (n == 1 ? " line waits" : " lines wait") +
                                " and will be written when it can");
}

}  // namespace

bool FlushLog(MainWindow& form, const LogFile& log) {
  auto& waiting = log.waiting.lines;
  if (waiting.empty()) return true;
  auto& files = form.desktop.files;
  const std::string path = DataPath(form.desktop.window, log.relativePath);
  std::string reason;
  if (files.OpenAppend(path)) {
    while (!waiting.empty() && files.PrintLine(waiting.front())) waiting.pop_front();
    // A line leaves the queue only once it is printed, so the one that failed is still at the
    // front for the next try.
    if (!waiting.empty()) reason = files.LastError();
    files.CloseAll();
  } else {
    reason = files.LastError();
  }
  Tell(form, log, path, reason);
  return waiting.empty();
}

void FinishLog(MainWindow& form, const LogFile& log) {
  if (FlushLog(form, log)) return;
  const std::string path = DataPath(form.desktop.window, log.relativePath);
  for (const std::string& line : log.waiting.lines)
    form.desktop.diagnostics.Warn("not written to " + path + ": " + line);
  // Each line has been told in full, so a second call finds nothing to repeat.
  log.waiting.lines.clear();
}

bool AppendLogLine(MainWindow& form, const LogFile& log, std::string line) {
  log.waiting.lines.push_back(std::move(line));
  return FlushLog(form, log);
}

LogFile ErrorLogOf(MainWindow& form) { return LogFile{kErrorLog, form.ErrorLogWaiting, form.Notes.waitingLogLines}; }

bool AppendToErrorLog(MainWindow& form, std::string_view text, std::string_view link) {
  std::string line;
  line.reserve(text.size() + 1 + link.size());
  AppendVisible(line, text);
  line += kLogSeparator;
  AppendVisible(line, link);
  return AppendLogLine(form, ErrorLogOf(form), std::move(line));
}

bool FlushErrorLog(MainWindow& form) { return FlushLog(form, ErrorLogOf(form)); }

void FinishErrorLog(MainWindow& form) { FinishLog(form, ErrorLogOf(form)); }

}  // namespace postclock::posting
