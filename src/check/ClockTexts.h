#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace postclock::check {

// The clock texts of a whole day of 86,400 seconds, made by the clock's own rule, so that a
// schedule time can be looked up instead of compared with every second.
class ClockTexts {
 public:
  static constexpr std::int32_t kDaySeconds = 86'400;

  // The day that begins at real second `first`. A second whose text the clock cannot give is
  // left out.
  ClockTexts(const platform::Clock& clock, std::int64_t first);

  // How many seconds after the first one the clock first shows `text`; nullopt when no second
  // of the day shows it.
  std::optional<std::int32_t> SecondOf(std::string_view text) const;
  // The text of the first second, as an example of the clock's form; empty when unknown.
  const std::string& Example() const { return example_; }
  bool Empty() const { return seconds_.empty(); }

 private:
  std::string_view TextAt(std::uint32_t i) const { return std::string_view(chars_).substr(starts_[i], starts_[i + 1] - starts_[i]); }
  // The slot where `text` is, or the empty one where it would go.
  std::size_t Slot(std::string_view text) const;

  // A whole schedule is looked up line by line after each save: a hash table over the texts
  // packed end to end answers in one or two probes and holds the day in about 2 MB, where a
  // sorted vector of strings needed 17 string compares a line and 3.5 MB.
  std::string chars_;                  // every distinct text, one after another
  std::vector<std::uint32_t> starts_;  // where text i begins in chars_, and one past the last
  std::vector<std::int32_t> seconds_;  // the first second that shows text i
  std::vector<std::uint32_t> slots_;   // open addressing: text index + 1, 0 for an empty slot
  std::string example_;
};

}  // namespace postclock::check
