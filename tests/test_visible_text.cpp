#include <gtest/gtest.h>

#include <string>

#include "posting/VisibleText.h"

namespace postclock::testing {
namespace {

TEST(VisibleText, ControlCharactersAreNamedAndTheRestStays) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text, \xC3\xA9t\xC3\xA9 & emoji \xF0\x9F\x98\x80",
       "plain text, \xC3\xA9t\xC3\xA9 & emoji \xF0\x9F\x98\x80"},
      {std::string("\0", 1), "<U+0000>"},
      {std::string("a\0b\0", 4), "a<U+0000>b<U+0000>"},
      {"tab\there", "tab<U+0009>here"},
      {"\x1F\x7F", "<U+001F><U+007F>"},
      {"C1 \xC2\x80 and \xC2\x9F", "C1 <U+0080> and <U+009F>"},
      // U+00A0 and U+00A9 are not controls, nor a lone C2 byte at the end.
      {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},
      {"end \xC2", "end \xC2"},
  };
  for (const auto& c : cases) EXPECT_EQ(posting::Visible(c.in), c.out) << ::testing::PrintToString(c.in);
}

}  // namespace
}  // namespace postclock::testing
