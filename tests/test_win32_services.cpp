// The Windows services where Windows itself gives the answer: run under Wine in CI.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/ProgramFolder.h"
#include "platform/win32/Wide.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32TextFiles.h"

namespace postclock::win32 {
namespace {

// The command line split as every program built with a C runtime splits it.
std::vector<std::wstring> Split(const std::u16string& line) {
  const std::wstring w(line.begin(), line.end());
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(w.c_str(), &argc);
  std::vector<std::wstring> out;
  for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
  LocalFree(argv);
  return out;
}

TEST(Win32CommandLine, TheStartedProgramGetsItsOneArgumentBack) {
  const std::u16string program = u"C:\\Program Files\\Post clock\\Data\\Notepad2\\Notepad2.exe";
  for (const std::u16string arg : {u"C:\\My Posts\\Data\\Scheduled.db", u"", u"C:\\", u"a\\\\", u"say \"hi\"",
                                   u"a\\\"b", u"\\\\server\\share\\x y", u"tab\there", u"\u00E9\u20AC \xD83D\xDE00"}) {
    const auto line = QuotedCommandLine(program, arg);
    ASSERT_TRUE(line);
    const auto argv = Split(*line);
    ASSERT_EQ(argv.size(), 2u) << Narrow(std::wstring(line->begin(), line->end()));
    EXPECT_EQ(argv[0], std::wstring(program.begin(), program.end()));
    EXPECT_EQ(argv[1], std::wstring(arg.begin(), arg.end()));
  }
}

// The line is not all UTF-8, so all of it is read in the code page, its UTF-8 letter too: a
// double-byte code page could not be read otherwise.
TEST(Win32TextFiles, ALineThatIsNotUtf8ReadsWholeInTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u) << "the tests expect a Western code page";
  const auto path =
      std::filesystem::temp_directory_path() / ("postclock-ansi-" + std::to_string(testing::ProcessId()) + ".db");
  std::ofstream(path, std::ios::binary) << "caf\xE9 \x80 \xC3\xA9\r\n";
  Win32TextFiles files;
  ASSERT_TRUE(files.OpenInput(path.string()));
  std::string line;
  ASSERT_TRUE(files.ReadLine(line));
  files.CloseAll();
  std::filesystem::remove(path);
  EXPECT_EQ(line, "caf\xC3\xA9 \xE2\x82\xAC \xC3\x83\xC2\xA9");
}

TEST(Win32TextFiles, PathsBeyondTheAnsiCodePageOpen) {
  const auto folder =
      std::filesystem::temp_directory_path() / (L"postclock-\u0416\u20AC-" + std::to_wstring(testing::ProcessId()));
  std::filesystem::create_directories(folder);
  Win32TextFiles files;
  const std::string path = Narrow((folder / "Errors.db").wstring());
  ASSERT_TRUE(files.OpenAppend(path));
  ASSERT_TRUE(files.PrintLine("x\ty"));
  files.CloseAll();
  std::ifstream in(folder / "Errors.db", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  std::filesystem::remove_all(folder);
  EXPECT_EQ(bytes, "x\ty\r\n");
}

// Under a file-size limit (scripts/test-windows.sh runs this under ulimit -f, its signal
// ignored) the system writes a line only in part, as on a disk that fills up: the part must not
// stay, or the line written again later would follow a fragment.
TEST(Win32TextFiles, ALineWrittenInPartIsTakenBack) {
  const char* limit = std::getenv("POSTCLOCK_FILE_LIMIT");
  if (!limit) GTEST_SKIP() << "needs a file-size limit, as scripts/test-windows.sh sets";
  const std::uintmax_t max = std::stoull(limit);
  const auto path =
      std::filesystem::temp_directory_path() / ("postclock-limit-" + std::to_string(testing::ProcessId()) + ".db");
  std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(max - 10), 'a');
  ASSERT_EQ(std::filesystem::file_size(path), max - 10);

  Win32TextFiles files;
  ASSERT_TRUE(files.OpenAppend(path.string()));
  EXPECT_FALSE(files.PrintLine(std::string(100, 'b')));
  files.CloseAll();
  EXPECT_EQ(std::filesystem::file_size(path), max - 10) << "a fragment stayed";
  // A line that fits goes in whole after it.
  ASSERT_TRUE(files.OpenAppend(path.string()));
  EXPECT_TRUE(files.PrintLine("c"));
  files.CloseAll();
  EXPECT_EQ(std::filesystem::file_size(path), max - 7);
  std::filesystem::remove(path);
}

// A disk that fills up may take part of a write and still fail it, on the first call as on
// any later one.
TEST(Win32TextFiles, AFirstWriteThatFailsAfterWritingPartIsTakenBack) {
  const auto path =
      std::filesystem::temp_directory_path() / ("postclock-part-" + std::to_string(testing::ProcessId()) + ".db");
  std::ofstream(path, std::ios::binary) << "kept\r\n";
  Win32ByteFile file([](void* handle, const char* data, unsigned long size, unsigned long* done) {
    WriteFile(static_cast<HANDLE>(handle), data, size < 5 ? size : 5, done, nullptr);
    SetLastError(ERROR_HANDLE_DISK_FULL);
    return false;
  });
  ASSERT_TRUE(file.OpenAppend(path.string()));
  EXPECT_FALSE(file.Write("a line too long for the disk", "\r\n"));
  EXPECT_FALSE(file.LastError().empty());
  file.Close();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept\r\n")
      << "a fragment stayed";
  in.close();
  std::filesystem::remove(path);
}

TEST(Win32TextFiles, ADeviceIsNoFile) {
  Win32TextFiles files;
  EXPECT_FALSE(files.OpenInput("CON"));
  EXPECT_FALSE(files.OpenAppend("NUL"));
}

TEST(Win32ProgramFolder, IsTheFolderOfThisProgramWithoutATrailingSeparator) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  const bool root = folder.size() == 3 && folder[1] == ':';
  EXPECT_TRUE(root || (folder.back() != '\\' && folder.back() != '/')) << folder;
  EXPECT_EQ(Wide(folder), std::filesystem::path(std::wstring(self, n)).parent_path().wstring());
}

TEST(Win32ProgramFolder, TheDataFolderIsDataBesideTheProgramWithTheHelpPage) {
  const platform::Folders folders = ProgramFolders();
  const std::string program = ProgramFolder();
  EXPECT_EQ(folders.data, program + (program.ends_with('\\') ? "" : "\\") + "Data");
  EXPECT_EQ(folders.helpPage, folders.data + "\\help.htm");
  EXPECT_TRUE(folders.samples.empty());
}

TEST(Win32Clock, TimeTextHasHoursMinutesAndSecondsOfTheLocalTime) {
  Win32Clock clock;
  // A second whose minutes and seconds read the same in every time zone of whole quarter hours.
  const std::int64_t second = 1'781'870'400 + 37 * 60 + 52;  // ...:37:52 UTC
  const auto text = clock.TimeText(second);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("37"), std::string::npos) << *text;
  EXPECT_NE(text->find("52"), std::string::npos) << *text;
  const std::int64_t now = clock.NowMs() / 1000;
  EXPECT_GT(now, 1'781'870'400 - 86400 * 365) << "the system clock in seconds since 1970";
}

TEST(Win32Shell, AMissingProgramIsReportedAndNothingStarts) {
  Win32Shell shell;
  EXPECT_FALSE(shell.Start("C:\\no such folder\\Notepad2.exe", "C:\\x.db"));
  EXPECT_FALSE(shell.Start("C:\\a\"b.exe", "C:\\x.db"));
}

// What the shell cannot open is Open's 0 with the reason, for the post to be logged with it.
TEST(Win32Shell, AnOpenThatFailsIsReportedWithItsReason) {
  Win32Shell shell;
  EXPECT_EQ(shell.Open(0, "C:\\no such folder\\nothing here.htm"), 0u);
  EXPECT_TRUE(shell.LastError().starts_with("the shell could not open it: ")) << shell.LastError();
}

}  // namespace
}  // namespace postclock::win32
