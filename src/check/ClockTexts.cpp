#include "check/ClockTexts.h"

#include "platform/ClockText.h"
#include "platform/Fnv1a.h"

namespace postclock::check {

ClockTexts::ClockTexts(const platform::Clock& clock, std::int64_t first)
    : slots_(clock.OtherSeasonTimeText(first) ? 2 * kSlots : kSlots, 0), clock_(clock), first_(first) {
  static_assert(kDaySeconds < kSecondMask && kDaySeconds <= kSlots * 2 / 3);
  for (std::int32_t s = 0; s < kDaySeconds; ++s) {
    const auto timeText = clock.TimeText(first + s);
    if (!timeText) continue;
    const std::string text = TickClockText(*timeText);
    if (s == 0) example_ = text;
    Add(text, s);
    // A line written in the other season names its zone: it goes out at its time of day all the same.
    if (const auto other = clock.OtherSeasonTimeText(first + s)) Add(TickClockText(*other), s);
  }
}

void ClockTexts::Add(std::string_view text, std::int32_t second) {
  const std::uint64_t hash = platform::Fnv1a(text);
  // A text the day shows twice keeps its earliest second.
  const std::size_t slot = Slot(hash);
  if (slots_[slot] != 0) return;
  slots_[slot] = (hash & ~kSecondMask) | static_cast<std::uint64_t>(second + 1);
  ++count_;
}

std::size_t ClockTexts::Slot(std::uint64_t hash) const {
  const std::uint64_t tag = hash & ~kSecondMask;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || (slots_[slot] & ~kSecondMask) == tag) return slot;
}

std::optional<std::int32_t> ClockTexts::SecondOf(std::string_view text) const {
  const std::uint64_t entry = slots_[Slot(platform::Fnv1a(text))];
  if (entry == 0) return std::nullopt;
  return static_cast<std::int32_t>(entry & kSecondMask) - 1;
}

}  // namespace postclock::check
