/*
 * Runs the scheduler on a simulated clock over a table of schedule contents and checks which post,
 * if any, the second 12:00:05 brings out. For each case the data files are written first, then the
 * program is booted and started, and time is advanced in two steps, to just before that second and
 * to just before the next. The outcome is one of three: nothing happens, the post is written to
 * the error log, or it is opened in the browser with the text and link the line was split into.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "posting/VisibleText.h"
#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

struct Post {
  std::string text, link;
};

struct FormatCase {
  const char* name;
  // An empty string is a file without bytes, which is a case of its own beside no file.
  std::optional<std::string> schedule;  // nullopt: no schedule file
  std::optional<Post> dispatched;       // the first post dispatched, if any
  bool logged = false;                  // dispatched to the log rather than the browser
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The clock reads 12:00:05 five seconds after the start; the schedule offers its lines for it.
class ScheduleFormat : public SchedulerFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ScheduleFormat, FirstPostDue) {
  const FormatCase& c = GetParam();
  WriteData("Url.ini", std::string("\"") + kUrl1 + "\",\"" + kUrl2 + "\"\r\n");
  if (c.schedule) WriteData("Scheduled.db", *c.schedule);
  Boot();
  form->StartButton.Click();

  // The last millisecond before the due second: a post opened early fails here.
  sim->RunUntil(kStartMs + 4999);
  EXPECT_TRUE(sim->opened.empty());
  // Up to the scan of the next second.
  sim->RunUntil(kStartMs + 5999);
  // Without this, a case expecting nothing would pass even if the clock had not reached the
  // second.
  ASSERT_EQ(form->ClockBox.Text(), "12:00:05");
  if (!c.dispatched) {
    EXPECT_TRUE(sim->opened.empty());
    // A miss must leave the scheduler idle and still scanning.
    EXPECT_FALSE(form->Posting.Busy());
    EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  } else if (c.logged) {
    EXPECT_TRUE(sim->opened.empty());
    // The whole log is compared, so a second entry would fail.
    EXPECT_EQ(ErrorLog(), posting::Visible(c.dispatched->text) + "\t" + posting::Visible(c.dispatched->link) + "\r\n");
  } else {
    ASSERT_EQ(sim->opened.size(), 1u);
    EXPECT_EQ(sim->opened[0].atMs, kStartMs + 5000);
    EXPECT_EQ(form->Posting.state().text, c.dispatched->text);
    EXPECT_EQ(form->Posting.state().link, c.dispatched->link);
  }
  EXPECT_EQ(files.AtEnd(), std::nullopt) << "the schedule is left closed";
}

const FormatCase kFormatCases[] = {
    {"SpacesTrimmed", "   12:00:05  ---  Good morning  ---  https://a.test/x  \r\n",
     Post{"Good morning", "https://a.test/x"}},
    {"TabBeforeTimePreventsMatch", "\t12:00:05---Tabbed---l\r\n", std::nullopt},
    {"TabAfterTimePreventsMatch", "12:00:05\t---Tabbed---l\r\n", std::nullopt},
    // Kept in the text, and taken as typed: it goes out.
    {"TabInTextStays", "12:00:05---Tab\t---l\r\n", Post{"Tab\t", "l"}},
    {"UpperOfTwoLinesWithOneTime", "12:00:05---Upper---u\r\n12:00:05---Lower---l\r\n", Post{"Upper", "u"}},
    {"FourHyphensBeginTheText", "12:00:05----dash---l\r\n", Post{"-dash", "l"}},
    // An empty text before any post with a text has no count yet, and dispatch logs it.
    {"SixHyphensLeaveTheTextEmpty", "12:00:05------l\r\n", Post{"", "l"}, true},
    {"NoSeparator", "12:00:05\r\n", Post{"", ""}, true},
    {"NoLink", "12:00:05---Only text\r\n", Post{"Only text", ""}},
    {"SeparatorAtTheEnd", "12:00:05---Text---\r\n", Post{"Text", ""}},
    {"SeparatorInsideTheTextCutsIt", "12:00:05---Half---of it---https://a.test/\r\n", Post{"Half", "of it"}},
    {"FieldsAfterTheLinkIgnored", "12:00:05---T---L---X---Y\r\n", Post{"T", "L"}},
    {"LineOfSpacesIsComparedAndPassed", "     \r\n12:00:05---After spaces---l\r\n", Post{"After spaces", "l"}},
    {"LineOfSpacesAlone", "     \r\n", std::nullopt},
    {"EmptyLinesBetweenPosts", "\r\n\r\n11:00:00---Early---e\r\n\r\n\r\n12:00:05---Late---l\r\n\r\n",
     Post{"Late", "l"}},
    {"LoneCrEndsALine", "11:00:00---Early---e\r12:00:05---Cr---l\r", Post{"Cr", "l"}},
    {"LfOnlyLinesAreLines", "11:00:00---Early---e\n12:00:05---Late---l\n", Post{"Late", "l"}},
    {"LfOnlyLinkEndsAtItsLine", "12:00:05---First---l\n11:00:00---Second---x\n", Post{"First", "l"}},
    {"TimeWithoutLeadingZeroDiffers", "12:0:05---x---l\r\n", std::nullopt},
    {"TimeWithoutSecondsDiffers", "12:00---x---l\r\n", std::nullopt},
    {"TimeWithDotsDiffers", "12.00.05---x---l\r\n", std::nullopt},
    {"EmptyFile", "", std::nullopt},
    {"EmptyLinesOnly", "\r\n\r\n\r\n", std::nullopt},
    {"MissingFile", std::nullopt, std::nullopt},
};

// The names become parts of test names, so they must be unique and hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Table, ScheduleFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postclock::testing
