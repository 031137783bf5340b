#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/LockWord.h"

// The lock's answer from its sources, in the order a desktop asks them: the lockers' word on
// the buses, then the X server's saver, then whether another client holds the keyboard.
namespace postclock::testing {
namespace {

using platform::LockWord;
constexpr LockWord U = LockWord::Unknown, F = LockWord::Free, L = LockWord::Locked;

struct Case {
  const char* what;
  std::vector<LockWord> words;
  bool locked;
  std::size_t asked;  // the sources asked, from the first
};

TEST(LockWord, SourcesAskedInOrderUntilOneSaysLocked) {
  const Case cases[] = {
      {"a bare X session, nothing held", {U, U, U, F, F}, false, 5},
      {"a locker that announces nothing, holding the keyboard", {U, U, U, F, L}, true, 5},
      {"the desktop's saver on the bus: the X server is not asked", {L, U, U, F, F}, true, 1},
      {"logind's hint alone", {U, U, L, F, F}, true, 3},
      {"the bus says free, yet a client holds the keyboard", {F, F, F, F, L}, true, 5},
      {"the saver on at the X server", {F, U, U, L, F}, true, 4},
      {"the bus says free, the X server cannot tell", {F, U, U, U, U}, false, 5},
      {"nothing can tell", {U, U, U, U, U}, true, 5},
      {"no source at all", {}, true, 0},
  };
  for (const Case& c : cases) {
    std::size_t asked = 0;
    std::vector<std::function<LockWord()>> sources;
    for (std::size_t i = 0; i < c.words.size(); ++i)
      sources.emplace_back([&c, &asked, i] {
        EXPECT_EQ(asked, i) << c.what << ": asked out of order";
        ++asked;
        return c.words[i];
      });
    EXPECT_EQ(platform::AnyLocked(sources), c.locked) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

}  // namespace
}  // namespace postclock::testing
