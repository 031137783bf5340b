/*
 * Checks the record of finished posts, one tab-separated line each with local time, outcome, text
 * and link. The line format is tested by itself first, with OutcomeText feeding HistoryLine. The
 * fixture tests then run a schedule on simulated time and compare all of History.db, so an extra
 * or doubled line fails too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SchedulerFixture.h"
#include "posting/History.h"

namespace postclock::testing {
namespace {

TEST(HistoryLine, EachOutcomeAsWritten) {
  using posting::Outcome;
  struct Case {
    Outcome outcome;
    const char* reason;
    const char* expected;
  };
  // An empty reason drops the colon as well: NotSent gives "not sent: the screen is locked" with
  // one, plain "not sent" without.
  const Case cases[] = {
      {Outcome::Sent, "", "2026-06-19 12:00:05\tsent\tHi\thttps://a.example/"},
      {Outcome::NotConfirmed, "", "2026-06-19 12:00:05\tnot confirmed\tHi\thttps://a.example/"},
      {Outcome::NotSent, "the screen is locked",
       "2026-06-19 12:00:05\tnot sent: the screen is locked\tHi\thttps://a.example/"},
      {Outcome::NotSent, "", "2026-06-19 12:00:05\tnot sent\tHi\thttps://a.example/"},
      {Outcome::TooLong, "", "2026-06-19 12:00:05\ttoo long\tHi\thttps://a.example/"},
      {Outcome::Missed, "", "2026-06-19 12:00:05\tmissed\tHi\thttps://a.example/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(posting::HistoryLine("2026-06-19 12:00:05", posting::OutcomeText(c.outcome, c.reason), "Hi",
                                   "https://a.example/"),
              c.expected);
}

class History : public SchedulerFixture {
 protected:
  std::string HistoryFile() const { return ReadData("History.db"); }
};

TEST_F(History, EveryPostOfARunHasItsLineWithTheLocalTime) {
  const std::string tooLong(141, 'x');
  BootAndStart(Lines({"12:00:02---first---https://a.example/", "12:00:20---" + tooLong + "---l"}));
  RunUntil(25000);
  // The stamp is when the outcome was settled, not when the post was due: the first, due at
  // 12:00:02, is stamped 12:00:12, while the 141-character one is refused at its due second.
  EXPECT_EQ(HistoryFile(),
            "2026-06-19 12:00:12\tsent\tfirst\thttps://a.example/\r\n"
            "2026-06-19 12:00:20\ttoo long\t" +
                tooLong + "\tl\r\n");
  // Errors.db keeps its lines as ever: only the post that did not go out.
  EXPECT_EQ(ErrorLog(), tooLong + "\tl\r\n");
  EXPECT_NE(form->StatusBarLabel.ToolTip().find("Last post: 2026-06-19 12:00:20 too long"), std::string::npos)
      << form->StatusBarLabel.ToolTip();
}

TEST_F(History, APostWhoseWindowNeverCameIsNotSentWithItsReason) {
  BootAndStart(Lines({"12:00:02---alone"}));
  sim->focus = std::nullopt;
  RunUntil(2500);
  // Cleared again after the post's opening at 2 s, so the wait that follows begins with no window
  // in focus.
  sim->focus = std::nullopt;  // no browser window came forward
  RunUntil(40000);
  EXPECT_EQ(HistoryFile(), "2026-06-19 12:00:32\tnot sent: no browser window came forward\talone\t\r\n");
  EXPECT_EQ(ErrorLog(), "alone\t\r\n");
}

TEST_F(History, ThePostInFlightAtTheEndIsNotSentBecauseTheProgramEnded) {
  BootAndStart(Lines({"12:00:02---late"}));
  RunUntil(3000);
  // At 3 s the post due at 2 s is still undecided, so closing has to settle it.
  form->OnClose();
  EXPECT_EQ(HistoryFile(), "2026-06-19 12:00:03\tnot sent: the program ended\tlate\t\r\n");
}

TEST_F(History, LinesWaitWhileTheFileCannotBeWritten) {
  // A directory holding the file's name makes every write to it fail.
  std::filesystem::create_directory(folder / "Data" / "History.db");
  BootAndStart(Lines({"12:00:02---" + std::string(141, 'y')}));
  RunUntil(3000);
  EXPECT_EQ(form->Logs.historyWaiting.lines.size(), 1u);
  EXPECT_NE(form->StatusBarLabel.ToolTip().find("1 line of History.db could not be written yet"), std::string::npos);
  std::filesystem::remove(folder / "Data" / "History.db");
  RunUntil(4000);
  // The late-written line keeps its 12:00:02 stamp.
  EXPECT_EQ(HistoryFile(), "2026-06-19 12:00:02\ttoo long\t" + std::string(141, 'y') + "\t\r\n");
  EXPECT_TRUE(form->Logs.historyWaiting.lines.empty());
}

}  // namespace
}  // namespace postclock::testing
