#include "scheduler/ScanPass.h"

#include <algorithm>
#include <functional>

#include "scheduler/DatedTime.h"
#include "scheduler/ScheduleLine.h"

namespace postclock::scheduler {

namespace {

// Whether the line was decided already, for the due second `due` (none: a missed second); if
// so, that decision is taken up by this line, so that an equal line further down counts as
// another post. With a clock that shows the same text twice a day, a decision half a day away
// was the other time's.
bool ClaimDecided(ScanState& scan, const ScheduleLine& fields, const DueSecond* due) {
  for (std::size_t i = 0; i < scan.decidedCount; ++i) {
    DecidedLine& d = scan.decided[i];
    if (due && due->halfDay) {
      const std::int64_t apart = due->second - d.at;
      if (apart >= ScanState::kOnceWithinSecondsHalfDay || apart <= -ScanState::kOnceWithinSecondsHalfDay) continue;
    }
    if (!d.claimed && d.time == fields.time && d.text == fields.text && d.link == fields.link) {
      d.claimed = true;
      return true;
    }
  }
  return false;
}

void NoteMissed(ScanState& scan, const ScheduleLine& fields) {
  if (scan.missedCount == scan.missed.size()) scan.missed.emplace_back();
  auto& entry = scan.missed[scan.missedCount++];
  entry.time.assign(fields.time);
  entry.text.assign(fields.text);
  entry.link.assign(fields.link);
}

void Remember(ScanState& scan, std::int64_t now, std::string_view time, std::string_view text, std::string_view link) {
  if (scan.decidedCount == scan.decided.size()) scan.decided.emplace_back();
  DecidedLine& d = scan.decided[scan.decidedCount++];
  d.at = now;
  d.time.assign(time);
  d.text.assign(text);
  d.link.assign(link);
  d.claimed = false;
}

// Whether a time is the second's clock text, or the same time named by the other season's zone:
// a line goes out at its time of day whichever season it was written in.
bool Shows(const DueSecond& d, std::string_view time) {
  return d.text == time || (!d.otherSeason.empty() && d.otherSeason == time);
}

// A line is one of a due second's posts when its time field is the second's clock text, or
// when it names the second's local date and the time part is that text.
bool DueAt(const DueSecond& d, std::string_view field, const std::optional<DatedTime>& dated) {
  if (!d.known) return false;
  if (Shows(d, field)) return true;
  return dated && d.date && Shows(d, dated->time) && d.date->Text() == dated->date;
}

// Whether the line's time was shown by a second that ran more than a minute ago and was never
// compared.
bool DueLongAgo(ScanState& scan, std::string_view field, const std::optional<DatedTime>& dated) {
  if (scan.missedTexts.empty()) return false;
  if (std::binary_search(scan.missedTexts.begin(), scan.missedTexts.end(), field, std::less<>())) return true;
  if (!dated) return false;
  scan.stamp.assign(dated->date).append(1, ' ').append(dated->time);
  return std::binary_search(scan.missedStamps.begin(), scan.missedStamps.end(), scan.stamp);
}

}  // namespace

void BeginPass(ScanState& scan, std::int64_t oldest) {
  scan.oldest = oldest;
  scan.best = -1;
  scan.missedCount = 0;
  for (std::size_t i = 0; i < scan.dueCount; ++i) scan.due[i].waiting = 0;
  for (std::size_t i = 0; i < scan.decidedCount; ++i) scan.decided[i].claimed = false;
  // Most lines are passed over from their first bytes, undecoded; only those whose time may be
  // one of the texts looked for are decoded and compared.
  scan.filter.Clear();
  for (std::size_t i = 0; i < scan.dueCount; ++i) {
    if (!scan.due[i].known) continue;
    scan.filter.Add(scan.due[i].text);
    if (!scan.due[i].otherSeason.empty()) scan.filter.Add(scan.due[i].otherSeason);
  }
  for (const auto& t : scan.missedTexts) scan.filter.Add(t);
}

void PassLine(ScanState& scan, std::string_view line) {
  const auto fields = SplitScheduleLine(line);
  // Whatever the clock shows, even nothing at all.
  if (fields.time.empty()) return;
  const auto dated = SplitDated(fields.time);
  // The earliest due second this line belongs to: with a clock set back or an hour that
  // repeats, two due seconds may share a clock text.
  std::ptrdiff_t second = -1;
  for (std::size_t i = 0; i < scan.dueCount; ++i) {
    const DueSecond& d = scan.due[i];
    if (DueAt(d, fields.time, dated) && (second < 0 || d.second < scan.due[static_cast<std::size_t>(second)].second))
      second = static_cast<std::ptrdiff_t>(i);
  }
  const bool longAgo = DueLongAgo(scan, fields.time, dated);
  if (second < 0 && !longAgo) return;
  DueSecond* due = second < 0 ? nullptr : &scan.due[static_cast<std::size_t>(second)];
  if (ClaimDecided(scan, fields, due)) return;
  if (longAgo || due->second + due->excused < scan.oldest) {
    NoteMissed(scan, fields);
    return;
  }
  ++due->waiting;
  if (scan.best < 0 || due->second < scan.due[static_cast<std::size_t>(scan.best)].second) {
    scan.best = second;
    scan.time.assign(fields.time);
    scan.text.assign(fields.text);
    scan.link.assign(fields.link);
  }
}

bool EndPass(ScanState& scan, std::int64_t now) {
  for (std::size_t i = 0; i < scan.missedCount; ++i)
    Remember(scan, now, scan.missed[i].time, scan.missed[i].text, scan.missed[i].link);
  const bool goesOut = scan.best >= 0;
  if (goesOut) {
    --scan.due[static_cast<std::size_t>(scan.best)].waiting;
    scan.textSecond = scan.due[static_cast<std::size_t>(scan.best)].second;
    Remember(scan, now, scan.time, scan.text, scan.link);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scan.dueCount; ++i) {
    DueSecond& d = scan.due[i];
    if (d.second + d.excused < scan.oldest || d.waiting <= 0) continue;
    if (kept != i) std::swap(scan.due[kept], d);
    ++kept;
  }
  scan.dueCount = kept;
  scan.best = -1;
  return goesOut;
}

void DropPass(ScanState& scan, std::size_t carried) {
  scan.dueCount = std::min(carried, scan.dueCount);
  scan.best = -1;
  scan.missedCount = 0;
}

void ForgetDecided(ScanState& scan, std::int64_t now) {
  std::size_t i = 0;
  while (i < scan.decidedCount) {
    const std::int64_t age = now - scan.decided[i].at;
    if (age > ScanState::kOnceWithinSeconds || age < -ScanState::kOnceWithinSeconds)
      std::swap(scan.decided[i], scan.decided[--scan.decidedCount]);
    else
      ++i;
  }
}

}  // namespace postclock::scheduler
