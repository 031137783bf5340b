#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/ClockText.h"
#include "app/DataPaths.h"
#include "app/Form1.h"
#include "app/Trim.h"
#include "platform/Utf8.h"
#include "posting/ErrorLog.h"
#include "posting/History.h"
#include "scheduler/ScheduleAccess.h"
#include "scheduler/ScheduleLine.h"

namespace postclock {

namespace {

using scheduler::DueSecond;
using scheduler::ScanState;

constexpr std::int64_t kCatchUp = ScanState::kCatchUpSeconds;

// The clock text of a real second, by the clock's own rule; made once for each second.
const ScanState::CachedText& ClockTextOf(ScanState& scan, const platform::Clock& clock, std::int64_t second) {
  constexpr auto n = static_cast<std::int64_t>(ScanState::kTextCacheSize);
  auto& slot = scan.texts[static_cast<std::size_t>(((second % n) + n) % n)];
  if (slot.second != second) {
    slot.second = second;
    const auto timeText = clock.TimeText(second);
    slot.known = timeText.has_value();
    if (slot.known)
      slot.text = TickClockText(*timeText);
    else
      slot.text.clear();
  }
  return slot;
}

void AddDue(ScanState& scan, std::int64_t second, std::string_view text, bool known) {
  for (std::size_t i = 0; i < scan.dueCount; ++i)
    if (scan.due[i].second == second) return;
  if (scan.dueCount == scan.due.size()) return;
  DueSecond& d = scan.due[scan.dueCount++];
  d.second = second;
  d.text.assign(text);
  d.known = known;
  d.served = 0;
  d.matches = 0;
}

void RecordMissed(ScanState& scan, std::string_view text, std::string_view link) {
  if (scan.missedCount == scan.missed.size()) scan.missed.emplace_back();
  auto& entry = scan.missed[scan.missedCount++];
  entry.first.assign(text);
  entry.second.assign(link);
}

// Every second up to `second` has been looked at: spans that lie wholly before it are done.
void Settle(ScanState& scan, std::int64_t second) {
  scan.compared = std::max(scan.compared, second);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scan.spanCount; ++i)
    if (scan.spans[i].to > scan.compared) scan.spans[kept++] = scan.spans[i];
  scan.spanCount = kept;
}

}  // namespace

// Each tick reads the schedule from the top and compares every line with the clock text of
// each due second: the seconds the scheduler ran since the last one compared (up to a minute
// back, so that a post due during a submission, a pause or a late tick still goes out) and
// earlier seconds whose lines are still waiting. Seconds are counted in real time; only their clock texts repeat or skip
// when summer time begins or ends.
void Form1::Timer1_Timer() {
  WatchSchedule();
  // Log lines that could not be written before get another chance at every tick.
  posting::FlushErrorLog(*this);
  posting::FlushLog(*this, posting::HistoryLogOf(*this));

  // A start pressed during a submission switched this timer on: the post being submitted keeps
  // its boxes, and what falls due meanwhile waits for the sequence to end.
  if (Chiudi.Enabled() || Fine.Enabled()) return;

  Text1.SetText({});
  Text2.SetText({});
  auto& files = desktop.files;
  files.CloseAll();

  ScanState& scan = Scan;
  const platform::Clock& clock = desktop.clock;
  const std::int64_t now = clock.NowMs() / 1000;
  const std::string_view shown = TrimSpaces(Text3.Text());

  // The second the clock box shows: usually this one or the one before, further back after a
  // busy spell that delayed the clock's tick.
  std::int64_t current = now;
  bool stray = true;
  for (std::int64_t s = now; s >= now - kCatchUp; --s) {
    const auto& t = ClockTextOf(scan, clock, s);
    if (t.known && t.text == shown) {
      current = s;
      stray = false;
      break;
    }
  }

  // The system clock was set back: what ran before is in the future now, start afresh.
  if (current < scan.compared - kCatchUp) {
    scan.compared = current - 1;
    const bool running = scan.Running();
    scan.spanCount = 0;
    if (running) scan.spans[scan.spanCount++] = scheduler::RunSpan{current, scheduler::RunSpan::kOpen};
  }

  // The seconds compared for the first time: those of the spans the scheduler ran in since the
  // last one compared. Those of the last minute may still go out; older ones, up to a day back,
  // had their chance and their lines are logged as missed.
  const std::int64_t oldest = current - kCatchUp;
  const std::size_t carried = scan.dueCount;
  scan.missedTexts.clear();
  for (std::size_t k = 0; k < scan.spanCount; ++k) {
    const auto& span = scan.spans[k];
    const std::int64_t lo = std::max(span.from, scan.compared + 1);
    const std::int64_t hi = std::min(span.to, current);
    for (std::int64_t s = std::max(lo, current - ScanState::kMissedReachSeconds); s <= std::min(hi, oldest - 1); ++s)
      if (auto t = clock.TimeText(s)) scan.missedTexts.push_back(TickClockText(*t));
    for (std::int64_t s = std::max(lo, oldest); s <= hi; ++s) {
      if (s == current && stray) {
        if (scan.hasStray && shown == scan.strayText) continue;
        AddDue(scan, s, shown, true);
      } else {
        const auto& t = ClockTextOf(scan, clock, s);
        AddDue(scan, s, t.text, t.known);
      }
    }
  }
  std::sort(scan.missedTexts.begin(), scan.missedTexts.end());
  scan.missedTexts.erase(std::unique(scan.missedTexts.begin(), scan.missedTexts.end()), scan.missedTexts.end());

  if (scan.dueCount == 0 && scan.missedTexts.empty()) {
    Settle(scan, current);
    return;
  }

  // One pass over the file. Of the matching lines, the earliest second's goes out, the
  // uppermost within a second; a second more than a minute back has its waiting lines logged.
  if (scan.schedulePath.empty()) scan.schedulePath = DataPath(desktop.window, kScheduleFile);
  scan.missedCount = 0;
  std::ptrdiff_t best = -1;
  const auto consider = [&](std::string_view line) {
    const auto fields = scheduler::SplitScheduleLine(line);
    if (!scan.missedTexts.empty() &&
        std::binary_search(scan.missedTexts.begin(), scan.missedTexts.end(), fields.time, std::less<>()))
      RecordMissed(scan, fields.text, fields.link);
    for (std::size_t i = 0; i < scan.dueCount; ++i) {
      DueSecond& d = scan.due[i];
      if (!d.known || d.text != fields.time) continue;
      if (d.matches++ < d.served) continue;
      if (d.second < oldest) {
        RecordMissed(scan, fields.text, fields.link);
      } else if (best < 0 || d.second < scan.due[static_cast<std::size_t>(best)].second) {
        best = static_cast<std::ptrdiff_t>(i);
        scan.text.assign(fields.text);
        scan.link.assign(fields.link);
      }
    }
  };
  // Most lines are passed over from their first bytes, undecoded; only those whose time may be
  // one of the texts looked for are decoded and compared.
  scan.filter.Clear();
  for (std::size_t i = 0; i < scan.dueCount; ++i)
    if (scan.due[i].known) scan.filter.Add(scan.due[i].text);
  for (const auto& t : scan.missedTexts) scan.filter.Add(t);
  bool whole = files.OpenInput(scan.schedulePath);
  auto visit = [&](std::string_view bytes) {
    if (bytes.empty() || !scan.filter.MayMatch(bytes)) return true;
    scan.line.clear();
    files.AppendDecoded(scan.line, bytes);
    consider(scan.line);
    return true;
  };
  // Handed on by reference: a std::function holding the lambda itself would allocate each pass.
  const bool raw = whole && files.ReadRawLines(std::ref(visit));
  while (whole && !raw) {
    const auto atEnd = files.AtEnd();
    if (!atEnd) whole = false;
    if (!atEnd || *atEnd) break;
    // A line that cannot be read ends the pass rather than being tried again and again.
    if (!files.ReadLine(scan.line)) {
      whole = false;
      break;
    }
    if (!scan.line.empty()) consider(scan.line);
  }
  files.CloseAll();

  if (!whole) {
    scheduler::ScheduleNotRead(*this, files.LastError());
    // A pass that did not see the whole file decides nothing: a line it did not reach may be
    // due earlier, or still waiting. The new seconds are compared again at the next tick, as
    // long as they could still go out; what lies further back cannot be read, so nothing of
    // it can be logged either.
    scan.dueCount = carried;
    for (std::size_t i = 0; i < scan.dueCount; ++i) scan.due[i].matches = 0;
    Settle(scan, oldest - 1);
    return;
  }

  scheduler::ScheduleRead(*this);
  scan.hasStray = stray;
  scan.strayText.assign(stray ? shown : std::string_view());
  Settle(scan, current);

  std::size_t kept = 0;
  for (std::size_t i = 0; i < scan.dueCount; ++i) {
    DueSecond& d = scan.due[i];
    if (static_cast<std::ptrdiff_t>(i) == best) ++d.served;
    const bool waiting = d.second >= oldest && d.matches > d.served;
    d.matches = 0;
    if (!waiting) continue;
    if (kept != i) std::swap(scan.due[kept], d);
    ++kept;
  }
  scan.dueCount = kept;

  for (std::size_t i = 0; i < scan.missedCount; ++i)
    posting::LogUnsent(*this, posting::Outcome::Missed, {}, scan.missed[i].first, scan.missed[i].second);

  if (best < 0) return;
  Timer1.SetEnabled(false);
  Text1.SetText(scan.text);
  Text2.SetText(scan.link);
  Command1_Click();
  // A rejected post does not stop the scheduler while the display shows Running.
  if (Kitt.Enabled() && !Chiudi.Enabled()) Timer1.SetEnabled(true);
}

}  // namespace postclock
