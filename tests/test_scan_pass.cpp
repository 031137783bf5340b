// The scanner's decision on its own: the due seconds and what was decided before, the file's
// lines in, what goes out, what is logged and what stays due out. No window, clock or file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/ScanPass.h"

namespace postclock::scheduler {
namespace {

// The passes take the time as an argument, so a fixed second stands in for the clock and the table
// can give its due seconds as offsets from it.
constexpr std::int64_t kNow = 1'000'000;

// A larger number is an earlier second. The rows list the earliest first, the order in which the
// queue is filled.
struct Due {
  std::int64_t second;  // seconds before now
  std::string text;
};
struct Decided {
  std::string time, text, link;
};

// The first four members are the state and file before the pass, the last three what must come out
// of it. A time in `missedTexts` has no due second behind it: its lines can only be logged, never
// go out.
struct PassCase {
  const char* what;
  std::vector<Due> due;
  std::vector<Decided> decided;
  std::vector<std::string> missedTexts;  // sorted
  std::vector<std::string> lines;
  std::string goesOut;                 // "text|link", empty when nothing goes out
  std::vector<std::string> logged;     // "text|link" each
  std::vector<std::int64_t> stillDue;  // seconds before now
  // GoogleTest finds this by argument-dependent lookup and names the row in its messages instead
  // of dumping the bytes of the struct.
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.what; }
};

class Decision : public ::testing::TestWithParam<PassCase> {};

TEST_P(Decision, OfOnePass) {
  const PassCase& c = GetParam();
  ScanState scan;
  for (const auto& d : c.due) {
    // Slots are filled in place, and `dueCount` tells how many of them are in use, so the two must
    // move together.
    auto& slot = scan.due[scan.dueCount++];
    slot.second = kNow - d.second;
    slot.text = d.text;
    slot.known = true;
  }
  for (const auto& d : c.decided) {
    scan.decided.push_back({kNow - 30, d.time, d.text, d.link, false});
    ++scan.decidedCount;
  }
  scan.missedTexts = c.missedTexts;

  // The limit has to be set before the first line is passed in. A second 61 back lies behind it
  // and its lines are logged, while one 40 back can still go out.
  BeginPass(scan, kNow - ScanState::kCatchUpSeconds);
  for (const auto& line : c.lines)
    if (!line.empty()) PassLine(scan, line);
  // Only after the last line is it known which post is due first, since an earlier second may
  // stand further down the file. The text and link are read only when this returns true.
  const bool out = EndPass(scan, kNow);

  EXPECT_EQ(out ? scan.text + "|" + scan.link : "", c.goesOut);
  std::vector<std::string> logged;
  for (std::size_t i = 0; i < scan.missedCount; ++i) logged.push_back(scan.missed[i].text + "|" + scan.missed[i].link);
  EXPECT_EQ(logged, c.logged);
  std::vector<std::int64_t> stillDue;
  for (std::size_t i = 0; i < scan.dueCount; ++i) stillDue.push_back(kNow - scan.due[i].second);
  EXPECT_EQ(stillDue, c.stillDue);

  // Whatever was decided is known at the next pass: the same lines again decide nothing new
  // but what was still waiting.
  const std::size_t decidedBefore = c.decided.size();
  // Each line that goes out or is logged adds one entry. In the row with a second 61 back, one was
  // decided before, one goes out and two are logged, which makes four.
  EXPECT_EQ(scan.decidedCount, decidedBefore + (out ? 1 : 0) + logged.size());
}

// A decided entry cancels one equal line, not all of them, so of two identical lines the second
// still goes out. Where 40 and 5 seconds back share the text 01:30:00, both lines belong to 40: A
// goes out, B keeps 40 due, and 5 is dropped because no line is left for it. Cases are named by
// index because test names may not contain the spaces and punctuation of `what`.
INSTANTIATE_TEST_SUITE_P(
    Table, Decision,
    ::testing::Values(
        PassCase{"one line of the due second", {{0, "12:00:05"}}, {}, {}, {"12:00:05---Hello---l"}, "Hello|l", {}, {}},
        PassCase{"no line of it", {{0, "12:00:05"}}, {}, {}, {"12:00:06---Other---l", "11:00:05---x---y"}, "", {}, {}},
        PassCase{"the uppermost of one second; the other waits",
                 {{0, "12:00:05"}},
                 {},
                 {},
                 {"12:00:05---One---a", "12:00:05---Two---b"},
                 "One|a",
                 {},
                 {0}},
        PassCase{"the earliest second before the uppermost line",
                 {{3, "12:00:02"}, {0, "12:00:05"}},
                 {},
                 {},
                 {"12:00:05---Later---a", "12:00:02---Earlier---b"},
                 "Earlier|b",
                 {},
                 {0}},
        PassCase{"a line that went out is passed over wherever it stands",
                 {{10, "12:00:05"}},
                 {{"12:00:05", "One", "a"}},
                 {},
                 {"12:00:05---Zero---z", "12:00:05---One---a", "12:00:05---Two---b"},
                 "Zero|z",
                 {},
                 {10}},
        PassCase{"a copy of a line that went out is a second post",
                 {{10, "12:00:05"}},
                 {{"12:00:05", "One", "a"}},
                 {},
                 {"12:00:05---One---a", "12:00:05---One---a"},
                 "One|a",
                 {},
                 {}},
        PassCase{"the same text with another link is another post",
                 {{10, "12:00:05"}},
                 {{"12:00:05", "One", "a"}},
                 {},
                 {"12:00:05---One---b"},
                 "One|b",
                 {},
                 {}},
        PassCase{"every line of the second decided: nothing waits",
                 {{10, "12:00:05"}},
                 {{"12:00:05", "One", "a"}},
                 {},
                 {"12:00:05---One---a"},
                 "",
                 {},
                 {}},
        PassCase{"a second more than a minute back: its lines are logged, in file order",
                 {{61, "11:59:04"}, {0, "12:00:05"}},
                 {{"11:59:04", "Went", "w"}},
                 {},
                 {"11:59:04---Late---a", "12:00:05---Now---n", "11:59:04---Went---w", "11:59:04---Also late---b"},
                 "Now|n",
                 {"Late|a", "Also late|b"},
                 {}},
        PassCase{"seconds never compared, long ago: logged unless decided",
                 {},
                 {{"10:00:00", "Went", "w"}},
                 {"09:00:00", "10:00:00"},
                 {"10:00:00---Went---w", "09:00:00---Missed---m", "10:00:00---Also---a", "12:00:00---No---n"},
                 "",
                 {"Missed|m", "Also|a"},
                 {}},
        PassCase{"two due seconds of one clock text: a line is the earlier's",
                 {{40, "01:30:00"}, {5, "01:30:00"}},
                 {},
                 {},
                 {"01:30:00---A---a", "01:30:00---B---b"},
                 "A|a",
                 {},
                 {40}},
        PassCase{"the time must be the clock text exactly",
                 {{0, "09:05:00"}},
                 {},
                 {},
                 {"9:05:00---a---a", "09:05---b---b", "09.05.00---c---c", "\t09:05:00---d---d", "  09:05:00  ---e---e"},
                 "e|e",
                 {},
                 {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The limit is inclusive on both sides: entries 43200 seconds before or after now are kept, those
// 43201 away are dropped.
TEST(DecidedLines, AreForgottenTwelveHoursAwayEitherWay) {
  ScanState scan;
  for (std::int64_t at : {kNow - 12 * 3600 - 1, kNow - 12 * 3600, kNow, kNow + 12 * 3600, kNow + 12 * 3600 + 1}) {
    scan.decided.push_back({at, "12:00:00", std::to_string(at), "", false});
    ++scan.decidedCount;
  }
  ForgetDecided(scan, kNow);
  std::vector<std::int64_t> kept;
  for (std::size_t i = 0; i < scan.decidedCount; ++i) kept.push_back(scan.decided[i].at);
  // Sorted first, so that the test does not depend on the order in which the remaining entries are
  // left.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::int64_t>{kNow - 12 * 3600, kNow, kNow + 12 * 3600}));
}

// The second argument of `DropPass` is how many due seconds to keep, counted from the earliest. Of
// 5, 3 and 0 seconds back only 5 remains, and the line already matched to `t0` leaves no trace.
TEST(DroppedPass, LeavesTheSecondsThatWereDueBeforeIt) {
  ScanState scan;
  for (std::int64_t s : {5, 3, 0}) {
    auto& slot = scan.due[scan.dueCount++];
    slot.second = kNow - s;
    slot.text = std::to_string(s);
    slot.text.insert(slot.text.begin(), 't');  // not "t" + ...: mingw's GCC 12 sees a false overlap there
    slot.known = true;
  }
  BeginPass(scan, kNow - ScanState::kCatchUpSeconds);
  PassLine(scan, "t0---x---y");
  DropPass(scan, 1);
  EXPECT_EQ(scan.dueCount, 1u);
  EXPECT_EQ(scan.due[0].second, kNow - 5);
  EXPECT_EQ(scan.missedCount, 0u);
  EXPECT_EQ(scan.decidedCount, 0u) << "nothing of a dropped pass is decided";
}

}  // namespace
}  // namespace postclock::scheduler
