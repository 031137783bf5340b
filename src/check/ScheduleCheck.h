#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/ClockTexts.h"
#include "scheduler/ServingModel.h"

namespace postclock::check {

// A schedule line that will not go out as its writer meant, and why. Line numbers count from 1,
// empty lines included, as editors count them.
struct Problem {
  std::size_t line;
  std::string message;
};

// Checks a schedule line by line, as the scanner and dispatch would treat it, against the clock
// texts of a day.
class ScheduleCheck {
 public:
  // Dispatch logs a text longer than this instead of posting it.
  static constexpr std::size_t kLengthLimit = 140;
  // How long a post keeps the scanner busy.
  static constexpr std::int64_t kSecondsPerPost = scheduler::ServingModel::kSecondsPerPost;

  // With `messages` false only the lines that never go out are counted, as the window needs.
  explicit ScheduleCheck(const ClockTexts& clock, bool messages = true) : clock_(clock), messages_(messages) {}

  // One line of the file in the program's text; `notUtf8` when some of its bytes were read as
  // Latin-1 because they are not UTF-8.
  void AddLine(std::size_t number, std::string_view line, bool notUtf8 = false);
  // After the last line: adds the problems that depend on more than one line and puts all of
  // them in line order.
  void Finish();

  // Empty when made without messages.
  const std::vector<Problem>& Problems() const { return problems_; }
  // Lines that can never go out: a time that no second shows, a text over the limit, or a post
  // that would be more than a minute late; each line counted once.
  std::size_t NeverLines() const { return neverLines_; }

 private:
  struct Due {
    std::size_t line;
    std::int32_t second;  // of the day, counted from the clock texts' first second
    std::int64_t busySeconds;
    bool counted;  // already among the lines that never go out
  };

  // Without messages only the count matters, and the lines of a second of the day are kept as
  // how many there are and which of the first 64 are over-long: 16 bytes a second, whatever the
  // file's length. More than 61 lines of one second can never all be served within the minute.
  struct Crowd {
    std::uint64_t overLongFirst = 0;  // bit i: the second's line i (in file order) is over-long
    std::uint32_t lines = 0;
    std::uint32_t overLongLines = 0;
  };
  void FinishCounting();

  template <class MakeMessage>
  void Add(std::size_t line, MakeMessage make) {
    if (messages_) problems_.push_back({line, make()});
  }

  const ClockTexts& clock_;
  const bool messages_;
  std::vector<Problem> problems_;
  std::vector<Due> due_;          // with messages
  std::vector<Crowd> crowds_;     // without: by second of the day
  std::size_t neverLines_ = 0;
  bool seenText_ = false;
  bool utf16_ = false;
};

// Feeds the whole file, as bytes, to `check` line by line, by the text files' own rules (line
// ends, byte-order mark, Latin-1 for bytes that are not UTF-8), and finishes it.
void CheckScheduleBytes(std::string_view bytes, ScheduleCheck& check);

}  // namespace postclock::check
