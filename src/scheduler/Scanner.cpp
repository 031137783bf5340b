#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/ClockText.h"
#include "platform/DataPaths.h"
#include "platform/Trim.h"
#include "platform/Utf8.h"
#include "scheduler/ScanPass.h"
#include "scheduler/Scheduler.h"
#include "scheduler/ServingModel.h"

namespace postclock::scheduler {

namespace {

constexpr std::int64_t kCatchUp = ScanState::kCatchUpSeconds;

// The clock text of a real second, by the clock's own rule; made once for each second.
const ScanState::CachedText& ClockTextOf(ScanState& scan, const platform::Clock& clock, std::int64_t second) {
  constexpr auto n = static_cast<std::int64_t>(ScanState::kTextCacheSize);
  auto& slot = scan.texts[static_cast<std::size_t>(((second % n) + n) % n)];
  if (slot.second != second) {
    slot.second = second;
    const auto timeText = clock.TimeText(second);
    slot.known = timeText.has_value();
    slot.date = clock.LocalDateOf(second);
    slot.text.clear();
    slot.otherSeason.clear();
    slot.halfDay = false;
    if (slot.known) {
      slot.text = TickClockText(*timeText);
      if (const auto other = clock.OtherSeasonTimeText(second)) slot.otherSeason = TickClockText(*other);
      slot.halfDay = ShownHalfADayBefore(clock, second);
    }
  }
  return slot;
}

// The part of the last post's stretch beyond its count that lies after the second of `d`.
void Excuse(const ScanState& scan, DueSecond& d) {
  const std::int64_t overlap = scan.excuseTo - std::max(scan.excuseFrom, d.second);
  if (overlap > 0) d.excused = std::min(d.excused + overlap, ScanState::kMostExcusedSeconds);
}

// The tick after a post: what it took beyond its count is excused to the lines that waited for
// it, and to the seconds that fell due meanwhile (gathered now, by AddDue).
void ExcuseLastPost(ScanState& scan, std::int64_t current) {
  if (scan.postFrom == ScanState::kNoPost) return;
  scan.excuseFrom = scan.postFrom + ServingModel::kSecondsPerPost;
  scan.excuseTo = std::max(current, scan.excuseFrom);
  scan.postFrom = ScanState::kNoPost;
  for (std::size_t i = 0; i < scan.dueCount; ++i) Excuse(scan, scan.due[i]);
}

void AddDue(ScanState& scan, std::int64_t second, const ScanState::CachedText& text) {
  for (std::size_t i = 0; i < scan.dueCount; ++i)
    if (scan.due[i].second == second) return;
  if (scan.dueCount == scan.due.size()) return;
  DueSecond& d = scan.due[scan.dueCount++];
  d.second = second;
  d.text.assign(text.text);
  d.otherSeason.assign(text.otherSeason);
  d.known = text.known;
  d.halfDay = text.halfDay;
  d.date = text.date;
  d.waiting = 0;
  d.excused = 0;
  Excuse(scan, d);
}

// Every second up to `second` has been looked at: spans that lie wholly before it are done.
void Settle(ScanState& scan, std::int64_t second) {
  scan.compared = std::max(scan.compared, second);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scan.spanCount; ++i)
    if (scan.spans[i].to > scan.compared) scan.spans[kept++] = scan.spans[i];
  scan.spanCount = kept;
}

// The second a tick compares up to. The clock box shows this second, or the one before while
// the clock's own tick of this second has not come yet. A box that shows neither is stale (the
// two ticks came in the other order after a stall, say): the clock's own text of this second
// counts then, and the box's text only when the clock cannot tell it (a stray text, compared
// once).
struct CurrentSecond {
  std::int64_t second = 0;
  bool stray = false;
};
CurrentSecond FindCurrentSecond(ScanState& scan, const platform::Clock& clock, std::string_view shown) {
  const std::int64_t now = clock.NowMs() / 1000;
  for (std::int64_t s = now; s >= now - 1; --s) {
    const auto& t = ClockTextOf(scan, clock, s);
    if (t.known && t.text == shown) return {s, false};
  }
  return {now, !ClockTextOf(scan, clock, now).known};
}

// The clock texts of seconds in [lo, hi] that are past the catch-up, with their dates: their
// lines are logged as missed.
void GatherMissed(ScanState& scan, const platform::Clock& clock, std::int64_t lo, std::int64_t hi) {
  for (std::int64_t s = lo; s <= hi; ++s)
    if (auto t = clock.TimeText(s)) {
      scan.missedTexts.push_back(TickClockText(*t));
      if (const auto date = clock.LocalDateOf(s))
        scan.missedStamps.push_back(std::string(date->Text()) + ' ' + scan.missedTexts.back());
      if (auto other = clock.OtherSeasonTimeText(s)) scan.missedTexts.push_back(TickClockText(*other));
    }
}

// The seconds in [lo, hi] that may still go out.
void GatherDue(ScanState& scan, const platform::Clock& clock, CurrentSecond current, std::string_view shown,
               std::int64_t lo, std::int64_t hi) {
  for (std::int64_t s = lo; s <= hi; ++s) {
    if (s == current.second && current.stray) {
      if (scan.hasStray && shown == scan.strayText) continue;
      ScanState::CachedText stray;
      stray.known = true;
      stray.text.assign(shown);
      stray.date = ClockTextOf(scan, clock, s).date;
      AddDue(scan, s, stray);
    } else {
      AddDue(scan, s, ClockTextOf(scan, clock, s));
    }
  }
}

// Adds the seconds compared for the first time: those of the spans the scheduler ran in since
// the last one compared. Those of the last minute may still go out; older ones, up to a day
// back, had their chance and their lines are logged as missed. False when no second is due or
// missed: the file need not be read.
bool GatherSeconds(ScanState& scan, const platform::Clock& clock, CurrentSecond current, std::string_view shown) {
  // The system clock was set back: what ran before is in the future now, start afresh. What
  // went out before is still known by its lines.
  if (current.second < scan.compared - kCatchUp) {
    scan.compared = current.second - 1;
    const bool running = scan.Running();
    scan.spanCount = 0;
    if (running) scan.spans[scan.spanCount++] = RunSpan{current.second, RunSpan::kOpen};
  }
  const std::int64_t oldest = current.second - kCatchUp;
  scan.missedTexts.clear();
  scan.missedStamps.clear();
  for (std::size_t k = 0; k < scan.spanCount; ++k) {
    const auto& span = scan.spans[k];
    const std::int64_t lo = std::max(span.from, scan.compared + 1);
    const std::int64_t hi = std::min(span.to, current.second);
    GatherMissed(scan, clock, std::max(lo, current.second - ScanState::kMissedReachSeconds), std::min(hi, oldest - 1));
    GatherDue(scan, clock, current, shown, std::max(lo, oldest), hi);
  }
  std::sort(scan.missedTexts.begin(), scan.missedTexts.end());
  scan.missedTexts.erase(std::unique(scan.missedTexts.begin(), scan.missedTexts.end()), scan.missedTexts.end());
  std::sort(scan.missedStamps.begin(), scan.missedStamps.end());
  if (scan.dueCount > 0 || !scan.missedTexts.empty()) return true;
  Settle(scan, current.second);
  return false;
}

// How a pass over the schedule ended.
enum class PassRead {
  Whole,     // every line was seen, and the file did not change meanwhile
  Unopened,  // the file is missing, or cannot be opened
  CutShort,  // a line could not be read
  Changed,   // the file was saved (or replaced) while the pass read it
};

PassRead ReadSchedule(ScanState& scan, platform::TextFiles& files) {
  const auto before = files.StampOf(scan.schedulePath);
  if (!files.OpenInput(scan.schedulePath)) return PassRead::Unopened;
  auto visit = [&](std::string_view bytes) {
    if (bytes.empty() || !scan.filter.MayMatch(bytes)) return true;
    // A line of UTF-8, as nearly every line is, is its own text: no copy, and no buffer to grow
    // the first time the filter lets a line through.
    if (platform::IsUtf8(bytes)) {
      PassLine(scan, bytes);
      return true;
    }
    scan.line.clear();
    files.AppendDecoded(scan.line, bytes);
    PassLine(scan, scan.line);
    return true;
  };
  // Handed on by reference: a std::function holding the lambda itself would allocate each pass.
  PassRead read = PassRead::Whole;
  if (!files.ReadRawLines(std::ref(visit))) {
    for (;;) {
      const auto atEnd = files.AtEnd();
      if (!atEnd) read = PassRead::CutShort;
      if (!atEnd || *atEnd) break;
      // A line that cannot be read ends the pass rather than being tried again and again.
      if (!files.ReadLine(scan.line)) {
        read = PassRead::CutShort;
        break;
      }
      if (!scan.line.empty()) PassLine(scan, scan.line);
    }
  }
  files.CloseAll();
  if (read == PassRead::Whole && files.StampOf(scan.schedulePath) != before) read = PassRead::Changed;
  return read;
}

// A pass that did not see the whole file decides nothing: a line it did not reach may be due
// earlier, or still waiting. The new seconds are compared again at the next tick, as long as
// they could still go out; what lies further back cannot be read, so nothing of it can be
// logged either. Every way a pass can fall short comes through here.
void SetPassAside(ScanState& scan, [[maybe_unused]] PassRead read, std::size_t carried, std::int64_t oldest) {
  DropPass(scan, carried);
  Settle(scan, oldest - 1);
}

}  // namespace

// Each tick reads the schedule from the top and compares every line with the clock text of
// each due second: the seconds the scheduler ran since the last one compared (up to a minute
// back, so that a post due during a submission, a pause or a late tick still goes out) and
// earlier seconds whose lines are still waiting. Seconds are counted in real time; only their
// clock texts repeat or skip when summer time begins or ends.
void Scheduler::OnScanTick() {
  WatchSchedule();
  // Log lines that could not be written before get another chance at every tick.
  logs_.Flush();

  // A start pressed during a submission switched this timer on: the post being submitted goes
  // on, and what falls due meanwhile waits for the sequence to end.
  if (postUnderWay && postUnderWay()) return;

  auto& files = desktop_.files;
  files.CloseAll();

  const platform::Clock& clock = desktop_.clock;
  const std::int64_t now = clock.NowMs() / 1000;
  const std::string_view shown = TrimSpaces(shownClockText ? shownClockText() : std::string_view());
  const CurrentSecond current = FindCurrentSecond(scan, clock, shown);
  const std::int64_t oldest = current.second - kCatchUp;
  const std::size_t carried = scan.dueCount;
  ExcuseLastPost(scan, current.second);
  ForgetDecided(scan, now);
  if (!GatherSeconds(scan, clock, current, shown)) return;

  if (scan.schedulePath.empty()) scan.schedulePath = SchedulePath();
  BeginPass(scan, oldest);
  const PassRead read = ReadSchedule(scan, files);
  // A file saved during the read is read again at the next tick; one that cannot be read is said.
  if (read == PassRead::Unopened || read == PassRead::CutShort) ScheduleNotRead(files.LastError());
  if (read != PassRead::Whole) {
    SetPassAside(scan, read, carried, oldest);
    return;
  }
  ScheduleRead();

  scan.hasStray = current.stray;
  scan.strayText.assign(current.stray ? shown : std::string_view());
  Settle(scan, current.second);
  const bool goesOut = EndPass(scan, now);

  for (std::size_t i = 0; i < scan.missedCount; ++i)
    logs_.LogUnsent(posting::Outcome::Missed, {}, scan.missed[i].text, scan.missed[i].link);

  if (!goesOut) return;
  ScanTimer.SetEnabled(false);
  post_.text.assign(scan.text);
  post_.link.assign(scan.link);
  post_.dueSecond = scan.textSecond;
  scan.postFrom = current.second;
  if (onDue) onDue(post_);
  // A rejected post does not stop the scheduler while the display shows Running.
  if (running_ && !(postUnderWay && postUnderWay())) ScanTimer.SetEnabled(true);
}

}  // namespace postclock::scheduler
