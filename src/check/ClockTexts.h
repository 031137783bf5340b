#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  bool Empty() const { return texts_.empty(); }

 private:
  std::vector<std::pair<std::string, std::int32_t>> texts_;  // by text, each text once
  std::string example_;
};

}  // namespace postclock::check
