#include "check/ClockTexts.h"

#include "app/ClockText.h"
#include "platform/Fnv1a.h"

namespace postclock::check {

ClockTexts::ClockTexts(const platform::Clock& clock, std::int64_t first) {
  std::size_t size = 1;
  while (size < 2 * static_cast<std::size_t>(kDaySeconds)) size *= 2;
  slots_.assign(size, 0);
  starts_.reserve(kDaySeconds + 1);
  seconds_.reserve(kDaySeconds);
  starts_.push_back(0);
  for (std::int32_t s = 0; s < kDaySeconds; ++s) {
    const auto timeText = clock.TimeText(first + s);
    if (!timeText) continue;
    const std::string text = TickClockText(*timeText);
    if (s == 0) example_ = text;
    // A text the day shows twice keeps its earliest second.
    const std::size_t slot = Slot(text);
    if (slots_[slot] != 0) continue;
    chars_ += text;
    starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
    seconds_.push_back(s);
    slots_[slot] = static_cast<std::uint32_t>(seconds_.size());
  }
  chars_.shrink_to_fit();
  starts_.shrink_to_fit();
  seconds_.shrink_to_fit();
}

std::size_t ClockTexts::Slot(std::string_view text) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = platform::Fnv1a(text) & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || TextAt(slots_[slot] - 1) == text) return slot;
}

std::optional<std::int32_t> ClockTexts::SecondOf(std::string_view text) const {
  const std::uint32_t entry = slots_[Slot(text)];
  if (entry == 0) return std::nullopt;
  return seconds_[entry - 1];
}

}  // namespace postclock::check
