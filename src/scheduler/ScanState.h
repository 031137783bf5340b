#pragma once

namespace postclock::scheduler {

// What the scanner remembers from one tick to the next.
struct ScanState {};

}  // namespace postclock::scheduler
