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
