#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scheduler/ScanState.h"

namespace postclock::scheduler {

// One pass over the schedule decides, from the scan state and the file's lines alone, which
// line goes out and which are logged as missed. No window, clock or file is needed: the
// scanner feeds it the lines it reads, tests feed it lines of their own.
//
// The rule: a line whose time is the clock text of a due second is one of that second's posts,
// unless it was decided already (it went out or was logged within the last 12 hours: the same
// time, text and link; a second equal line is a second post). Of the posts not yet decided,
// the earliest second's goes out, the uppermost within a second; the posts of a second more
// than a minute back, and those of the older seconds in `missedTexts`, are logged as missed.

// Starts a pass: the due seconds and the missed texts of `scan` are looked for; the posts of
// seconds before `oldest` can no longer go out.
void BeginPass(ScanState& scan, std::int64_t oldest);
// The pass meets a decoded, non-empty line, in file order.
void PassLine(ScanState& scan, std::string_view line);
// The pass saw the whole file; what it decided is remembered as decided at `now`. After it,
// scan.text and scan.link hold the post that goes out, due at scan.textSecond, when the result is true, and
// scan.missed holds the first scan.missedCount lines to log. Due seconds with lines still
// waiting stay due.
bool EndPass(ScanState& scan, std::int64_t now);
// The pass did not see the whole file: nothing it found is decided, and the due seconds are
// the first `carried` ones again, those that were due before the pass's new seconds.
void DropPass(ScanState& scan, std::size_t carried);
// Forgets the decided lines that lie more than 12 hours away from `now`, either way.
void ForgetDecided(ScanState& scan, std::int64_t now);

}  // namespace postclock::scheduler
