/*
 * Checks a quick test that rules out schedule lines whose time field equals none of a set of added
 * texts. Fixed cases pin down which lines are ruled out and when the filter gives up and answers
 * maybe to everything. A random run then holds it against SplitScheduleLine, whose time field is
 * the reference.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Trim.h"
#include "scheduler/ScheduleLine.h"
#include "scheduler/TimeFieldFilter.h"

namespace postclock::testing {
namespace {

using scheduler::TimeFieldFilter;

TEST(TimeFieldFilter, PassesOverLinesWhoseTimeIsNoneOfTheTexts) {
  TimeFieldFilter f;
  ASSERT_TRUE(f.Add("12:00:01"));
  ASSERT_TRUE(f.Add("12:00:02"));
  ASSERT_TRUE(f.Add("9:05:00 PM"));
  struct Case {
    const char* line;
    bool maybe;
  };
  // Spaces around the time are ignored but a tab counts as part of it, so a tab on either side
  // makes the field differ from every text.
  const Case cases[] = {
      {"12:00:01---text---link", true},
      {"   12:00:02   ---   text", true},
      {"12:00:01", true},
      {"12:00:01   ", true},
      {"9:05:00 PM---x", true},
      {"12:00:03---text", false},
      {"12:00:0---text", false},
      {"\t12:00:01---text", false},
      {"12:00:01\t---text", false},
      {"12:00:011---text", false},
      {"", false},
      {"      ", false},
      {"---12:00:01", false},
  };
  for (const auto& c : cases) EXPECT_EQ(f.MayMatch(c.line), c.maybe) << "'" << c.line << "'";
}

TEST(TimeFieldFilter, TextsItCannotStandForMakeEveryLineAMaybe) {
  // Each text needs a fresh filter, since one refused text leaves it answering maybe for good.
  for (const char* text : {"12\xC3\xA9", "", "a---b", " 12:00"}) {
    TimeFieldFilter f;
    EXPECT_FALSE(f.Add(text)) << text;
    EXPECT_TRUE(f.MayMatch("anything---at all")) << text;
  }
  TimeFieldFilter none;
  EXPECT_TRUE(none.Empty());
  EXPECT_FALSE(none.MayMatch("12:00:01"));
  TimeFieldFilter lengths;  // more lengths than it keeps apart
  // The lengths run from 1 to 5, and "x" equals no text, so a maybe can only mean the filter gave
  // up.
  for (const char* text : {"1", "12", "123", "1234", "12345"}) lengths.Add(text);
  EXPECT_TRUE(lengths.MayMatch("x"));
}

// Never a "no" for a line whose time field is one of the texts, on lines built from the
// pieces that trip a splitter: spaces (no-break ones too), hyphens, separators, tabs and bytes
// past 0x7F.
TEST(TimeFieldFilter, NeverPassesOverAMatchingLine) {
  const std::vector<std::string> texts{"12:00:01", "12:00:0-", "1-", "9:5"};
  TimeFieldFilter f;
  for (const auto& t : texts) ASSERT_TRUE(f.Add(t));
  const std::vector<std::string> pieces{" ",       "-", "---", "\t", "\xC3\xA9", "\xE9",         "12:00:01",
                                        "12:00:0", "1", "9:5", "x",  "\xC2\xA0", "\xE2\x80\xAF", "\xE3\x80\x80"};
  // The fixed seed makes a failing line come up again on the next run.
  std::mt19937 rng(7);
  int matching = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string line;
    // 0 to 6 pieces, so the empty line is tried too.
    const int n = static_cast<int>(rng() % 7);
    for (int k = 0; k < n; ++k) line += pieces[rng() % pieces.size()];
    const auto time = scheduler::SplitScheduleLine(line).time;
    bool matches = false;
    for (const auto& t : texts) matches = matches || time == t;
    matching += matches;
    // Only a wrong no is an error; a maybe for a line that does not match is allowed and goes
    // unchecked.
    if (matches) {
      ASSERT_TRUE(f.MayMatch(line)) << "'" << line << "'";
    }
  }
  // Without enough matching lines the loop would pass having asserted almost nothing.
  EXPECT_GT(matching, 1000) << "the lines should hit the texts often";
}

}  // namespace
}  // namespace postclock::testing
