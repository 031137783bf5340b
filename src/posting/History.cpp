/*
 * Builds the lines of the history from an outcome and a post. The text and the link go through
 * AppendVisible, so that a TAB or line break inside them cannot pass for a separator or a line
 * end.
 */
#include "posting/History.h"

#include "posting/VisibleText.h"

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
  // The 3 is for the separators; visible forms may need more, and the string then grows.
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

}  // namespace postclock::posting
