#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "scheduler/TimeFieldFilter.h"

namespace postclock::scheduler {

// A second whose schedule lines a tick compares: one not compared before, or one compared
// earlier whose matching lines have not all gone out yet.
struct DueSecond {
  std::int64_t second = 0;  // real time, seconds since the epoch
  std::string text;         // its clock text
  std::string otherSeason;  // the same time named by the other season's zone; empty if none
  bool known = false;       // false when the clock could not give the text: no line matches
  bool halfDay = false;     // the clock showed the same text half a day before
  int waiting = 0;          // its lines not yet decided, met so far by the current pass
  // Its local date, which a dated line must name; none when the clock could not give it.
  std::optional<platform::LocalDate> date;
  // Seconds since it that the posts ahead of its lines took beyond what they count
  // (ServingModel): they do not make its lines late.
  std::int64_t excused = 0;
};

// A line that went out or was logged: known by what it is, so that an edit of the file that
// moves, adds or deletes lines does not make it go out again, nor pass over another line.
struct DecidedLine {
  std::int64_t at = 0;  // the real second it was decided
  std::string time, text, link;
  bool claimed = false;  // a line of the current pass was found to be this one
};

// A stretch of real seconds during which the scheduler ran, inclusive; `to` is kOpen while it
// still runs.
struct RunSpan {
  static constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();
  std::int64_t from = 0;
  std::int64_t to = kOpen;
};

// What the scanner remembers from one tick to the next.
struct ScanState {
  // How far back a tick reaches for seconds it has not seen, and how long a due line may
  // wait for its turn before it is logged as missed, not counting what is excused to it.
  static constexpr std::int64_t kCatchUpSeconds = 60;
  // What may be excused to a line: the posts that fit ahead of it in its minute (six at most)
  // with the longest waits of their sequences (25 s each beyond what they count) stay within
  // it; only a stall of the computer during posts reaches it.
  static constexpr std::int64_t kMostExcusedSeconds = 3 * kCatchUpSeconds;
  // Seconds further back than this that were never compared are not looked at: their lines
  // were due more than a day ago, and the same clock texts have come round again since.
  static constexpr std::int64_t kMissedReachSeconds = 24 * 60 * 60;
  // The seconds still waiting from the last tick plus the new ones of this tick: all within
  // the catch-up and what may be excused.
  static constexpr std::size_t kMaxDue = kCatchUpSeconds + kMostExcusedSeconds + 2;
  static constexpr std::size_t kTextCacheSize = 64;
  static constexpr std::size_t kMaxSpans = 8;
  // A line goes out at most once for the same clock text within this time, whatever the
  // system clock does meanwhile (set back, or the hour that repeats when summer time ends).
  static constexpr std::int64_t kOnceWithinSeconds = 12 * 60 * 60;
  // With a clock that shows each text twice a day, both times are due: the guard then keeps only
  // to the hour that summer time repeats (or a clock set back by a few hours).
  static constexpr std::int64_t kOnceWithinSecondsHalfDay = 6 * 60 * 60;

  // The last real second whose lines have been looked at; seconds after it that lie in a
  // span are compared at the next tick, whatever the display shows by then.
  std::int64_t compared = std::numeric_limits<std::int64_t>::min() / 2;
  std::array<RunSpan, kMaxSpans> spans;
  std::size_t spanCount = 0;

  std::array<DueSecond, kMaxDue> due;
  std::size_t dueCount = 0;

  // The clock texts of the recent seconds, each made once, by second modulo the size.
  struct CachedText {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    bool known = false;
    bool halfDay = false;
    std::string text, otherSeason;
    std::optional<platform::LocalDate> date;
  };
  std::array<CachedText, kTextCacheSize> texts;

  // A clock box text that no second of the last minute gives (the clock failed and the box kept
  // an old text, say): compared once, and not again while the box keeps it.
  bool hasStray = false;
  std::string strayText;

  // The lines decided within the last kOnceWithinSeconds; the first `decidedCount` are live,
  // the rest keep their capacity for later ones.
  std::vector<DecidedLine> decided;
  std::size_t decidedCount = 0;

  // Reused by every tick, so that a pass allocates nothing per line.
  std::string schedulePath, line, text, link, time;
  // The due second of the line in text and link.
  std::int64_t textSecond = 0;
  struct MissedLine {
    std::string time, text, link;
  };
  std::vector<MissedLine> missed;
  std::size_t missedCount = 0;
  // The pass under way: the due second whose line goes out (-1: none yet), and the oldest
  // second whose lines may still go out.
  std::ptrdiff_t best = -1;
  std::int64_t oldest = 0;
  // The second of the tick that handed on the last post while it is under way, kNoPost when
  // none is; and the stretch of real seconds that post took beyond what it counts.
  static constexpr std::int64_t kNoPost = std::numeric_limits<std::int64_t>::min();
  std::int64_t postFrom = kNoPost;
  std::int64_t excuseFrom = 0, excuseTo = 0;
  // The clock texts of seconds that ran but were never compared and are now more than a
  // minute back, sorted; filled only by a tick that finds such seconds.
  std::vector<std::string> missedTexts;
  // The same seconds as "YYYY-MM-DD TEXT", for dated lines, sorted; `stamp` is where a pass
  // writes a dated line's own, reused.
  std::vector<std::string> missedStamps;
  std::string stamp;
  // The texts a pass looks for, to pass over the other lines from their first bytes.
  TimeFieldFilter filter;

  bool Running() const { return spanCount > 0 && spans[spanCount - 1].to == RunSpan::kOpen; }

  // Start: seconds are compared from `second` on, and never one a second time.
  void Begin(std::int64_t second) {
    if (Running()) return;
    if (spanCount == kMaxSpans) {
      // Many pauses within one submission: the oldest gap is given up, so a second of it may
      // be compared although the display showed Paused then.
      spans[1].from = spans[0].from;
      for (std::size_t i = 1; i < spanCount; ++i) spans[i - 1] = spans[i];
      --spanCount;
    }
    spans[spanCount++] = RunSpan{std::max(second, compared + 1), RunSpan::kOpen};
  }
  // Pause at `second`: the seconds from then until the next start are neither compared nor
  // logged; those that ran before it are still compared at the next tick.
  void Halt(std::int64_t second) {
    if (!Running()) return;
    RunSpan& open = spans[spanCount - 1];
    open.to = second;
    if (open.to < open.from) --spanCount;
  }
};

}  // namespace postclock::scheduler
