#include "check/ClockTexts.h"

#include <algorithm>

#include "app/ClockText.h"

namespace postclock::check {

ClockTexts::ClockTexts(const platform::Clock& clock, std::int64_t first) {
  texts_.reserve(kDaySeconds);
  for (std::int32_t s = 0; s < kDaySeconds; ++s)
    if (const auto timeText = clock.TimeText(first + s)) texts_.emplace_back(TickClockText(*timeText), s);
  if (!texts_.empty() && texts_.front().second == 0) example_ = texts_.front().first;
  // A stable sort keeps the earliest second of a text that the day shows twice first.
  std::stable_sort(texts_.begin(), texts_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  texts_.erase(std::unique(texts_.begin(), texts_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               texts_.end());
  texts_.shrink_to_fit();
}

std::optional<std::int32_t> ClockTexts::SecondOf(std::string_view text) const {
  const auto it = std::lower_bound(texts_.begin(), texts_.end(), text,
                                   [](const auto& entry, std::string_view t) { return entry.first < t; });
  if (it == texts_.end() || it->first != text) return std::nullopt;
  return it->second;
}

}  // namespace postclock::check
