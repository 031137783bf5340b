#pragma once

#include <optional>
#include <string_view>

namespace postclock::scheduler {

// A time field that begins with a date, "2026-12-24 08:30:00": the line goes out once, on that
// local date, when the clock shows the time part. The date is always ISO, whatever the locale.
struct DatedTime {
  std::string_view date;  // "YYYY-MM-DD", not yet known to be a day of the calendar
  std::string_view time;  // as the clock shows it, trimmed of spaces
};

// The date and the time part of a trimmed time field that begins with four digits, "-", two
// digits, "-", two digits and a space; nullopt for any other field, which is compared whole.
std::optional<DatedTime> SplitDated(std::string_view field);

// Whether a "YYYY-MM-DD" names a day of the Gregorian calendar (not 2026-02-30).
bool IsCalendarDate(std::string_view date);

// How many bytes of a raw line, from `at`, a date and the spaces after it take; 0 when none is
// there. The scanner's filter skips them to look at the time part.
std::size_t DateHeadLength(std::string_view line, std::size_t at);

}  // namespace postclock::scheduler
