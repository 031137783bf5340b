#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace postclock::scheduler {

// Passes over a schedule line from its first bytes, before it is decoded or split: whether its
// time field may be one of a few texts (the due seconds' clock texts). It answers on the line
// as its bytes stand in the file, which is sound while every text is plain ASCII: a byte past
// 0x7F never decodes to ASCII, so a time field equal to such a text is made of the same bytes.
// A "maybe" costs one look-up however many texts there are; the caller then compares exactly.
class TimeFieldFilter {
 public:
  // Starts over with no text.
  void Clear();
  // Adds a text; false when the filter cannot stand for it (not ASCII, empty, or holding the
  // field separator), and from then on every line is a "maybe".
  bool Add(std::string_view text);
  // False only when the line's time field, trimmed of spaces, is none of the texts, nor is the
  // time part after a date at its head.
  bool MayMatch(std::string_view rawLine) const;
  // Whether no line can match (no text added).
  bool Empty() const { return !any_; }

 private:
  static constexpr std::size_t kMaxLengths = 4;
  static constexpr std::size_t kBits = 1 << 16;  // few false "maybe"s with a day of texts
  static std::uint32_t Hash(const char* p, std::size_t n);
  bool MayMatchAt(std::string_view line, std::size_t start) const;
  bool any_ = false;
  bool everything_ = false;
  std::size_t lengthCount_ = 0;
  std::array<std::size_t, kMaxLengths> lengths_{};
  std::array<std::uint64_t, kBits / 64> bits_{};
};

}  // namespace postclock::scheduler
