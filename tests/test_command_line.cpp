// postclock --check, --help, --version and wrong options: output and exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "cli/CommandLine.h"

namespace postclock::testing {
namespace {

// The command line is run in-process, against the fixture's simulated system, its file access and
// a Data folder that each test fills for itself.
class CommandLineTest : public SimFixture {
 protected:
  struct Result {
    // Empty when the command line does not end the program, so the window is to open. A number is
    // the exit status to leave with.
    std::optional<int> status;
    std::string out, err;
  };
  // Calls RunCommandLine directly, with string streams for output and errors, and hands back both
  // texts with the status. Files a run is meant to see must be written to the Data folder before
  // the call.
  Result Run(const std::vector<std::string>& args) {
    HostByteFile bytes;  // fresh, as each run of the program has
    cli::Services services{*sim, files, bytes, (folder / "Data").string()};
    std::ostringstream out, err;
    const auto status = cli::RunCommandLine(args, services, out, err);
    return {status, out.str(), err.str()};
  }
  // Both address parts, one to a line, in a form that --check finds nothing wrong with. Whatever
  // it then reports comes from the schedule alone.
  void WriteGoodUrlIni() { WriteData("Url.ini", "https://s.example/c?u=\r\n&via=pc\r\n"); }
};

TEST_F(CommandLineTest, NoOptionsStartTheWindow) {
  const auto r = Run({});
  EXPECT_FALSE(r.status.has_value());
  EXPECT_EQ(r.out + r.err, "");
}

// Both ways the status stays empty, as the window opens either way. What differs is
// `start.running`, which must follow the option and stay false without it.
TEST_F(CommandLineTest, StartOpensTheWindowRunningAndOnlyWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    HostByteFile bytes;
    cli::Services services{*sim, files, bytes, (folder / "Data").string()};
    std::ostringstream out, err;
    cli::WindowStart start;
    const std::vector<std::string> args = asked ? std::vector<std::string>{"--start"} : std::vector<std::string>{};
    EXPECT_FALSE(cli::RunCommandLine(args, services, out, err, &start).has_value());
    EXPECT_EQ(start.running, asked);
    EXPECT_EQ(out.str() + err.str(), "");
  }
}

// The home folder is written as ~/ outside Windows, so the Windows help must not contain it
// anywhere.
TEST_F(CommandLineTest, HelpNamesTheFoldersOfItsOwnSystem) {
  const auto r = Run({"--help"});
  EXPECT_NE(r.out.find("--start"), std::string::npos) << r.out;
#ifdef _WIN32
  EXPECT_EQ(r.out.find("~/"), std::string::npos) << r.out;
#else
  EXPECT_NE(r.out.find("~/.local/share/postclock/Data"), std::string::npos) << r.out;
#endif
}

TEST_F(CommandLineTest, HelpVersionAndWrongUse) {
  // `outStart` and `errStart` are the beginnings of the two outputs, so the rest of the usage text
  // can change without breaking a case. An empty string demands that the stream stay empty.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* outStart;
    const char* errStart;
  };
  // Help and version print to the output and exit 0. Wrong use exits 2, with the complaint first
  // and the usage after it on the error stream. "/?" asks for help on Windows, while elsewhere it
  // is an ordinary argument and so refused.
  const Case cases[] = {
      {{"--help"}, 0, "usage: postclock [--start | --check [FILE] | --next [N] | --help | --version]\n", ""},
      {{"-h"}, 0, "usage: postclock", ""},
#ifdef _WIN32
      {{"/?"}, 0, "usage: postclock", ""},
#else
      {{"/?"}, 2, "", "postclock: unexpected argument '/?'\nusage:"},
#endif
      {{"--start", "now"}, 2, "", "postclock: --start takes no argument\nusage:"},
      {{"--version"}, 0, "postclock 1.", ""},
      {{"--bogus"}, 2, "", "postclock: unknown option '--bogus'\nusage: postclock [--start"},
      {{"-platform", "xcb"}, 2, "", "postclock: unknown option '-platform'\nusage:"},
      {{"Scheduled.db"}, 2, "", "postclock: unexpected argument 'Scheduled.db'\nusage:"},
      {{"--check", "a", "b"}, 2, "", "postclock: --check takes one file at most\nusage:"},
      {{"--version", "x"}, 2, "", "postclock: --version takes no argument\nusage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.starts_with(c.outStart)) << r.out;
    EXPECT_TRUE(r.err.starts_with(c.errStart)) << r.err;
    // Every text starts with the empty string, so the checks above would pass on any output here.
    // Silence needs a test of its own, and the same goes for the error stream below.
    if (*c.outStart == '\0') {
      EXPECT_EQ(r.out, "");
    }
    if (*c.errStart == '\0') {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(CommandLineTest, CheckNamesEachBadLineOfTheProgramsSchedule) {
  WriteGoodUrlIni();
  WriteData("Scheduled.db",
            "12:00:05 --- Good --- http://l\r\n"
            "9:05:00 --- Wrong time --- http://l\r\n"
            "13:00:00 --- " +
                std::string(141, 'x') +
                " --- http://l\r\n"
                "13:00:01 --- Also good --- http://l\r\n");
  // Without a file name, --check reads the schedule in the program's Data folder. Findings are the
  // command's result, so they go to the output with the full path and a line number counted from
  // 1, and the status is 1.
  const auto r = Run({"--check"});
  const std::string path = DataPath("Scheduled.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, path + ":2: time \"9:05:00\" never matches: the clock shows times like 12:00:00\n" + path +
                       ":3: text of 141 characters, over 140: it is logged in Errors.db, not posted\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, CheckNamesDatesThatNeverComeAndTimesThatNeverMatch) {
  WriteGoodUrlIni();
  WriteData("Scheduled.db",
            "2026-12-24 08:30:00 --- Merry Christmas --- http://l\r\n"
            "2026-02-30 08:30:00 --- No such day --- http://l\r\n"
            "2026-06-18 08:30:00 --- Yesterday --- http://l\r\n"
            "2026-06-20 8:30 --- Wrong time --- http://l\r\n");
  const auto r = Run({"--check"});
  const std::string path = DataPath("Scheduled.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, path + ":2: date 2026-02-30 is not a day of the calendar: the line never goes out\n" + path +
                       ":3: date 2026-06-18 at 08:30:00 has gone by: the line goes out no more\n" + path +
                       ":4: time \"8:30\" never matches: the clock shows times like 12:00:00\n");
  EXPECT_EQ(r.err, "");
}

// The clock reads 2026-06-19 12:00:00 (local time is UTC here).
TEST_F(CommandLineTest, NextListsTheComingPostsInServingOrder) {
  // Lines stand out of order on purpose. Some must be left out: the blank one, the past date, the
  // time that never matches and the date two days ahead. 11:00:00 has already gone by today, so
  // that line is expected under the 20th.
  WriteData("Scheduled.db",
            "12:30:00 --- Daily --- http://d\r\n"
            "2026-06-20 08:30:00 --- Merry Christmas --- https://shop.example/\r\n"
            "2026-06-19 12:00:30 --- Dated today --- http://t\r\n"
            "12:00:30 --- Same second, below --- http://b\r\n"
            "\r\n"
            "11:00:00 --- Tomorrow morning --- http://m\r\n"
            "2026-06-21 08:30:00 --- Too far --- http://f\r\n"
            "2026-06-18 12:30:00 --- Yesterday --- http://y\r\n"
            "9:00 --- Never matches --- http://n\r\n"
            "12:00:30 --- " +
                std::string(141, 'x') +
                " --- http://long\r\n"
                "12:00:31 --- c --- l\r\n12:00:31 --- d --- l\r\n12:00:31 --- e --- l\r\n"
                "12:00:31 --- f --- l\r\n12:00:31 --- g --- l\r\n");
  const auto r = Run({"--next", "20"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Each opened post holds up the next by 11 seconds: 12:00:30, then 12:00:41, then 12:00:52. The
  // over-long one at 12:00:52 is logged, not opened, so c follows a second later at 12:00:53. d, e
  // and f come at 12:01:04, 12:01:15 and 12:01:26. g would come at 12:01:37, 66 seconds after its
  // time and past the minute allowed, so it is listed as missed.
  EXPECT_EQ(r.out,
            "2026-06-19 12:00:30\tDated today\thttp://t\n"
            "2026-06-19 12:00:30\tSame second, below\thttp://b\tlate: goes out about 12:00:41\n"
            "2026-06-19 12:00:30\t" +
                std::string(141, 'x') +
                "\thttp://long\tlate: goes out about 12:00:52\tlogged in Errors.db, not posted\n"
                "2026-06-19 12:00:31\tc\tl\tlate: goes out about 12:00:53\n"
                "2026-06-19 12:00:31\td\tl\tlate: goes out about 12:01:04\n"
                "2026-06-19 12:00:31\te\tl\tlate: goes out about 12:01:15\n"
                "2026-06-19 12:00:31\tf\tl\tlate: goes out about 12:01:26\n"
                "2026-06-19 12:00:31\tg\tl\tmissed: more than a minute late, logged in Errors.db\n"
                "2026-06-19 12:30:00\tDaily\thttp://d\n"
                "2026-06-20 08:30:00\tMerry Christmas\thttps://shop.example/\n"
                "2026-06-20 11:00:00\tTomorrow morning\thttp://m\n");

  // The first three rows are those of 12:00:30, so the list is cut where 12:00:31 first appears.
  // The over-long post counts towards the number although it is not posted.
  const auto three = Run({"--next", "3"});
  EXPECT_EQ(three.status, 0);
  EXPECT_EQ(three.out, r.out.substr(0, r.out.find("2026-06-19 12:00:31")));
  // The full list has eleven rows and its last is the one of 11:00:00 tomorrow, so cutting there
  // leaves ten. The missed post is among them.
  const auto byDefault = Run({"--next"});
  EXPECT_EQ(byDefault.out, r.out.substr(0, r.out.find("2026-06-20 11:00:00"))) << "ten by default";
}

TEST_F(CommandLineTest, NextWithABadCountOrNoSchedule) {
  // Zero, a negative number, letters, digits with a letter after them, nothing at all, and a
  // number too large for the integer types. Each must be refused as wrong use, not cut down to
  // something that fits.
  for (const std::string n : {"0", "-1", "x", "3x", "", "99999999999999999999999"}) {
    const auto r = Run({"--next", n});
    EXPECT_EQ(r.status, 2) << n;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("postclock: --next takes a number of posts from 1 up, not '" + n + "'\nusage:"))
        << r.err;
  }
  const auto many = Run({"--next", "1", "2"});
  EXPECT_EQ(many.status, 2);
  EXPECT_TRUE(many.err.starts_with("postclock: --next takes one number at most")) << many.err;

  // A schedule that cannot be read gives status 1 here, where --check gives 2. Status 2 from
  // --next is kept for wrong use.
  const auto missing = Run({"--next"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(missing.err.starts_with(DataPath("Scheduled.db") + ": cannot be read: ")) << missing.err;

  // An empty schedule is readable and simply has nothing to list, which is no error.
  WriteData("Scheduled.db", "");
  const auto empty = Run({"--next"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out + empty.err, "");
}

// A schedule without faults prints nothing and exits 0, so a script can go by the status alone.
// The line ends in a bare LF, which is accepted like CRLF.
TEST_F(CommandLineTest, CleanScheduleExitsZeroQuietly) {
  WriteGoodUrlIni();
  WriteData("Scheduled.db", "12:00:05 --- Good --- http://l\n");
  const auto r = Run({"--check", DataPath("Scheduled.db")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
}

TEST_F(CommandLineTest, UnreadableScheduleExitsTwo) {
  // With a good Url.ini in place, the status 2 can come from the schedule alone.
  WriteGoodUrlIni();
  // A file that does not exist, and the Data folder's own path in place of a file. Both must be
  // reported as unreadable, with status 2 to tell them from a schedule with faults, which gives 1.
  for (const std::string& path : {DataPath("missing.db"), DataPath("")}) {
    const auto r = Run({"--check", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(path + ": cannot be read: ")) << r.err;
  }
  const auto r = Run({"--check"});
  EXPECT_EQ(r.status, 2) << "the program's own schedule is missing";
}

// The Url.ini beside a schedule given by name is the one its posts go out with; without one
// there, the program's own.
TEST_F(CommandLineTest, UrlIniBesideTheFileOrTheProgramsOwn) {
  const auto other = folder / "other";
  std::filesystem::create_directories(other);
  const std::string schedule = (other / "Scheduled.db").string();
  std::ofstream(schedule, std::ios::binary) << "12:00:05 --- Good --- http://l\n";

  // Neither folder has a Url.ini yet, and the message names the program's own. The reason in the
  // brackets is left out of the comparison, as only the text around it is fixed.
  auto r = Run({"--check", schedule});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with(DataPath("Url.ini") + ": cannot be read (") &&
              r.out.ends_with("): no post is opened, each is logged in Errors.db instead\n"))
      << r.out;

  WriteGoodUrlIni();
  EXPECT_EQ(Run({"--check", schedule}).status, 0);

  // The program's own Url.ini is still good, so a complaint about this one-part file proves that
  // the file beside the schedule takes precedence.
  std::ofstream((other / "Url.ini").string(), std::ios::binary) << "https://s.example/c?u=\n";
  r = Run({"--check", schedule});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            (other / "Url.ini").string() +
                ": the second address part is missing: no post is opened, each is logged in Errors.db instead\n");
}

TEST_F(CommandLineTest, UrlIniProblems) {
  // The schedule is faultless, so each line of output must be about Url.ini.
  WriteData("Scheduled.db", "12:00:05 --- Good --- http://l\n");
  struct Case {
    const char* name;
    std::string urlIni;
    // The beginnings of the expected output lines, in order and without the path. An empty list
    // means the file is good and the status 0.
    std::vector<std::string> messages;
  };
  // The two address parts may be separated by a comma or a line break. Strings with NUL bytes are
  // given their length, as they would otherwise end at the first NUL. The bytes C2 85 are UTF-8
  // for the control character U+0085, while a lone E9 is not valid UTF-8 and passes as a letter.
  // "C:" looks like a scheme but has a single letter before the colon, so it is refused.
  const Case cases[] = {
      {"good, with a mark and LF", "\xEF\xBB\xBFhttps://s.example/c?u=\n&via=pc\n", {}},
      {"empty", "", {"the first address part is missing", "the second address part is missing"}},
      {"spaces only", "  ,  ", {"the first address part is missing", "the second address part is missing"}},
      {"a NUL",
       std::string("https://s.example/c?u=\0x,&via=pc", 32),
       {"the first address part holds a control character (U+0000): no post is opened"}},
      {"a tab", "https://s.example/c?u=,&via=\tpc", {"the second address part holds a control character (U+0009)"}},
      {"a C1 control",
       "https://s.example/c?u=,&via=\xC2\x85",
       {"the second address part holds a control character (U+0085)"}},
      {"a Latin-1 byte is a letter", "https://s.example/c?u=,&via=\xE9", {}},
      {"no scheme",
       "service.example/c?u=,&via=pc",
       {"the first address part does not begin with a scheme such as \"https:\""}},
      {"a drive is no scheme", "C:/share?u=,&via=pc", {"the first address part does not begin with a scheme"}},
      {"one line only", "https://s.example/c?u=\n", {"the second address part is missing"}},
      {"UTF-16 with its mark",
       std::string("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0s\0,\0&\0v\0\r\0\n\0", 28),
       {"the file is saved as UTF-16, which the program does not read: save it as UTF-8"}},
      {"UTF-16 without a mark",
       std::string("h\0t\0t\0p\0:\0/\0/\0s\0\r\0\n\0&\0v\0", 24),
       {"the file is saved as UTF-16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteData("Url.ini", c.urlIni);
    const auto r = Run({"--check"});
    EXPECT_EQ(r.status, c.messages.empty() ? 0 : 1);
    std::istringstream lines(r.out);
    std::string line;
    // Declared outside the loop because the count of lines is needed after it.
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
      // Stops the test at a surplus line, before the list is read past its end. Too few lines are
      // caught by the comparison after the loop.
      ASSERT_LT(i, c.messages.size()) << line;
      EXPECT_TRUE(line.starts_with(DataPath("Url.ini") + ": " + c.messages[i])) << line;
    }
    EXPECT_EQ(i, c.messages.size());
  }
}

}  // namespace
}  // namespace postclock::testing
