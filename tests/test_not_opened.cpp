// Posts that must not be opened: an address without its two parts or its scheme, and a text or
// link holding a control character. Each is logged with its reason, nothing reaches the opener,
// and the logs show the control characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

class NotOpened : public SchedulerFixture {
 protected:
  std::size_t WarningsNaming(const std::string& what) const {
    return static_cast<std::size_t>(
        std::count_if(sim->warnings.begin(), sim->warnings.end(),
                      [&](const std::string& w) { return w.find(what) != std::string::npos; }));
  }
};

struct UrlIniCase {
  const char* name;
  std::optional<std::string> urlIni;  // nullopt: none
  const char* reason;                 // the first problem, as History.db gives it
  std::size_t problems;               // lines on standard error
  const char* tip = nullptr;          // the tooltip's note when it differs from the reason
  friend void PrintTo(const UrlIniCase& c, std::ostream* os) { *os << c.name; }
};

class IncompleteUrlIni : public NotOpened, public ::testing::WithParamInterface<UrlIniCase> {};

TEST_P(IncompleteUrlIni, OpensNothingLogsEachPostAndSaysSoOnce) {
  const UrlIniCase& c = GetParam();
  if (c.urlIni) WriteData("Url.ini", *c.urlIni);
  WriteData("Scheduled.db", Lines({"12:00:02 --- Hello World --- https://l.example/", "12:00:04 --- Two"}));
  Boot();
  sim->focus = BrowserTab("Start page");
  sim->handlerNames = {"browser"};
  EXPECT_EQ(WarningsNaming(DataPath("Url.ini") + ": "), c.problems) << ::testing::PrintToString(sim->warnings);
  const std::string tip = form->StatusBarLabel.ToolTip();
  if (c.tip)  // the system's own words for why follow
    EXPECT_NE(tip.find(c.tip), std::string::npos) << tip;
  else
    EXPECT_NE(tip.find(std::string(c.reason) + ": no post can be opened"), std::string::npos) << tip;

  form->StartButton.Click();
  RunUntil(6000);
  EXPECT_TRUE(sim->opened.empty());
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled()) << "the scheduler goes on";
  EXPECT_EQ(ErrorLog(), "Hello World\thttps://l.example/\r\nTwo\t\r\n");
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:02\tnot sent: " + std::string(c.reason) +
                                        "\tHello World\thttps://l.example/\r\n"
                                        "2026-06-19 12:00:04\tnot sent: " +
                                        c.reason + "\tTwo\t\r\n");
  EXPECT_EQ(WarningsNaming(DataPath("Url.ini")), c.problems) << "said at start, not at each post";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncompleteUrlIni,
    ::testing::Values(
        UrlIniCase{"one line only", "https://svc.test/share?url=\r\n", "Url.ini: the second address part is missing",
                   1},
        UrlIniCase{"missing", std::nullopt, "Url.ini: the first address part is missing", 1,
                   "Url.ini: cannot be read ("},
        UrlIniCase{"empty", "", "Url.ini: the first address part is missing", 2},
        UrlIniCase{"no scheme", "svc.test/share?url=,&via=pc",
                   "Url.ini: the first address part does not begin with a scheme such as \"https:\"", 1},
        UrlIniCase{"a NUL", std::string("https://svc.test/share?url=\0,&via=pc", 36),
                   "Url.ini: the first address part holds a control character (U+0000)", 1},
        UrlIniCase{"UTF-16", std::string("\xFF\xFEh\0t\0t\0p\0s\0:\0/\0/\0x\0\r\0\n\0&\0v\0", 28),
                   "Url.ini: the file is saved as UTF-16, which the program does not read: save it as UTF-8", 1}));

TEST_F(NotOpened, AGoodUrlIniSaysNothing) {
  BootWith(Lines({}));
  EXPECT_TRUE(sim->warnings.empty()) << ::testing::PrintToString(sim->warnings);
  EXPECT_EQ(form->StatusBarLabel.ToolTip(), "");
}

// From the schedule a NUL, a TAB or a C1 control (written as UTF-8) can reach a text or a link;
// CR and LF end the line. A TAB inside a text goes out (TextAsTyped).
struct ControlCase {
  const char* name;
  std::string line;
  const char* reason;
  const char* logged;  // text TAB link, as both logs write them
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class ControlCharacter : public NotOpened, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCharacter, InTheTextOrLinkIsLoggedVisiblyNotOpened) {
  const ControlCase& c = GetParam();
  BootAndStart(Lines({c.line, "12:00:03 --- Next --- http://n"}));
  RunUntil(5000);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"Next"}) << "the next post goes out";
  EXPECT_EQ(ErrorLog(), std::string(c.logged) + "\r\n");
  const std::string history = ReadData("History.db");
  EXPECT_EQ(history.substr(0, history.find("\r\n")),
            "2026-06-19 12:00:02\tnot sent: " + std::string(c.reason) + "\t" + c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlCharacter,
    ::testing::Values(ControlCase{"a NUL in the text", std::string("12:00:02 --- He\0llo --- http://l", 32),
                                  "the text holds a control character (U+0000)", "He<U+0000>llo\thttp://l"},
                      ControlCase{"a vertical tab in the text", "12:00:02 --- a\vb --- http://l",
                                  "the text holds a control character (U+000B)", "a<U+000B>b\thttp://l"},
                      ControlCase{"a TAB in the link", "12:00:02 --- ab --- http://l/\tx",
                                  "the link holds a control character (U+0009)", "ab\thttp://l/<U+0009>x"},
                      ControlCase{"a C1 control in the link", "12:00:02 --- Hi --- http://l/\xC2\x85",
                                  "the link holds a control character (U+0085)", "Hi\thttp://l/<U+0085>"},
                      ControlCase{"DEL and BEL", "12:00:02 --- \x7F\x07 --- \x01",
                                  "the text holds a control character (U+007F)", "<U+007F><U+0007>\t<U+0001>"}));

// An opener that cannot be started (an address longer than one argument may hold): the post is
// logged at its second with the opener's reason, no keys are waited for, and the next post goes
// out at its own time.
TEST_F(NotOpened, AnOpenerThatCannotStartLogsThePostAtOnce) {
  BootAndStart(Lines({"12:00:02 --- First --- http://l", "12:00:04 --- Second"}));
  sim->openError = "xdg-open could not be started: Argument list too long";
  RunUntil(3000);
  const std::string reason =
      "not sent: the address could not be opened: xdg-open could not be started: Argument list too long";
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:02\t" + reason + "\tFirst\thttp://l\r\n");
  EXPECT_EQ(ErrorLog(), "First\thttp://l\r\n");
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled()) << "no keys are waited for";
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  sim->openError.reset();
  RunUntil(16000);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"Second"});
  EXPECT_EQ(OpenedAt(), std::vector<std::int64_t>{4000});
  ASSERT_FALSE(sim->sent.empty());
  EXPECT_GE(sim->sent.front().atMs, kStartMs + 9000) << "only Second's keys";
  EXPECT_EQ(std::count_if(sim->warnings.begin(), sim->warnings.end(),
                          [](const std::string& w) {
                            return w.find("\"First\" was not sent: the address could not be opened") !=
                                   std::string::npos;
                          }),
            1);
}

// xdg-open ends with a failure status a second after the open: the post is logged then, not when
// the keys would have gone, and no key goes anywhere.
TEST_F(NotOpened, AnOpenerThatFailsLogsThePostWhenItEnds) {
  BootAndStart(Lines({"12:00:02 --- First --- http://l", "12:00:05 --- Second"}));
  RunUntil(3000);
  ASSERT_EQ(OpenedTexts(), std::vector<std::string>{"First"});
  sim->FailOpen(1, "xdg-open ended with status 4 (the handler failed)");
  EXPECT_EQ(ReadData("History.db"),
            "2026-06-19 12:00:03\tnot sent: the address could not be opened: xdg-open ended with status 4 (the handler "
            "failed)\tFirst\thttp://l\r\n");
  EXPECT_EQ(ErrorLog(), "First\thttp://l\r\n");
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled()) << "the scheduler goes on";
  RunUntil(8000);
  EXPECT_TRUE(sim->sent.empty()) << "no keys for the failed post";
  EXPECT_EQ(OpenedTexts(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(OpenedAt(), (std::vector<std::int64_t>{2000, 5000}));

  // A failure reported after Second's keys went changes nothing but a line on standard error.
  RunUntil(12000);
  ASSERT_FALSE(sim->sent.empty());
  const auto warnings = sim->warnings.size();
  sim->FailOpen(2, "xdg-open ended with status 1 (error in its command line)");
  EXPECT_EQ(sim->warnings.size(), warnings + 1);
  RunUntil(20000);
  EXPECT_NE(ReadData("History.db").find("\tsent\tSecond\t"), std::string::npos) << ReadData("History.db");
}

}  // namespace
}  // namespace postclock::testing
