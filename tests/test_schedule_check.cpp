// The schedule check against the clock's own texts, under a 24-hour and a 12-hour format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "SimFixture.h"
#include "check/ClockTexts.h"
#include "check/ScheduleCheck.h"
#include "scheduler/ServingModel.h"

namespace postclock::testing {
namespace {

using Found = std::vector<std::string>;  // "LINE: message", in order

// The second is broken down by UtcTime, so the text does not hang on the zone of the machine
// running the tests. An optional is returned because timeText may also answer with no text at all.
// The formats used here give at most 11 characters ("12:00:00 PM"), well within the 32 of buf; a
// longer result would leave its contents unspecified.
std::optional<std::string> Format(std::int64_t second, const char* format) {
  const std::tm tm = UtcTime(static_cast<std::time_t>(second));
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf);
}

// Run is the way in for the tests: it puts one schedule through the check whole, in pieces and
// without messages, and hands back the outcome of the whole reading for comparison with the
// expected one.
class ScheduleCheckTest : public SimFixture {
 protected:
  // The lambda keeps the pointer and not the characters, so the format must outlive the fixture's
  // use of it; string literals do.
  void UseFormat(const char* format) {
    sim->timeText = [format](std::int64_t s) { return Format(s, format); };
    // Run builds the texts only when there are none. Without this reset a second format within one
    // test, as in DatedLines, would be judged by the texts of the first.
    texts.reset();
  }

  struct Outcome {
    // In the order of reporting, which is not quite line order: a run of late lines comes out once
    // it has ended, after other problems of the lines within it.
    Found problems;
    // Counts lines and not problems: a line with a wrong time and a text too long counts once, one
    // with an empty link or a past date not at all.
    std::size_t never;
  };
  // The check over `bytes` whole, and with `inPieces` the same bytes in small pieces, which must
  // come to the same; counting without the messages, as the window does, must come to the same
  // count.
  Outcome Run(const std::string& bytes, bool inPieces = true) {
    // Built for the simulation's present second and kept for later schedules under the same
    // format, so a table of cases shares one set of texts.
    if (!texts) texts = std::make_unique<check::ClockTexts>(*sim, sim->NowMs() / 1000);
    const Outcome whole = Check(bytes);
    // Pieces of one byte part every CR from its LF, every "---" and every multi-byte character.
    // Sizes 2 and 5 move the cuts elsewhere: with 2, a three-byte mark at the start is cut after
    // its second byte.
    for (const std::size_t size : {1, 2, 5}) {
      if (!inPieces) break;
      SCOPED_TRACE("pieces of " + std::to_string(size) + " bytes");
      const Outcome pieces = Check(bytes, size);
      EXPECT_EQ(pieces.problems, whole.problems);
      EXPECT_EQ(pieces.never, whole.never);
    }
    // A fresh object, built without a callback: the count must not depend on anybody listening to
    // the messages.
    check::ScheduleCheck counting(*texts);
    check::CheckScheduleBytes(bytes, files, counting);
    EXPECT_EQ(counting.NeverLines(), whole.never);
    return whole;
  }
  // With `pieceSize`, the file handed over in pieces of that many bytes.
  Outcome Check(const std::string& bytes, std::size_t pieceSize = 0) const {
    Outcome outcome;
    // The callback writes into outcome by reference, so outcome is declared first and outlives the
    // check.
    check::ScheduleCheck check(*texts, [&outcome](const check::Problem& p) {
      outcome.problems.push_back(std::to_string(p.line) + ": " + p.message);
    });
    if (pieceSize == 0) {
      check::CheckScheduleBytes(bytes, files, check);
    } else {
      // The reader is asked for the file twice, and each time must hand over the same bytes from
      // the first one on. The count pins that number, as a reader which could deliver only once
      // would not do.
      int readings = 0;
      const bool ok = check::CheckSchedule(
          [&](const std::function<void(std::string_view)>& piece) {
            ++readings;
            // The last piece may be shorter, as substr stops at the end: 7 bytes in pieces of 5
            // come as 5 and 2. An empty schedule hands over no piece at all.
            for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
              piece(std::string_view(bytes).substr(at, pieceSize));
            return true;
          },
          files, check);
      EXPECT_TRUE(ok);
      EXPECT_EQ(readings, 2);
    }
    // Read after the whole file has gone through, since lateness is settled by the crowd and not
    // by a line alone.
    outcome.never = check.NeverLines();
    return outcome;
  }
  // Each found problem begins with the expected text at the same place.
  static void ExpectStarts(const Found& found, const Found& expected) {
    // The sizes are asserted before the loop, so expected[i] stays in range and a surplus problem
    // fails as surely as a missing one. The assertion leaves this function alone: the calling test
    // goes on with its next case.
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
  // The number of entries must be exact, though each needs to give just the beginning that matters
  // to its case.
  Found problems;  // each expected to begin with this
  std::size_t never;
};

TEST_F(ScheduleCheckTest, TwentyFourHourClock) {
  UseFormat("%H:%M:%S");
  const std::string like = "the clock shows times like 12:00:00";
  // A post counts 11 s, so the seventh of one second would start 6 x 11 = 66 s late, over the
  // minute, while the sixth starts at 55 s. With five posts at 13:00:00 and three at 13:00:05, the
  // seventh is 66 - 5 = 61 s late and the sixth 50 s. Six at 23:59:59 make one at 00:00:00 65 s
  // late. Strings holding NUL bytes are built with their length, or they would end at the first
  // NUL.
  const CheckCase cases[] = {
      {"good lines", Post("12:00:05") + "\n" + Post(" 00:00:00 ") + Post("23:59:59"), {}, 0},
      {"no leading zero", Post("9:05:00"), {"1: time \"9:05:00\" never matches: " + like}, 1},
      {"12-hour form", Post("03:05:09 PM"), {"1: time \"03:05:09 PM\" never matches"}, 1},
      {"no seconds", Post("09:05"), {"1: time \"09:05\" never matches"}, 1},
      {"dots", Post("09.05.00"), {"1: time \"09.05.00\" never matches"}, 1},
      {"past the day", Post("24:00:00"), {"1: time \"24:00:00\" never matches"}, 1},
      {"a tab is not trimmed, and shown", Post("\t12:00:05"), {"1: time \"<U+0009>12:00:05\" never matches"}, 1},
      {"spaces only", "   \n", {"1: the time is empty: the line never goes out", "1: the text is empty"}, 1},
      {"an empty time", Post(""), {"1: the time is empty"}, 1},
      {"no-break, narrow and ideographic spaces are trimmed",
       "\xC2\xA0"
       "12:00:05\xE2\x80\xAF --- \xE3\x80\x80Hello\xC2\xA0 ---\xC2\xA0http://l\n",
       {},
       0},
      {"invisible characters inside the time are shown",
       Post("12:00\xE2\x80\x8B:05\xC2\xA0PM\xEF\xBB\xBF!"),
       {"1: time \"12:00<U+200B>:05<U+00A0>PM<U+FEFF>!\" never matches"},
       1},
      {"a tab inside the text goes out", Post("12:00:05", "a\tb"), {}, 0},
      {"curly quotes of Windows-1252 are no control characters",
       Post("12:00:05", "\x93Hi\x94 \x96 \x85"),
       {std::string("1: bytes that are not UTF-8, read ") + kLegacyReading},
       0},
      {"empty lines are skipped but counted", "\n\r\n" + Post("1:00:00"), {"3: time \"1:00:00\""}, 1},
      {"a byte-order mark is no part of the first line",
       "\xEF\xBB\xBF"
       "1:00:00 --- Hi\r\n",
       {"1: time \"1:00:00\""},
       1},
      {"half a mark is text",
       "\xEF\xBB"
       "12:00:05 --- Hi\n",
       {"1: time \"\xC3\xAF\xC2\xBB"
        "12:00:05\" never matches",
        "1: bytes that are not UTF-8"},
       1},
      {"lone CRs end lines",
       "1:00:00 --- Hi\r2:00:00 --- Hi\r\r12:00:05 --- Hi",
       {"1: time \"1:00:00\"", "2: time \"2:00:00\""},
       2},
      {"140 characters go out", Post("12:00:05", std::string(140, 'x')), {}, 0},
      {"141 characters",
       Post("12:00:05", std::string(141, 'x')),
       {"1: text of 141 characters, over 140: it is logged"},
       1},
      {"counted in UTF-16 units",
       Post("12:00:05", std::string(139, 'x') + "\xF0\x9F\x98\x80"),
       {"1: text of 141 characters"},
       1},
      {"an accent counts one", Post("12:00:05", std::string(139, 'x') + "\xC3\xA9"), {}, 0},
      {"wrong time and too long count once", Post("1:0:0", std::string(141, 'x')), {"1: time", "1: text of 141"}, 1},
      {"more than two separators",
       "12:00:05 --- a --- http://l --- more\n",
       {"1: more than two \"---\": what follows the link is cut off"},
       0},
      {"four hyphens are one separator", "12:00:05 ---- a --- http://l\n", {}, 0},
      {"empty text", "12:00:05 --- --- http://l\n", {"1: the text is empty"}, 0},
      {"no link", "12:00:05 --- Hello\n", {}, 0},
      {"a link written as nothing", "12:00:05 --- Hello --- \n", {"1: the link is empty"}, 0},
      {"not UTF-8",
       Post("12:00:05", "caf\xE9"),
       {std::string("1: bytes that are not UTF-8, read ") + kLegacyReading},
       0},
      {"six posts in one second go out",
       Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00"),
       {},
       0},
      {"the seventh is a minute late",
       Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
           Post("13:00:00"),
       {"7: too many posts close together"},
       1},
      {"neighbouring seconds add up",
       Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:05") +
           Post("13:00:05") + Post("13:00:05"),
       {"7: too many posts close together: lines 7 to 8 (2 posts)"},
       2},
      {"within a second the upper line goes first",
       Post("13:00:05") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
           Post("13:00:05") + Post("13:00:05"),
       {"7: too many posts close together: lines 7 to 8 (2 posts)"},
       2},
      {"over-long posts are logged at once",
       Post("13:00:00", std::string(141, 'x')) + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
           Post("13:00:00") + Post("13:00:00") + Post("13:00:00"),
       {"1: text of 141"},
       1},
      {"a crowd across midnight",
       Post("23:59:59") + Post("23:59:59") + Post("23:59:59") + Post("23:59:59") + Post("23:59:59") + Post("23:59:59") +
           Post("00:00:00"),
       {"7: too many posts"},
       1},
      {"a crowd across the check's first second",
       Post("11:59:59") + Post("11:59:59") + Post("11:59:59") + Post("11:59:59") + Post("11:59:59") + Post("11:59:59") +
           Post("12:00:00"),
       {"7: too many posts"},
       1},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "1\0"
                   "2\0\r\0\n\0"
                   "1\0"
                   "3\0\r\0\n\0",
                   18),
       {"1: the file is saved as UTF-16"},
       2},
      {"UTF-16 without a mark",
       std::string("1\0"
                   "2\0\n\0",
                   6),
       {"1: the file is saved as UTF-16"},
       1},
      // A NUL here and there is a control character in a line, not a sign of UTF-16.
      {"a NUL in the first text",
       Post("13:00:00", std::string("He\0llo", 6)) + Post("13:00:01"),
       {"1: a control character (U+0000) in the text: it is logged in Errors.db, not posted"},
       1},
      {"a tab in a link",
       Post("13:00:00") + Post("13:00:01", "Hi", "http://l/\tx"),
       {"2: a control character (U+0009) in the link"},
       1},
      // Read as Windows-1252, as the scanner reads it: 0x85 is an ellipsis, not a control.
      {"a byte 0x85 read as Windows-1252", Post("13:00:00", "dots\x85"), {"1: bytes that are not UTF-8"}, 0},
      {"a binary file",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0\0\0\n\x03\0>\0",
                   17),
       {"1: time \"<U+007F>ELF<U+0002><U+0001><U+0001><U+0000><U+0000><U+0000><U+0000><U+0000>\" never matches",
        "1: the text is empty", "2: time \"<U+0003><U+0000>><U+0000>\" never matches", "2: the text is empty"},
       2},
      {"control lines are logged at once, not late",
       Post("13:00:00", std::string("x\0", 2)) + Post("13:00:00") + Post("13:00:00") + Post("13:00:00") +
           Post("13:00:00") + Post("13:00:00") + Post("13:00:00"),
       {"1: a control character (U+0000)"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case thus also runs in pieces, which matters most for those with marks, lone CRs and
    // multi-byte characters.
    const auto outcome = Run(c.schedule);
    ExpectStarts(outcome.problems, c.problems);
    EXPECT_EQ(outcome.never, c.never);
  }
}

// The lines are identical, so which of them are late is decided by their place in the file: of
// seven, the last.
std::string Posts(int count, const std::string& time) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += Post(time);
  return lines;
}

// The check runs at 2026-06-19 12:00:00; a dated line is judged by the local date of the second
// its time part comes next.
TEST_F(ScheduleCheckTest, DatedLines) {
  const std::string like = "the clock shows times like 12:00:00";
  const std::string gone = " has gone by: the line goes out no more";
  const std::string noDay = " is not a day of the calendar: the line never goes out";
  UseFormat("%H:%M:%S");
  // Seen from noon on the 19th, 13:00:00 comes next on the 19th, but 11:59:59 and 10:00:00 come
  // next on the 20th. So "2026-06-19 11:59:59" has gone by while "2026-06-20 10:00:00" is still
  // ahead. Past lines are reported yet add nothing to the count, unlike dates outside the
  // calendar. A date without a time part is named whole as a time that does not match.
  const CheckCase cases[] = {
      {"later today, tomorrow morning, months ahead, a leap day",
       Post("2026-06-19 13:00:00") + Post("2026-06-20 10:00:00") + Post("2026-12-24 08:30:00") +
           Post("2028-02-29 08:30:00"),
       {},
       0},
      {"not days of the calendar",
       Post("2026-02-30 08:00:00") + Post("2026-13-01 08:00:00") + Post("2026-00-10 08:00:00") +
           Post("2027-02-29 08:00:00") + Post("2026-06-00 08:00:00"),
       {"1: date 2026-02-30" + noDay, "2: date 2026-13-01" + noDay, "3: date 2026-00-10" + noDay,
        "4: date 2027-02-29" + noDay, "5: date 2026-06-00" + noDay},
       5},
      {"past: yesterday, and today's time gone by; not counted as never going out",
       Post("2026-06-18 13:00:00") + Post("2026-06-19 11:59:59") + Post("2025-12-24 08:30:00"),
       {"1: date 2026-06-18 at 13:00:00" + gone, "2: date 2026-06-19 at 11:59:59" + gone,
        "3: date 2025-12-24 at 08:30:00" + gone},
       0},
      {"a time part the clock never shows",
       Post("2026-06-20 8:30:00") + Post("2026-06-20 08:30") + Post("2026-06-20") + Post("2026-06-20   "),
       {"1: time \"8:30:00\" never matches: " + like, "2: time \"08:30\" never matches: " + like,
        "3: time \"2026-06-20\" never matches: " + like, "4: time \"2026-06-20\" never matches: " + like},
       4},
      {"a dated line in today's crowd is late like any other",
       Posts(6, "13:00:00") + Post("2026-06-19 13:00:00"),
       {"7: too many posts close together"},
       1},
      {"a dated line of another day is no part of today's crowd",
       Posts(6, "13:00:00") + Post("2026-06-25 13:00:00") + Post("2026-06-18 13:00:00"),
       {"8: date 2026-06-18 at 13:00:00" + gone},
       0},
      {"a dated line over the length limit",
       Post("2026-06-20 08:00:00", std::string(141, 'x')),
       {"1: text of 141 characters"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = Run(c.schedule);
    EXPECT_EQ(outcome.problems.size(), c.problems.size()) << ::testing::PrintToString(outcome.problems);
    ExpectStarts(outcome.problems, c.problems);
    EXPECT_EQ(outcome.never, c.never);
  }

  // The time part as a 12-hour clock shows it.
  UseFormat("%I:%M:%S %p");
  // The first line is good: 08:30:00 AM comes next on the 20th, its own date. The second lacks the
  // designator, and the third had its hour this morning.
  const auto twelve =
      Run(Post("2026-06-20 08:30:00 AM") + Post("2026-06-20 08:30:00") + Post("2026-06-19 11:00:00 AM"));
  ExpectStarts(twelve.problems, {"2: time \"08:30:00\" never matches: the clock shows times like 12:00:00 PM",
                                 "3: date 2026-06-19 at 11:00:00 AM" + gone});
  EXPECT_EQ(twelve.never, 1u);
}

// Six posts of one second go out within its minute; each line after them is late, and lines
// late one after another are named once, at the first, with the last and how many.
TEST_F(ScheduleCheckTest, LateLinesOneAfterAnotherAreNamedOnce) {
  UseFormat("%H:%M:%S");
  // Spelled out in full here, so these cases compare the complete message and not just its opening
  // as the other tables do.
  const std::string each = " (each post counts 11 s against those after it, however long its page takes)";
  const std::string one =
      "too many posts close together: this one would be more than a minute late and is logged instead" + each;
  auto run = [&each](int first, int last, int posts) {
    return std::to_string(first) + ": too many posts close together: lines " + std::to_string(first) + " to " +
           std::to_string(last) + " (" + std::to_string(posts) +
           " posts) would each be more than a minute late and are logged instead" + each;
  };
  const CheckCase cases[] = {
      {"one late line", Posts(7, "13:00:00"), {"7: " + one}, 1},
      {"a run", Posts(10, "13:00:00"), {run(7, 10, 4)}, 4},
      {"two runs parted by a line that goes out",
       Posts(8, "13:00:00") + Post("15:00:00") + Posts(2, "13:00:00"),
       {run(7, 8, 2), run(10, 11, 2)},
       4},
      {"a run at the end, without a last line end",
       Post("15:00:00") + Posts(8, "13:00:00") + "13:00:00 --- Hi",
       {run(8, 10, 3)},
       3},
      {"one late line at the end", Posts(6, "13:00:00") + Post("15:00:00") + Post("13:00:00"), {"8: " + one}, 1},
      {"two crowds, each its own run", Posts(8, "13:00:00") + Posts(9, "18:00:00"), {run(7, 8, 2), run(15, 17, 3)}, 5},
      {"empty lines do not part a run", Posts(7, "13:00:00") + "\n\r\n" + Posts(2, "13:00:00"), {run(7, 11, 3)}, 3},
      // A line that never matches is no part of the crowd.
      {"a line with a wrong time parts it",
       Posts(7, "13:00:00") + Post("1:00:00") + Post("13:00:00"),
       {"7: " + one, "8: time \"1:00:00\" never matches", "9: " + one},
       3},
      // A run is known once it ends: the other problems of its lines come before it.
      {"another problem within a run",
       Posts(7, "13:00:00") + "13:00:00 --- Hello --- \n" + Post("13:00:00"),
       {"8: the link is empty", run(7, 9, 3)},
       3},
      {"an over-long line within a run is late as well",
       Posts(7, "13:00:00") + Post("13:00:00", std::string(141, 'x')) + Post("13:00:00"),
       {"8: text of 141 characters", run(7, 9, 3)},
       3},
      {"crowded across midnight at the start of the file",
       Post("00:00:00") + Posts(7, "23:59:59"),
       {"1: " + one, "8: " + one},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = Run(c.schedule);
    ExpectStarts(outcome.problems, c.problems);
    EXPECT_EQ(outcome.never, c.never);
  }
}

// The lines late from a crowd, as the serving model leaves them when every line is kept and
// served in order (the earliest second first, the upper line first), twice round the day.
std::set<std::size_t> LateByTheModel(const check::ClockTexts& texts,
                                     const std::vector<std::pair<std::string, bool>>& lines) {
  std::vector<std::pair<std::int32_t, std::size_t>> order;  // second, line number
  // SecondOf is dereferenced unchecked: the times passed in must be ones the clock shows. Line
  // numbers count from 1, as in the messages.
  for (std::size_t i = 0; i < lines.size(); ++i) order.push_back({*texts.SecondOf(lines[i].first), i + 1});
  // Comparing the seconds alone, with a stable sort, leaves lines of one second in file order, so
  // the upper one is served first.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // One model serves both rounds: what the end of the first day leaves undone must weigh on the
  // start of the second.
  scheduler::ServingModel serving;
  std::set<std::size_t> late;
  for (int round = 0; round < 2; ++round)
    for (const auto& [second, line] : order) {
      // An over-long post goes to the log and takes the model's shorter time, so it crowds those
      // after it less than an ordinary one.
      const bool logged = lines[line - 1].second;
      // The second round lies one day further on. Lateness is recorded in that round alone: in the
      // first, the earliest lines have no crowd from the evening before, and a line at midnight
      // after six at 23:59:59 would pass as punctual.
      if (!serving.Serve(
              second + std::int64_t{round} * check::ClockTexts::kDaySeconds,
              logged ? scheduler::ServingModel::kSecondsPerLoggedPost : scheduler::ServingModel::kSecondsPerPost) &&
          round == 1)
        late.insert(line);
    }
  return late;
}

// The check keeps a table of the day's seconds rather than every line, and reports runs of late
// lines: over crowds of mixed over-long and ordinary posts, where the order within a second
// decides which are served, its runs must cover exactly the lines the model leaves late, each
// run as long as it can be, and the count must agree.
TEST_F(ScheduleCheckTest, RunsOfLateLinesAreThoseTheServingModelLeaves) {
  UseFormat("%H:%M:%S");
  // Made here and not left to Run, because LateByTheModel needs the texts before the first Run. It
  // must follow UseFormat, which drops them; Run then uses the same object.
  texts = std::make_unique<check::ClockTexts>(*sim, sim->NowMs() / 1000);
  // The order counts: even rounds draw from the first two entries alone, which makes dense crowds
  // one second apart. Odd rounds draw from all eight, including both sides of midnight and of the
  // second at which the check starts.
  const char* const times[] = {"13:00:00", "13:00:01", "13:00:30", "13:01:05",
                               "23:59:59", "00:00:00", "11:59:59", "12:00:00"};
  // A fixed seed gives the same hundred schedules on every run, so a failure can be repeated.
  std::uint32_t seed = 7;
  // Unsigned arithmetic wraps, which the generator relies on. The upper 16 bits are taken because
  // the low bits of such a generator repeat after short periods: the lowest just alternates.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::size_t late = 0, runs = 0;
  // Each check sets out and plays a table of the day twice: a hundred schedules are plenty.
  for (int round = 0; round < 100; ++round) {
    std::vector<std::pair<std::string, bool>> lines;  // time, over-long
    const unsigned count = 1 + next() % 90;
    // Members of a braced list are evaluated from left to right, so the time is drawn before the
    // length on every compiler. About a third of the posts are over-long.
    for (unsigned i = 0; i < count; ++i) lines.push_back({times[next() % (round % 2 ? 8 : 2)], next() % 3 == 0});
    std::string schedule;
    std::size_t overLong = 0;
    for (const auto& [time, longText] : lines) {
      schedule += Post(time, longText ? std::string(141, 'x') : "Hello");
      overLong += longText;
    }
    // A failure prints the whole schedule, as the round's number alone would not show what was in
    // it.
    SCOPED_TRACE(schedule);
    const auto expected = LateByTheModel(*texts, lines);
    // Whole only: reading in pieces has nothing to do with crowding, and would add three more
    // checks to each round.
    const Outcome outcome = Run(schedule, false);

    std::set<std::size_t> reported;
    // Zero stands for no run yet, which is unambiguous since lines count from 1.
    unsigned long previousLast = 0;
    for (const auto& found : outcome.problems) {
      // "FIRST: too many posts close together: lines FIRST to LAST (N posts) ..." or "this one".
      unsigned long first = 0, from = 0, last = 0, posts = 0;
      // The over-long texts are reported as well; those messages are passed over here and enter
      // through the count below.
      if (found.find(": too many posts close together: ") == std::string::npos) continue;
      // Four values are read only from the form for several lines. On "this one would be" the scan
      // stops after the first number, and the line is read again in the other branch.
      if (std::sscanf(found.c_str(), "%lu: too many posts close together: lines %lu to %lu (%lu posts)", &first, &from,
                      &last, &posts) == 4) {
        EXPECT_EQ(from, first);
        EXPECT_EQ(posts, last - first + 1);  // no empty lines in these
        // A run of a single line must use the other wording.
        EXPECT_GT(last, first);
      } else {
        ASSERT_EQ(std::sscanf(found.c_str(), "%lu: ", &first), 1) << found;
        EXPECT_NE(found.find("close together: this one would be"), std::string::npos) << found;
        last = first;
      }
      EXPECT_TRUE(previousLast == 0 || first > previousLast + 1) << "two runs that should be one: " << found;
      previousLast = last;
      for (std::size_t line = first; line <= last; ++line) reported.insert(line);
      ++runs;
    }
    // Compared as sets of lines, so both a late line left out and a punctual one swept into a run
    // are caught.
    ASSERT_EQ(reported, expected);
    std::size_t lateOverLong = 0;
    for (const std::size_t line : expected) lateOverLong += lines[line - 1].second;
    // A line both over-long and late is counted once, so the overlap is taken off: 20 over-long,
    // 30 late and 8 of them both give 42.
    EXPECT_EQ(outcome.never, overLong + expected.size() - lateOverLong);
    late += expected.size();
  }
  // Guards the test itself: with too few late lines the comparisons above would agree without
  // proving much.
  EXPECT_GT(late, 500u) << "the crowds should make many posts late";
  // On average a run must cover more than three lines, or the merging would hardly have been
  // tried.
  EXPECT_LT(runs, late / 3) << "late lines should come in runs";
}

TEST_F(ScheduleCheckTest, TwelveHourClock) {
  UseFormat("%I:%M:%S %p");
  // The comparison is exact: a lower-case designator, a missing one or a missing zero each spoil
  // the match. Noon, the second of the check, appears in the message as 12:00:00 PM.
  const CheckCase cases[] = {
      {"good lines", Post("03:05:09 PM") + Post("12:00:00 AM") + Post("11:59:59 PM"), {}, 0},
      {"24-hour form",
       Post("15:05:09"),
       {"1: time \"15:05:09\" never matches: the clock shows times like 12:00:00 PM"},
       1},
      {"no designator", Post("03:05:09"), {"1: time \"03:05:09\" never matches"}, 1},
      {"designator in lower case", Post("03:05:09 pm"), {"1: time \"03:05:09 pm\" never matches"}, 1},
      {"no leading zero", Post("3:05:09 PM"), {"1: time \"3:05:09 PM\" never matches"}, 1},
      {"too long, good time", Post("03:05:09 PM", std::string(150, 'y')), {"1: text of 150 characters"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = Run(c.schedule);
    ExpectStarts(outcome.problems, c.problems);
    EXPECT_EQ(outcome.never, c.never);
  }
}

// Dots become colons on the clock, so times are written with colons.
TEST_F(ScheduleCheckTest, DottedFormatByTheClocksRule) {
  UseFormat("%H.%M.%S");
  // An empty list demands no problem whatever, as the sizes are compared first.
  ExpectStarts(Run(Post("14:05:09")).problems, {});
  ExpectStarts(Run(Post("14.05.09")).problems,
               {"1: time \"14.05.09\" never matches: the clock shows times like 12:00:00"});
}

TEST_F(ScheduleCheckTest, AClockWithoutTextsMatchesNothing) {
  // Set before Run builds the texts. A time well formed for a 24-hour clock is then still one that
  // does not match, and the message has no sample time to offer.
  sim->timeText = [](std::int64_t) { return std::nullopt; };
  const auto outcome = Run(Post("12:00:05"));
  ExpectStarts(outcome.problems, {"1: time \"12:00:05\" never matches: the clock gives no time"});
  EXPECT_EQ(outcome.never, 1u);
}

}  // namespace
}  // namespace postclock::testing
