#include "scheduler/TimeFieldFilter.h"

#include "platform/Fnv1a.h"
#include "scheduler/DatedTime.h"
#include "scheduler/ScheduleLine.h"

namespace postclock::scheduler {

void TimeFieldFilter::Clear() {
  any_ = everything_ = false;
  lengthCount_ = 0;
  bits_.fill(0);
}

std::uint32_t TimeFieldFilter::Hash(const char* p, std::size_t n) {
  return static_cast<std::uint32_t>(platform::Fnv1a(std::string_view(p, n)));
}

bool TimeFieldFilter::Add(std::string_view text) {
  any_ = true;
  bool plain = !text.empty() && text.find(kFieldSeparator) == std::string_view::npos && text.front() != ' ' &&
               text.back() != ' ';
  for (char c : text) plain = plain && static_cast<unsigned char>(c) < 0x80;
  std::size_t i = 0;
  while (i < lengthCount_ && lengths_[i] != text.size()) ++i;
  if (plain && i == lengthCount_) {
    if (lengthCount_ == kMaxLengths)
      plain = false;
    else
      lengths_[lengthCount_++] = text.size();
  }
  if (!plain) {
    everything_ = true;
    return false;
  }
  const std::uint32_t h = Hash(text.data(), text.size()) % kBits;
  bits_[h / 64] |= std::uint64_t{1} << (h % 64);
  return true;
}

bool TimeFieldFilter::MayMatch(std::string_view line) const {
  if (everything_) return true;
  if (!any_) return false;
  std::size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  if (MayMatchAt(line, start)) return true;
  // A dated line: its time part is the one compared.
  const std::size_t head = DateHeadLength(line, start);
  return head > 0 && MayMatchAt(line, start + head);
}

bool TimeFieldFilter::MayMatchAt(std::string_view line, std::size_t start) const {
  // A byte past 0x7F may begin a space that is trimmed (U+00A0, say, as UTF-8 or as its
  // Windows-1252 byte); the line is then compared in full.
  if (start < line.size() && static_cast<unsigned char>(line[start]) >= 0x80) return true;
  for (std::size_t k = 0; k < lengthCount_; ++k) {
    const std::size_t n = lengths_[k];
    if (line.size() - start < n) continue;
    // The field ends right after the text: at the end, at a space or at a separator.
    const auto after = start + n < line.size() ? static_cast<unsigned char>(line[start + n]) : ' ';
    if (after != ' ' && after != '-' && after < 0x80) continue;
    const std::uint32_t h = Hash(line.data() + start, n) % kBits;
    if (bits_[h / 64] & (std::uint64_t{1} << (h % 64))) return true;
  }
  return false;
}

}  // namespace postclock::scheduler
