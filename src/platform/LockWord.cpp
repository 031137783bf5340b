/*
 * Boils the words of several lock sources down to one yes or no; an empty list counts as locked.
 */
#include "platform/LockWord.h"

namespace postclock::platform {

bool AnyLocked(const std::vector<std::function<LockWord()>>& sources) {
  bool told = false;
  for (const auto& source : sources) {
    const LockWord word = source();
    if (word == LockWord::Locked) return true;
    told = told || word == LockWord::Free;
  }
  return !told;
}

}  // namespace postclock::platform
