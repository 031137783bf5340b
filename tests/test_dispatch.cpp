/*
 * Hands single posts to the form's dispatcher on a simulated desktop and checks what becomes of
 * each. A post that is accepted opens a web address and starts the page-wait timer. One that is
 * refused opens nothing and is appended to Errors.db as text, tab and link. The dispatcher keeps
 * state between posts, so the same empty text is logged as the first post but sent after one with
 * characters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SimFixture.h"
#include "posting/PostLength.h"

namespace postclock::testing {
namespace {

// Two address parts with a comma between them. The link goes after each part, and the text goes in
// between as its own parameter.
constexpr const char* kUrlIni = "https://service.example/intent?url=,&related=\r\n";

class Dispatch : public SimFixture {
 protected:
  Dispatch() {
    WriteData("Url.ini", kUrlIni);
    Boot();
  }
  void Post(const std::string& text, const std::string& link) {
    sim->Event([&] { form->Posting.Dispatch({text, link}); });
  }
  bool LogExists() const { return std::filesystem::exists(folder / "Data" / "Errors.db"); }
};

// Repeats a whole string, as a character of several UTF-8 bytes cannot be given to the std::string
// constructor that takes a count and a char.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct LengthCase {
  const char* what;
  std::string text;
  std::string link;
  // The length in UTF-16 units, not bytes: an accented letter is two bytes but one unit, the emoji
  // four bytes but two units.
  std::size_t count;
  bool sent;
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.what; }
};

class DispatchLength : public Dispatch, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DispatchLength, CountsUtf16UnitsAndSendsUpTo140) {
  const auto& c = GetParam();
  Post(c.text, c.link);
  EXPECT_EQ(posting::PostLength(c.text), c.count) << c.what;
  if (c.sent) {
    ASSERT_EQ(sim->opened.size(), 1u) << c.what;
    EXPECT_TRUE(form->Posting.PageWaitTimer.Enabled());
    EXPECT_FALSE(LogExists());
  } else {
    EXPECT_TRUE(sim->opened.empty()) << c.what;
    EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
    EXPECT_EQ(ReadData("Errors.db"), c.text + "\t" + c.link + "\r\n") << c.what;
  }
}

// The limit is tried from both sides. 138 letters and an emoji make 138 + 2 = 140 and go out; 139
// and an emoji make 141 and are logged, though a reader would count 140 characters. The link of
// over 400 characters adds nothing to the count.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatchLength,
    ::testing::Values(LengthCase{"140 ASCII", std::string(140, 'a'), "", 140, true},
                      LengthCase{"141 ASCII", std::string(141, 'a'), "l", 141, false},
                      LengthCase{"140 accented letters", Repeat("\xC3\xA9", 140), "", 140, true},
                      LengthCase{"141 accented letters", Repeat("\xC3\xA9", 141), "", 141, false},
                      LengthCase{"138 and an emoji", std::string(138, 'a') + "\xF0\x9F\x98\x80", "", 140, true},
                      LengthCase{"139 and an emoji", std::string(139, 'a') + "\xF0\x9F\x98\x80", "", 141, false},
                      LengthCase{"70 emoji", Repeat("\xF0\x9F\x98\x80", 70), "", 140, true},
                      LengthCase{"140 and a long link", std::string(140, 'a'),
                                 "http://a.example/" + std::string(400, 'p'), 140, true}));

TEST_F(Dispatch, SendsTheComposedAddressOnBehalfOfTheWindowAndArmsThePageWait) {
  // Switched off beforehand to show that sending a post does not switch it on again.
  form->Scan.ScanTimer.SetEnabled(false);
  Post("a&b #1", "http://a.example/");
  ASSERT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(sim->opened[0].owner, sim::SimDesktop::kWindowHandle);
  // Without the encoding, the & in the text would begin a new parameter and the # would end the
  // query.
  EXPECT_EQ(sim->opened[0].target,
            "https://service.example/intent?url=http%3A%2F%2Fa.example%2F&text=a%26b%20%231&related="
            "http%3A%2F%2Fa.example%2F");
  EXPECT_EQ(sim->opened[0].atMs, kStartMs);
  EXPECT_TRUE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  EXPECT_EQ(form->Posting.state().text, "a&b #1");
  EXPECT_EQ(form->Posting.state().link, "http://a.example/");
}

TEST_F(Dispatch, EmptyTextCountsZeroAndIsSent) {
  // Needed first: without an earlier text the empty one would be logged, not sent.
  Post("x", "");
  Post("", "l");
  ASSERT_EQ(sim->opened.size(), 2u);
  EXPECT_EQ(sim->opened[1].target, "https://service.example/intent?url=l&text=&related=l");
}

TEST_F(Dispatch, LeavesTheScanTimerAsItWas) {
  // Tries both states of the timer with a post that is sent and one that is logged, as neither
  // path may touch it.
  for (bool timer1 : {false, true}) {
    form->Scan.ScanTimer.SetEnabled(timer1);
    Post("short", "");
    EXPECT_EQ(form->Scan.ScanTimer.Enabled(), timer1);
    Post(std::string(141, 'x'), "");
    EXPECT_EQ(form->Scan.ScanTimer.Enabled(), timer1);
  }
}

TEST_F(Dispatch, AnEmptyTextBeforeAnyWithCharactersIsLogged) {
  // No post with a text has come since start, so there is no count yet.
  Post("", "http://a.example/");
  EXPECT_TRUE(sim->opened.empty());
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_EQ(ReadData("Errors.db"), "\thttp://a.example/\r\n");
}

TEST_F(Dispatch, RejectedPostsAreAppendedAfterEarlierLines) {
  WriteData("Errors.db", "older\tline\r\n");
  // The comma and the quotes must reach the log as they are, without quoting or escaping.
  const std::string first = std::string(141, 'a') + ", \"quoted\"";
  const std::string second = std::string(150, 'b');
  Post(first, "l1");
  Post(second, "l2");
  EXPECT_EQ(ReadData("Errors.db"), "older\tline\r\n" + first + "\tl1\r\n" + second + "\tl2\r\n");
  EXPECT_TRUE(sim->opened.empty());
}

TEST_F(Dispatch, MissingLogIsCreated) {
  ASSERT_FALSE(LogExists());
  Post(std::string(141, 'a'), "");
  EXPECT_EQ(ReadData("Errors.db"), std::string(141, 'a') + "\t\r\n");
}

TEST_F(Dispatch, LogThatCannotBeOpenedSendsNothingAndCreatesNoFolder) {
  // Appending may create the file but not the folder that holds it, so the rejected post leaves
  // nothing on disk.
  std::filesystem::remove_all(folder / "Data");
  Post(std::string(141, 'a'), "");
  EXPECT_TRUE(sim->opened.empty());
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data"));
}

TEST_F(Dispatch, LogOnABusyFileNumberLeavesTheOtherFileOpen) {
  WriteData("other.txt", "one\r\ntwo\r\n");
  // Keeps the file number in use, so the log cannot be opened on it while the post is rejected.
  ASSERT_TRUE(files.OpenInput(DataPath("other.txt")));
  Post(std::string(141, 'a'), "");
  EXPECT_FALSE(LogExists());
  std::string line;
  // Reading still begins at the first line, so the failed attempt to log neither closed the other
  // file nor moved its position.
  EXPECT_TRUE(files.ReadLine(line));
  EXPECT_EQ(line, "one");
  files.CloseAll();
}

}  // namespace
}  // namespace postclock::testing
