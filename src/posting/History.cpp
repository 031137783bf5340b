#include "posting/History.h"

#include <string>

#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "posting/VisibleText.h"
#include "tray/TrayNotice.h"

namespace postclock::posting {

std::string OutcomeText(Outcome outcome, std::string_view reason) {
  switch (outcome) {
    case Outcome::Sent:
      return "sent";
    case Outcome::NotConfirmed:
      return "not confirmed";
    case Outcome::NotSent:
      return reason.empty() ? std::string("not sent") : "not sent: " + std::string(reason);
    case Outcome::TooLong:
      return "too long";
    case Outcome::Missed:
      return "missed";
  }
  return {};
}

std::string HistoryLine(std::string_view stamp, std::string_view outcome, std::string_view text,
                        std::string_view link) {
  std::string line;
  line.reserve(stamp.size() + outcome.size() + text.size() + link.size() + 3);
  line += stamp;
  line += kLogSeparator;
  line += outcome;
  line += kLogSeparator;
  AppendVisible(line, text);
  line += kLogSeparator;
  AppendVisible(line, link);
  return line;
}

LogFile HistoryLogOf(MainWindow& form) {
  return LogFile{kHistoryLog, form.HistoryWaiting, form.Notes.waitingHistoryLines};
}

std::string StampOf(MainWindow& form, std::int64_t epochSecond) {
  return form.desktop.clock.LocalStamp(epochSecond).value_or("0000-00-00 00:00:00");
}

namespace {

std::string StampNow(MainWindow& form) { return StampOf(form, form.desktop.clock.NowMs() / 1000); }

}  // namespace

void RecordHistory(MainWindow& form, std::string_view outcome, std::string_view text, std::string_view link) {
  AppendLogLine(form, HistoryLogOf(form), HistoryLine(StampNow(form), outcome, text, link));
}

void RecordOutcome(MainWindow& form, Outcome outcome, std::string_view reason, std::string_view text,
                   std::string_view link) {
  const std::string outcomeText = OutcomeText(outcome, reason);
  // Before the line goes out, so that the tooltip's refresh after the append shows it.
  form.Notes.lastOutcome = StampNow(form) + " " + outcomeText;
  RecordHistory(form, outcomeText, text, link);
  if (outcome != Outcome::Sent) TrayNotice(form, outcomeText, text);
}

}  // namespace postclock::posting

namespace postclock::posting {

void LogUnsent(MainWindow& form, Outcome outcome, std::string_view reason, std::string_view text,
               std::string_view link) {
  AppendToErrorLog(form, text, link);
  RecordOutcome(form, outcome, reason, text, link);
}

}  // namespace postclock::posting
