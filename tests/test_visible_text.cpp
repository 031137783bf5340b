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

// For the schedule check: what shows as nothing or as a plain space is named too, so that a
// time that looks right on screen shows why it never matches.
TEST(VisibleText, ShowInvisibleNamesWhatCannotBeSeen) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"09:05:07 AM", "09:05:07 AM"},
      {"09:05:07\xC2\xA0"
       "AM",
       "09:05:07<U+00A0>AM"},
      {"09:05:07\xE2\x80\xAF"
       "AM",
       "09:05:07<U+202F>AM"},
      {"\xE3\x80\x80"
       "x",
       "<U+3000>x"},
      {"a\xE2\x80\x8B"
       "b\xE2\x80\x8D"
       "c\xE2\x80\x8F",
       "a<U+200B>b<U+200D>c<U+200F>"},
      {"\xEF\xBB\xBF"
       "1",
       "<U+FEFF>1"},
      {"soft\xC2\xAD"
       "hyphen",
       "soft<U+00AD>hyphen"},
      {"tag \xF3\xA0\x80\x81", "tag <U+E0001>"},
      {"tab\there \x01", "tab<U+0009>here <U+0001>"},
      {"C1 \xC2\x85", "C1 <U+0085>"},
      // Visible letters stay, accents and symbols of every width included.
      {"caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(posting::ShowInvisible(c.in), c.out) << ::testing::PrintToString(c.in);
}

}  // namespace
}  // namespace postclock::testing
