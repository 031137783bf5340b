#include "posting/ErrorLog.h"

#include <string>

#include "app/DataPaths.h"
#include "app/Form1.h"

namespace postclock::posting {

namespace {

void Tell(Form1& form, const std::string& path, const std::string& reason) {
  auto& waiting = form.ErrorLogWaiting;
  const std::size_t n = waiting.lines.size();
  form.Notes.waitingLogLines = n;
  form.RefreshStatusTip();
  if (n == 0) {
    if (!waiting.reason.empty())
      form.desktop.diagnostics.Warn("wrote the waiting lines to " + path);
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

bool FlushErrorLog(Form1& form) {
  auto& waiting = form.ErrorLogWaiting.lines;
  if (waiting.empty()) return true;
  auto& files = form.desktop.files;
  const std::string path = DataPath(form.desktop.window, kErrorLog);
  std::string reason;
  if (files.OpenAppend(path)) {
    while (!waiting.empty() && files.PrintLine(waiting.front())) waiting.pop_front();
    if (!waiting.empty()) reason = files.LastError();
    files.CloseAll();
  } else {
    reason = files.LastError();
  }
  Tell(form, path, reason);
  return waiting.empty();
}

void FinishErrorLog(Form1& form) {
  if (FlushErrorLog(form)) return;
  const std::string path = DataPath(form.desktop.window, kErrorLog);
  for (const std::string& line : form.ErrorLogWaiting.lines)
    form.desktop.diagnostics.Warn("not written to " + path + ": " + line);
  form.ErrorLogWaiting.lines.clear();
}

bool AppendToErrorLog(Form1& form, std::string_view text, std::string_view link) {
  std::string line;
  line.reserve(text.size() + 1 + link.size());
  line += text;
  line += kLogSeparator;
  line += link;
  form.ErrorLogWaiting.lines.push_back(std::move(line));
  return FlushErrorLog(form);
}

}  // namespace postclock::posting
