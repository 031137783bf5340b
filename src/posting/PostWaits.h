#pragma once

#include <cstdint>

namespace postclock::posting {

// The waits of one post's sequence, which the serving model counts too. A browser started by
// the open shows its window after some seconds and its page after more: the keys wait at least
// kEarliestKeysMs and give up at kGiveUpMs; the page then has kCloseAfterMs to show that it was
// submitted before Ctrl+W goes.
inline constexpr std::int64_t kEarliestKeysMs = 5000;
inline constexpr std::int64_t kGiveUpMs = 30000;
inline constexpr std::int64_t kCloseAfterMs = 5000;

}  // namespace postclock::posting
