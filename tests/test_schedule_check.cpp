// The schedule check against the clock's own texts, under a 24-hour and a 12-hour format.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "SimFixture.h"
#include "check/ClockTexts.h"
#include "check/ScheduleCheck.h"

namespace postclock::testing {
namespace {

using Found = std::vector<std::string>;  // "LINE: message", in order

std::optional<std::string> Format(std::int64_t second, const char* format) {
  const std::tm tm = UtcTime(static_cast<std::time_t>(second));
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf);
}

class ScheduleCheckTest : public SimFixture {
 protected:
  void UseFormat(const char* format) {
    sim->timeText = [format](std::int64_t s) { return Format(s, format); };
  }

  check::ScheduleCheck Run(const std::string& bytes) {
    texts = std::make_unique<check::ClockTexts>(*sim, sim->NowMs() / 1000);
    check::ScheduleCheck check(*texts);
    check::CheckScheduleBytes(bytes, check);
    // The window counts without the messages, and must come to the same count.
    check::ScheduleCheck counting(*texts, false);
    check::CheckScheduleBytes(bytes, counting);
    EXPECT_EQ(counting.NeverLines(), check.NeverLines());
    EXPECT_TRUE(counting.Problems().empty());
    return check;
  }
  static Found Problems(const check::ScheduleCheck& check) {
    Found found;
    for (const auto& p : check.Problems()) found.push_back(std::to_string(p.line) + ": " + p.message);
    return found;
  }
  // Each found problem begins with the expected text at the same place.
  static void ExpectStarts(const Found& found, const Found& expected) {
    ASSERT_EQ(found.size(), expected.size()) << ::testing::PrintToString(found);
    for (std::size_t i = 0; i < found.size(); ++i)
      EXPECT_TRUE(found[i].starts_with(expected[i])) << found[i] << "\n  expected to begin with: " << expected[i];
  }

  std::unique_ptr<check::ClockTexts> texts;
};

std::string Post(const std::string& time, const std::string& text = "Hello", const std::string& link = "http://l") {
  return time + " --- " + text + " --- " + link + "\n";
}

struct CheckCase {
  const char* name;
  std::string schedule;
  Found problems;  // each expected to begin with this
  std::size_t never;
};

TEST_F(ScheduleCheckTest, TwentyFourHourClock) {
  UseFormat("%H:%M:%S");
  const std::string like = "the clock shows times like 12:00:00";
  const CheckCase cases[] = {
      {"good lines", Post("12:00:05") + "\n" + Post(" 00:00:00 ") + Post("23:59:59"), {}, 0},
      {"no leading zero", Post("9:05:00"), {"1: time \"9:05:00\" never matches: " + like}, 1},
      {"12-hour form", Post("03:05:09 PM"), {"1: time \"03:05:09 PM\" never matches"}, 1},
      {"no seconds", Post("09:05"), {"1: time \"09:05\" never matches"}, 1},
      {"dots", Post("09.05.00"), {"1: time \"09.05.00\" never matches"}, 1},
      {"past the day", Post("24:00:00"), {"1: time \"24:00:00\" never matches"}, 1},
      {"a tab is not trimmed, and shown", Post("\t12:00:05"), {"1: time \"<U+0009>12:00:05\" never matches"}, 1},
      {"spaces only", "   \n", {"1: time \"\" never matches", "1: the text is empty"}, 1},
      {"empty lines are skipped but counted", "\n\r\n" + Post("1:00:00"), {"3: time \"1:00:00\""}, 1},
      {"140 characters go out", Post("12:00:05", std::string(140, 'x')), {}, 0},
      {"141 characters", Post("12:00:05", std::string(141, 'x')),
       {"1: text of 141 characters, over 140: it is logged"}, 1},
      {"counted in UTF-16 units", Post("12:00:05", std::string(139, 'x') + "\xF0\x9F\x98\x80"),
       {"1: text of 141 characters"}, 1},
      {"an accent counts one", Post("12:00:05", std::string(139, 'x') + "\xC3\xA9"), {}, 0},
      {"wrong time and too long count once", Post("1:0:0", std::string(141, 'x')),
       {"1: time", "1: text of 141"}, 1},
      {"more than two separators", "12:00:05 --- a --- http://l --- more\n",
       {"1: more than two \"---\": what follows the link is cut off"}, 0},
      {"four hyphens are one separator", "12:00:05 ---- a --- http://l\n", {}, 0},
      {"empty text", "12:00:05 --- --- http://l\n", {"1: the text is empty"}, 0},
      {"no link", "12:00:05 --- Hello\n", {}, 0},
      {"a link written as nothing", "12:00:05 --- Hello --- \n", {"1: the link is empty"}, 0},
      {"not UTF-8", Post("12:00:05", "caf\xE9"), {"1: bytes that are not UTF-8, read as Latin-1"}, 0},
      {"six posts in one second go out", Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                              Post("13:00:00") + Post("13:00:00") + Post("13:00:00"),
       {}, 0},
      {"the seventh is a minute late", Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                           Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                           Post("13:00:00"),
       {"7: too many posts close together"}, 1},
      {"neighbouring seconds add up", Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                          Post("13:00:00") + Post("13:00:00") + Post("13:00:05") +
                                          Post("13:00:05") + Post("13:00:05"),
       {"7: too many posts", "8: too many posts"}, 2},
      {"within a second the upper line goes first", Post("13:00:05") + Post("13:00:00") + Post("13:00:00") +
                                               Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                               Post("13:00:05") + Post("13:00:05"),
       {"7: too many posts", "8: too many posts"}, 2},
      {"over-long posts are logged at once", Post("13:00:00", std::string(141, 'x')) + Post("13:00:00") +
                                                 Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                                 Post("13:00:00") + Post("13:00:00"),
       {"1: text of 141"}, 1},
      {"a crowd across midnight", Post("23:59:59") + Post("23:59:59") + Post("23:59:59") +
                                      Post("23:59:59") + Post("23:59:59") + Post("23:59:59") +
                                      Post("00:00:00"),
       {"7: too many posts"}, 1},
      {"a crowd across the check's first second", Post("11:59:59") + Post("11:59:59") + Post("11:59:59") +
                                                      Post("11:59:59") + Post("11:59:59") + Post("11:59:59") +
                                                      Post("12:00:00"),
       {"7: too many posts"}, 1},
      {"UTF-16", std::string("\xFF\xFE" "1\0" "2\0\r\0\n\0" "1\0" "3\0\r\0\n\0", 18),
       {"1: the file is saved as UTF-16"}, 2},
      {"UTF-16 without a mark", std::string("1\0" "2\0\n\0", 6), {"1: the file is saved as UTF-16"}, 1},
      // A NUL here and there is a control character in a line, not a sign of UTF-16.
      {"a NUL in the first text", Post("13:00:00", std::string("He\0llo", 6)) + Post("13:00:01"),
       {"1: a control character (U+0000) in the text: it is logged in Errors.db, not posted"}, 1},
      {"a tab in a link", Post("13:00:00") + Post("13:00:01", "Hi", "http://l/\tx"),
       {"2: a control character (U+0009) in the link"}, 1},
      {"a C1 control read from a Latin-1 byte", Post("13:00:00", "dots\x85"),
       {"1: a control character (U+0085) in the text", "1: bytes that are not UTF-8"}, 1},
      {"a binary file", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\n\x03\0>\0", 17),
       {"1: time \"<U+007F>ELF<U+0002><U+0001><U+0001><U+0000><U+0000><U+0000><U+0000><U+0000>\" never matches",
        "1: the text is empty", "2: time \"<U+0003><U+0000>><U+0000>\" never matches", "2: the text is empty"},
       2},
      {"control lines are logged at once, not late", Post("13:00:00", std::string("x\0", 2)) + Post("13:00:00") +
                                                          Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
                                                          Post("13:00:00") + Post("13:00:00"),
       {"1: a control character (U+0000)"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto check = Run(c.schedule);
    ExpectStarts(Problems(check), c.problems);
    EXPECT_EQ(check.NeverLines(), c.never);
  }
}

// The window counts the lines that will be late from each second's crowd, not line by line;
// where over-long and ordinary posts mix in crowded seconds, the order within a second decides
// which are served, and both ways must agree.
TEST_F(ScheduleCheckTest, CountingAgreesWithTheMessagesInCrowds) {
  UseFormat("%H:%M:%S");
  texts = std::make_unique<check::ClockTexts>(*sim, sim->NowMs() / 1000);
  const char* const times[] = {"13:00:00", "13:00:01", "13:00:30", "13:01:05",
                               "23:59:59", "00:00:00", "11:59:59", "12:00:00"};
  std::uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::size_t late = 0;
  for (int round = 0; round < 300; ++round) {
    std::string schedule;
    const unsigned lines = 1 + next() % 90;
    for (unsigned i = 0; i < lines; ++i)
      schedule += Post(times[next() % (round % 2 ? 8 : 2)], next() % 3 == 0 ? std::string(141, 'x') : "Hello");
    SCOPED_TRACE(schedule);
    check::ScheduleCheck withMessages(*texts);
    check::CheckScheduleBytes(schedule, withMessages);
    check::ScheduleCheck counting(*texts, false);
    check::CheckScheduleBytes(schedule, counting);
    ASSERT_EQ(counting.NeverLines(), withMessages.NeverLines());
    for (const auto& p : withMessages.Problems()) late += p.message.starts_with("too many posts");
  }
  EXPECT_GT(late, 100u) << "the crowds should make many posts late";
}

TEST_F(ScheduleCheckTest, TwelveHourClock) {
  UseFormat("%I:%M:%S %p");
  const CheckCase cases[] = {
      {"good lines", Post("03:05:09 PM") + Post("12:00:00 AM") + Post("11:59:59 PM"), {}, 0},
      {"24-hour form", Post("15:05:09"),
       {"1: time \"15:05:09\" never matches: the clock shows times like 12:00:00 PM"}, 1},
      {"no designator", Post("03:05:09"), {"1: time \"03:05:09\" never matches"}, 1},
      {"designator in lower case", Post("03:05:09 pm"), {"1: time \"03:05:09 pm\" never matches"}, 1},
      {"no leading zero", Post("3:05:09 PM"), {"1: time \"3:05:09 PM\" never matches"}, 1},
      {"too long, good time", Post("03:05:09 PM", std::string(150, 'y')), {"1: text of 150 characters"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto check = Run(c.schedule);
    ExpectStarts(Problems(check), c.problems);
    EXPECT_EQ(check.NeverLines(), c.never);
  }
}

// Dots become colons on the clock, so times are written with colons.
TEST_F(ScheduleCheckTest, DottedFormatByTheClocksRule) {
  UseFormat("%H.%M.%S");
  ExpectStarts(Problems(Run(Post("14:05:09"))), {});
  ExpectStarts(Problems(Run(Post("14.05.09"))), {"1: time \"14.05.09\" never matches: the clock shows times like 12:00:00"});
}

TEST_F(ScheduleCheckTest, AClockWithoutTextsMatchesNothing) {
  sim->timeText = [](std::int64_t) { return std::nullopt; };
  const auto check = Run(Post("12:00:05"));
  ExpectStarts(Problems(check), {"1: time \"12:00:05\" never matches: the clock gives no time"});
  EXPECT_EQ(check.NeverLines(), 1u);
}

}  // namespace
}  // namespace postclock::testing
