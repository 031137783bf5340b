#include "posting/History.h"

#include <string>

#include "app/DataPaths.h"
#include "app/Form1.h"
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
  line += text;
  line += kLogSeparator;
  line += link;
  return line;
}

LogFile HistoryLogOf(Form1& form) { return LogFile{kHistoryLog, form.HistoryWaiting, form.Notes.waitingHistoryLines}; }

void RecordHistory(Form1& form, std::string_view outcome, std::string_view text, std::string_view link) {
  const std::int64_t now = form.desktop.clock.NowMs() / 1000;
  const std::string stamp = form.desktop.clock.LocalStamp(now).value_or("0000-00-00 00:00:00");
  form.Notes.lastOutcome = stamp + " " + std::string(outcome);
  AppendLogLine(form, HistoryLogOf(form), HistoryLine(stamp, outcome, text, link));
}

void RecordOutcome(Form1& form, Outcome outcome, std::string_view reason, std::string_view text,
                   std::string_view link) {
  const std::string said = OutcomeText(outcome, reason);
  RecordHistory(form, said, text, link);
  if (outcome != Outcome::Sent) TrayNotice(form, said, text);
}

}  // namespace postclock::posting

namespace postclock::posting {

void LogUnsent(Form1& form, Outcome outcome, std::string_view reason, std::string_view text, std::string_view link) {
  AppendToErrorLog(form, text, link);
  RecordOutcome(form, outcome, reason, text, link);
}

}  // namespace postclock::posting
