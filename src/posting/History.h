#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "posting/ErrorLog.h"

namespace postclock {

class MainWindow;

namespace posting {

// What became of a post.
enum class Outcome {
  Sent,          // its keys went into its page
  NotConfirmed,  // its keys went out but the page did not change after them
  NotSent,       // it was not opened, or its keys could not go out; the reason says why
  TooLong,       // over the length limit, logged instead of sent
  Missed,        // its second passed while the program could not serve it
};

// The outcome as History.db writes it: "sent", "not confirmed", "not sent: REASON",
// "too long", "missed". The reason only follows "not sent".
std::string OutcomeText(Outcome outcome, std::string_view reason = {});

// One line of History.db without its line end: the local date and time
// ("YYYY-MM-DD HH:MM:SS"), the outcome, the text and the link, separated by TABs; control
// characters in the text and the link written in their visible form.
std::string HistoryLine(std::string_view stamp, std::string_view outcome, std::string_view text, std::string_view link);

// The local date and time of a real second as History.db writes it.
std::string StampOf(MainWindow& form, std::int64_t epochSecond);

// Data/History.db, kept and retried like Errors.db.
LogFile HistoryLogOf(MainWindow& form);

// Appends the outcome of a post, stamped with the local time of now, to History.db, and names
// it in the status bar's tooltip as the last outcome.
void RecordOutcome(MainWindow& form, Outcome outcome, std::string_view reason, std::string_view text,
                   std::string_view link);
// A post that did not go out: its line in Errors.db, as ever, and its outcome in History.db.
void LogUnsent(MainWindow& form, Outcome outcome, std::string_view reason, std::string_view text,
               std::string_view link);
// The same for a line whose outcome is not one of a post's ("not read: ..."); the tooltip's last
// post stays as it was.
void RecordHistory(MainWindow& form, std::string_view outcome, std::string_view text, std::string_view link);

}  // namespace posting
}  // namespace postclock
