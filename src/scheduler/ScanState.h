#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace postclock::scheduler {

// A second whose schedule lines a tick compares: one not compared before, or one compared
// earlier whose matching lines have not all gone out yet.
struct DueSecond {
  std::int64_t second = 0;  // real time, seconds since the epoch
  std::string text;         // its clock text
  bool known = false;       // false when the clock could not give the text: no line matches
  int served = 0;           // its matching lines already dispatched, counted from the top
  int matches = 0;          // its matching lines met so far by the current pass
};

// What the scanner remembers from one tick to the next.
struct ScanState {
  // How far back a tick reaches for seconds it has not seen, and how long a due line may
  // wait for its turn before it is logged as missed.
  static constexpr std::int64_t kCatchUpSeconds = 60;
  // The seconds still waiting from the last tick plus the new ones of this tick.
  static constexpr std::size_t kMaxDue = 2 * (kCatchUpSeconds + 1);
  static constexpr std::size_t kTextCacheSize = 64;

  // Whether the display showed Running at the last tick or start; only then does a tick reach
  // back to the seconds after `compared`, the last real second whose clock text was compared.
  bool following = false;
  std::int64_t compared = 0;

  std::array<DueSecond, kMaxDue> due;
  std::size_t dueCount = 0;

  // The clock texts of the recent seconds, each made once, by second modulo the size.
  struct CachedText {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    bool known = false;
    std::string text;
  };
  std::array<CachedText, kTextCacheSize> texts;

  // A clock box text that no second of the last minute gives (the clock failed and the box kept
  // an old text, say): compared once, and not again while the box keeps it.
  bool hasStray = false;
  std::string strayText;

  // Reused by every tick, so that a pass allocates nothing per line.
  std::string schedulePath, line, text, link;
  std::vector<std::pair<std::string, std::string>> missed;
  std::size_t missedCount = 0;

  // Start: seconds are compared from `second` on, none before it.
  void Begin(std::int64_t second) {
    following = true;
    compared = second - 1;
  }
  // Pause: the seconds from now until the next start are neither compared nor logged. Lines
  // already waiting keep waiting, to go out or be logged after the next start.
  void Halt() { following = false; }
};

}  // namespace postclock::scheduler
