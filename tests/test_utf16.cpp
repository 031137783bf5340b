#include <gtest/gtest.h>

#include <string>

#include "platform/Utf16.h"

namespace postclock::platform {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16, FromTheProgramsText) {
  const Case cases[] = {
      {"ASCII", "a b&c=d", u"a b&c=d"},
      {"two- and three-byte forms", "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
      {"beyond U+FFFF: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"a byte that is not UTF-8 is its Latin-1 character", "caf\xE9", u"caf\u00E9"},
      {"a cut sequence is Latin-1 bytes", "\xE2\x82", u"\u00E2\u0082"},
      {"NUL stays", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, BackToTheProgramsText) {
  const Case cases[] = {
      {"round trip", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"caf\u00E9 \u20AC \xD83D\xDE00"},
      {"an unpaired high surrogate",
       "a\xEF\xBF\xBD"
       "b",
       u"a\xD83D"
       "b"},
      {"an unpaired low surrogate at the end", "a\xEF\xBF\xBD", u"a\xDE00"},
      {"surrogates in the wrong order", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDE00\xD83D"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf16(c.utf16), c.utf8) << c.name;
}

}  // namespace
}  // namespace postclock::platform

namespace postclock::platform {
namespace {

// Windows' tip field: 128 units with the NUL. What is cut says so with an ellipsis, whole
// sentences (lines) first; a character outside the BMP is never split.
TEST(Utf16, WithinAFieldOfFixedSize) {
  const std::u32string clock = U"\U0001F550";  // two units
  struct Case {
    const char* what;
    std::u32string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {"empty", U"", u""},
      {"fits exactly", std::u32string(127, U'a'), std::u16string(127, u'a')},
      {"a pair that fits exactly", std::u32string(125, U'a') + clock, std::u16string(125, u'a') + u"\U0001F550"},
      {"one line too long", std::u32string(128, U'a'), std::u16string(126, u'a') + u"\u2026"},
      {"a pair at the cut is left out", std::u32string(125, U'a') + clock + U"b",
       std::u16string(125, u'a') + u"\u2026"},
      {"whole lines that fit", U"Postclock: paused\n" + std::u32string(60, U'b') + U"\n" + std::u32string(60, U'c'),
       u"Postclock: paused\n" + std::u16string(60, u'b') + u"\n\u2026"},
      {"a line end at the last unit", std::u32string(125, U'a') + U"\nbc", std::u16string(125, u'a') + u"\n\u2026"},
  };
  for (const Case& c : cases) {
    const std::u16string cut = Utf16Within(c.text, 127);
    EXPECT_EQ(cut, c.expected) << c.what;
    EXPECT_LE(cut.size(), 127u) << c.what;
  }
}

}  // namespace
}  // namespace postclock::platform
