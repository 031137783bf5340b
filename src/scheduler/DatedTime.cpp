/*
 * Recognises an ISO date at the head of a time field and splits it from the time behind it. Shape
 * and calendar are checked apart: SplitDated accepts 2026-02-30, which IsCalendarDate then
 * rejects.
 */
#include "scheduler/DatedTime.h"

#include "platform/Trim.h"

namespace postclock::scheduler {

namespace {

constexpr std::size_t kDateLength = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasDateShape(std::string_view s) {
  if (s.size() < kDateLength) return false;
  for (std::size_t i = 0; i < kDateLength; ++i)
    if (i == 4 || i == 7 ? s[i] != '-' : !IsDigit(s[i])) return false;
  return true;
}

// Checks nothing itself: HasDateShape must have accepted the digits before.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::size_t DateHeadLength(std::string_view line, std::size_t at) {
  // The bound comes first because substr throws when at is past the end.
  if (at > line.size() || !HasDateShape(line.substr(at))) return 0;
  std::size_t end = at + kDateLength;
  // A date alone, or one run on as in "2026-12-24T08:30", is no head.
  if (end == line.size() || line[end] != ' ') return 0;
  while (end < line.size() && line[end] == ' ') ++end;
  return end - at;
}

std::optional<DatedTime> SplitDated(std::string_view field) {
  const std::size_t head = DateHeadLength(field, 0);
  if (head == 0) return std::nullopt;
  return DatedTime{field.substr(0, kDateLength), TrimSpaces(field.substr(head))};
}

bool IsCalendarDate(std::string_view date) {
  if (!HasDateShape(date) || date.size() != kDateLength) return false;
  const int year = Number(date.substr(0, 4)), month = Number(date.substr(5, 2)), day = Number(date.substr(8, 2));
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Of the century years, 2000 passes by the 400 rule and 1900 does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace postclock::scheduler
