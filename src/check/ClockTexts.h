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

  // The day that begins at real second `first`, each second by its clock text and, for a clock
  // that names its zone, by the same time named in the other season's zone too. A second whose
  // text the clock cannot give is left out.
  ClockTexts(const platform::Clock& clock, std::int64_t first);

  // How many seconds after the first one the clock first shows `text`; nullopt when no second
  // of the day shows it.
  std::optional<std::int32_t> SecondOf(std::string_view text) const;
  // The text of the first second, as an example of the clock's form; empty when unknown.
  const std::string& Example() const { return example_; }
  bool Empty() const { return count_ == 0; }
  // The day's first real second, and the clock whose texts these are (for local dates).
  std::int64_t First() const { return first_; }
  const platform::Clock& Clock() const { return clock_; }

 private:
  static constexpr unsigned kSecondBits = 17;  // a second of the day, plus one, fits in 17 bits
  static constexpr std::uint64_t kSecondMask = (std::uint64_t{1} << kSecondBits) - 1;
  static constexpr std::size_t kSlots = std::size_t{1} << kSecondBits;  // two thirds full at most

  void Add(std::string_view text, std::int32_t second);
  // The slot where the text of `hash` is, or the empty one where it would go.
  std::size_t Slot(std::uint64_t hash) const;

  // The running program keeps the day for its whole run, so the texts themselves are not kept:
  // a slot holds the second and the upper 47 bits of its text's 64-bit hash, whose lower bits
  // chose the slot. 1 MB for the day, where the texts and their index took 2.5 MB; a text of
  // the day would be taken for another, or a text of no second for one of the day, at a
  // chance of about one in 10^13 a lookup.
  // kSlots, or twice as many for a clock that names its zone, with two texts a second.
  std::vector<std::uint64_t> slots_;  // 0 for an empty slot
  const platform::Clock& clock_;
  std::int64_t first_;
  std::int32_t count_ = 0;
  std::string example_;
};

// What a clock that shows the same text morning and afternoon (ShownHalfADayBefore) means for
// the posts; said at start and by the check.
inline constexpr std::string_view kHalfDayClockNote =
    "the clock cannot tell morning from afternoon (its time format shows no AM/PM): each line goes out at both "
    "times of day its time names";

}  // namespace postclock::check
