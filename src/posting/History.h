#pragma once

#include <string>
#include <string_view>

namespace postclock::posting {

// Separates the fields within a line of the logs.
inline constexpr char kLogSeparator = '\t';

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

}  // namespace postclock::posting
