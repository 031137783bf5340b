#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <string>

#include "SchedulerFixture.h"
#include "posting/Logs.h"

namespace postclock::testing {
namespace {

const std::string kTooLong(141, 'x');

// Errors.db cannot be written for a while: a folder stands in its place.
class LogUnwritable : public SchedulerFixture {
 protected:
  void BlockLog() { std::filesystem::create_directory(folder / "Data" / "Errors.db"); }
  void UnblockLog() { std::filesystem::remove(folder / "Data" / "Errors.db"); }
};

TEST_F(LogUnwritable, LinesWaitInOrderAndAreWrittenOnceTheLogTakesThem) {
  WriteData("Errors.db", "");
  std::filesystem::remove(folder / "Data" / "Errors.db");
  BlockLog();
  BootAndStart(Lines({"12:00:02---" + kTooLong + "---first", "12:00:04---" + kTooLong + "---second"}));

  RunUntil(5000);
  EXPECT_EQ(form->Logs.errorLogWaiting.lines.size(), 2u);
  EXPECT_NE(form->StatusBarLabel.ToolTip().find("2 lines of Errors.db could not be written"), std::string::npos)
      << form->StatusBarLabel.ToolTip();
  ASSERT_EQ(sim->warnings.size(), 1u) << "said once, not at every attempt";
  EXPECT_NE(sim->warnings[0].find(DataPath("Errors.db")), std::string::npos) << sim->warnings[0];
#ifndef _WIN32
  // Windows words it its own way, in the user's language.
  EXPECT_NE(sim->warnings[0].find("Is a directory"), std::string::npos) << sim->warnings[0];
#endif

  UnblockLog();
  RunUntil(6000);  // the next scanner tick
  EXPECT_EQ(ErrorLog(), kTooLong + "\tfirst\r\n" + kTooLong + "\tsecond\r\n");
  EXPECT_TRUE(form->Logs.errorLogWaiting.lines.empty());
  // The over-long posts are still counted as lines that can never go out; nothing waits. The
  // next due is the first of them, tomorrow.
  EXPECT_EQ(
      form->StatusBarLabel.ToolTip(),
      "2 lines can never go out: run postclock --check\nLast post: 2026-06-19 12:00:04 too long\nNext: 12:00:02 " +
          kTooLong);
  EXPECT_EQ(sim->warnings.size(), 2u) << "and once more when they are written";
}

TEST_F(LogUnwritable, TheNextAppendWritesWhatWaitsFirstEvenWhilePaused) {
  BlockLog();
  BootAndStart(Lines({"12:00:02---" + kTooLong + "---first"}));
  RunUntil(3000);
  form->PauseButton.Click();  // no more scanner ticks
  UnblockLog();
  EXPECT_EQ(ErrorLog(), "");
  form->Posting.Dispatch({kTooLong, "second"});
  EXPECT_EQ(ErrorLog(), kTooLong + "\tfirst\r\n" + kTooLong + "\tsecond\r\n");
}

TEST_F(LogUnwritable, AtTheEndWhatStillWaitsIsPrintedInFull) {
  BlockLog();
  BootAndStart(Lines({"12:00:02---" + kTooLong + "---first"}));
  RunUntil(3000);
  form->Logs.FinishErrorLog();
  ASSERT_EQ(sim->warnings.size(), 2u);
  EXPECT_EQ(sim->warnings[1], "not written to " + DataPath("Errors.db") + ": " + kTooLong + "\tfirst");
}

TEST_F(LogUnwritable, AMissingDataFolderIsNotCreated) {
  BootAndStart(Lines({"12:00:02---" + kTooLong + "---first"}));
  RunUntil(1500);
  std::filesystem::remove_all(folder / "Data");
  form->Posting.Dispatch({kTooLong, ""});
  RunUntil(5000);
  EXPECT_FALSE(std::filesystem::exists(folder / "Data"));
  EXPECT_EQ(form->Logs.errorLogWaiting.lines.size(), 1u);
}

#ifndef _WIN32
// A file size limit stands in for a full disk: the write stops part of the way through a line.
TEST(LogFullDisk, ALineThatDoesNotFitLeavesTheFileAsItWas) {
  const auto path = std::filesystem::temp_directory_path() / ("postclock-full-" + std::to_string(::getpid()));
  std::filesystem::remove(path);
  posix::PosixTextFiles files;
  ASSERT_TRUE(files.OpenAppend(path.string()));
  ASSERT_TRUE(files.PrintLine("before"));

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 20;  // "before\r\n" and 12 more bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool printed = files.PrintLine("a line longer than what is left");
  const std::string reason = files.LastError();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(printed);
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(files.PrintLine("after"));
  files.CloseAll();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before\r\nafter\r\n");
  std::filesystem::remove(path);
}
#endif

}  // namespace
}  // namespace postclock::testing
