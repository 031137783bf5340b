// Texts as users type them: a TAB inside a post, spaces they cannot tell from a plain one, a line
// saved by a Windows editor, a time field left empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

using TextAsTyped = SchedulerFixture;

// The address's text goes out percent-encoded; the logs write the TAB so that their columns hold.
TEST_F(TextAsTyped, ATabInsideTheTextGoesOutAsPercent09) {
  BootAndStart(Lines({"12:00:02 --- a\tb --- http://l"}));
  RunUntil(15000);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"a%09b"});
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:12\tsent\ta<U+0009>b\thttp://l\r\n");
}

struct SpaceCase {
  const char* name;
  std::string line;
  friend void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }
};

class SpacesUsersCannotSee : public SchedulerFixture, public ::testing::WithParamInterface<SpaceCase> {};

// Each is trimmed as a plain space is: the line matches, and nothing of it reaches the address.
TEST_P(SpacesUsersCannotSee, AreTrimmedAroundEachField) {
  BootAndStart(Lines({GetParam().line}));
  RunUntil(3000);
  ASSERT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(sim->opened[0].target, std::string(kUrl1) + "http%3A%2F%2Fl&text=Hi" + kUrl2 + "http%3A%2F%2Fl");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpacesUsersCannotSee,
    ::testing::Values(SpaceCase{"no-break before the link", "12:00:02 --- Hi ---\xC2\xA0http://l"},
                      SpaceCase{"no-break before the time",
                                "\xC2\xA0"
                                "12:00:02 --- Hi --- http://l"},
                      SpaceCase{"narrow no-break after the time", "12:00:02\xE2\x80\xAF--- Hi --- http://l"},
                      SpaceCase{"ideographic around the text", "12:00:02 ---\xE3\x80\x80Hi\xE3\x80\x80--- http://l"},
                      SpaceCase{"several of them mixed", "12:00:02 --- Hi --- \xC2\xA0 \xE3\x80\x80http://l \xC2\xA0"},
                      // As a Windows editor saves a no-break space: the line is read as Windows-1252.
                      SpaceCase{"a Windows-1252 no-break space", "12:00:02\xA0--- Hi --- http://l"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Curly quotes and dashes as a Windows editor saves them go out as those characters.
TEST_F(TextAsTyped, AWindows1252LineGoesOutWithItsQuotes) {
  BootAndStart(Lines({"12:00:02 --- \x93Hi\x94 \x96 it\x92s \x80 5 --- http://l"}));
  RunUntil(3000);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"%E2%80%9CHi%E2%80%9D%20%E2%80%93%20it%E2%80%99s%20%E2%82%AC%205"});
  EXPECT_EQ(ErrorLog(), "");
}

// Neither a line of spaces nor one without a time goes out, whatever the clock shows: not when
// it shows a time, and not while it shows nothing at all.
TEST_F(TextAsTyped, AnEmptyTimeNeverMatches) {
  const std::string schedule = Lines({" --- Empty --- http://l", "   ", "\xC2\xA0--- Spaces --- http://l"});
  for (const bool clockShowsNothing : {false, true}) {
    SCOPED_TRACE(clockShowsNothing ? "a clock that shows nothing" : "a clock that shows times");
    form.reset();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    if (clockShowsNothing) sim->timeText = [](std::int64_t) { return std::string(); };
    BootAndStart(schedule);
    sim->RunFor(5000);
    EXPECT_TRUE(sim->opened.empty());
    EXPECT_EQ(ReadData("Errors.db"), "");
  }
}

}  // namespace
}  // namespace postclock::testing
