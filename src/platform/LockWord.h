#pragma once

#include <functional>
#include <vector>

namespace postclock::platform {

// What one source tells of the screen's lock: a locker's word on a bus, the X server's saver,
// whether another client holds the keyboard.
enum class LockWord { Unknown, Free, Locked };

// Whether keys must wait, asking `sources` in order: the first to say Locked settles it and
// those after it, which may cost a round trip, are not asked. A source that cannot tell says
// nothing; when none can, the screen counts as locked: what cannot be told is no place for keys.
bool AnyLocked(const std::vector<std::function<LockWord()>>& sources);

}  // namespace postclock::platform
