/*
 * Checks how the program starts editors and hands addresses to xdg-open, and how it reads the
 * desktop files behind both. Most tests put small shell scripts in a temporary folder in place of
 * real programs; the scripts write down their arguments or process ids, and the test polls for
 * that file. The XdgDesktop tests pass their folders in an XdgEnvironment, while tests that go
 * through PosixShell's own lookup set environment variables with ScopedEnv. Failures of xdg-open
 * arrive later than the call, so that test polls the failure descriptor before taking them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PosixTempDir.h"
#include "platform/posix/PosixShell.h"
#include "platform/posix/XdgApps.h"

namespace postclock::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void Set(const char* name, const std::string& value) {
    Remember(name);
    setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Remember(name);
    unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again rather than left empty, since the two
    // can mean different things to a program that reads it.
    for (const auto& [name, old] : old_) old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  void Remember(const char* name) {
    // Only the value from before the first change is kept. A test that sets PATH twice therefore
    // gets the original back, not its own first setting.
    if (old_.count(name)) return;
    const char* v = std::getenv(name);
    // The text is copied because the pointer from getenv may no longer be valid after the setenv
    // or unsetenv that follows.
    old_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> old_;
};

// A program that writes the arguments it was given, each ended by a NUL, to `record`.
void WriteRecorder(const fs::path& program, const fs::path& record) {
  // The script writes to a .part file and renames it when done. A rename within one folder shows
  // the file whole or not at all, so WaitForRecord can take the file's existence as the sign that
  // the arguments are complete.
  WriteFile(program,
            "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record.string() + ".part'\nmv '" + record.string() + ".part' '" +
                record.string() + "'\n",
            true);
}

// The arguments a recorder wrote, once it has written them; nothing after ten seconds.
std::optional<Args> WaitForRecord(const fs::path& record) {
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record, std::ios::binary);
  if (!in) return std::nullopt;
  Args args;
  // Splitting at each NUL keeps spaces, line breaks and empty arguments: the bytes a, NUL, NUL
  // give "a" and "". The NUL that ends the last argument adds no further one.
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

int ZombieChildren() {
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    // Many entries in /proc are not processes, and a process can end between the listing and the
    // read. Both are passed over.
    if (!std::getline(in, stat)) continue;
    // The command name stands in parentheses and may itself hold spaces or parentheses, as in "42
    // (a) b) Z 7". Searching from the right finds the true end of the name; the state and the
    // parent's id follow it.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && state == 'Z' && ppid == getpid())
      ++zombies;
  }
  return zombies;
}

TEST(PosixShell, StartPassesTheArgumentWholeAndNeverThroughAShell) {
  TempDir dir{"shell"};
  const fs::path program = dir.path() / "editor dir" / "Notepad2";
  const std::string arguments[] = {
      "/home/a user/Post clock/Data/Scheduled.db",
      "$HOME `id` ; rm -rf x | \"quoted\" 'single' *",
      "",
  };
  for (const std::string& argument : arguments) {
    const fs::path record = dir.path() / "argv";
    // Without this the wait below would find the file of the round before and return its argument
    // at once.
    fs::remove(record);
    WriteRecorder(program, record);
    posix::PosixShell shell;
    ASSERT_TRUE(shell.Start(program.string(), argument));
    EXPECT_EQ(WaitForRecord(record), Args{argument});
  }
  // Each child is collected once it has ended, without anyone waiting for it.
  for (int i = 0; i < 500 && ZombieChildren() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ZombieChildren(), 0);
}

TEST(PosixShell, StartReportsAProgramThatCannotStart) {
  TempDir dir{"shell"};
  WriteFile(dir.path() / "not executable", "#!/bin/sh\n");
  const std::string programs[] = {
      (dir.path() / "missing").string(),
      (dir.path() / "not executable").string(),
      dir.path().string(),  // a folder
      "sh",                 // found only by a PATH search, which is not made
      "",
  };
  posix::PosixShell shell;
  for (const std::string& program : programs) EXPECT_FALSE(shell.Start(program, "/tmp/file")) << program;
}

TEST(PosixShell, OpenHandsTheTargetToXdgOpenUnchanged) {
  TempDir dir{"shell"};
  const fs::path record = dir.path() / "argv";
  WriteRecorder(dir.path() / "bin" / "xdg-open", record);
  ScopedEnv env;
  // The test's folder comes first so that its xdg-open is the one found. The old PATH stays behind
  // it because the recorder script itself needs mv.
  env.Set("PATH", (dir.path() / "bin").string() + ":" + std::getenv("PATH"));
  const std::string target = "https://service.example/intent?url=a%20b&text=x y+z#tag";
  posix::PosixShell shell;
  ASSERT_TRUE(shell.Open(0x1234, target));
  EXPECT_EQ(WaitForRecord(record), Args{target});

  env.Set("PATH", (dir.path() / "nowhere").string());
  // The same shell object opened the address a moment ago, so this also shows that PATH is
  // searched at the time of the call.
  EXPECT_FALSE(shell.Open(0x1234, target));
}

// xdg-open's own failure comes back after Open returned, through a descriptor the event loop
// watches; one that cannot be started at all (an address longer than one argument may be) is
// Open's 0 with the reason.
TEST(PosixShell, OpenReportsAnOpenerThatFailsOrCannotStart) {
  TempDir dir{"shell"};
  WriteFile(dir.path() / "bin" / "xdg-open", "#!/bin/sh\nexit 4\n", true);
  ScopedEnv env;
  env.Set("PATH", (dir.path() / "bin").string() + ":" + std::getenv("PATH"));
  posix::PosixShell shell;
  const int fd = shell.FailureDescriptor();
  ASSERT_GE(fd, 0);
  const std::uint64_t first = shell.Open(0, "https://a.example/");
  const std::uint64_t second = shell.Open(0, "https://b.example/");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  std::vector<platform::Shell::OpenFailure> failures;
  // The two openers may end together or apart, so failures are gathered over several polls. The
  // limit is 100 polls of 100 ms, about ten seconds, and the size check after the loop reports a
  // shortfall.
  for (int i = 0; i < 100 && failures.size() < 2; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) == 1) {
      for (auto& f : shell.TakeOpenFailures()) failures.push_back(std::move(f));
    }
  }
  ASSERT_EQ(failures.size(), 2u);
  // The children can end in either order. Sorting by request makes the checks independent of that,
  // but they do need the first open to have the smaller number.
  std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.request < b.request; });
  EXPECT_EQ(failures[0].request, first);
  EXPECT_EQ(failures[1].request, second);
  EXPECT_EQ(failures[0].reason, "xdg-open ended with status 4 (the handler failed)");
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "taking the failures empties the descriptor";
  EXPECT_TRUE(shell.TakeOpenFailures().empty());

  // An opener that succeeds reports nothing.
  WriteFile(dir.path() / "bin" / "xdg-open", "#!/bin/sh\nexit 0\n", true);
  ASSERT_NE(shell.Open(0, "https://c.example/"), 0u);
  // Silence can only be shown by waiting, so this poll lasts its full second when nothing goes
  // wrong.
  EXPECT_EQ(::poll(&p, 1, 1000), 0);

  // 1 << 20 is 1,048,576 characters. Linux takes at most 131,072 bytes in one argument with 4 KiB
  // pages, so the exec itself fails and no child is left to report later.
  EXPECT_EQ(shell.Open(0, "https://d.example/?" + std::string(1 << 20, 'x')), 0u);
  EXPECT_EQ(shell.LastError(), "xdg-open could not be started: Argument list too long");
}

// The ids a started script wrote into `record`, one a line, once it has written them.
std::vector<long> WaitForPids(const fs::path& record) {
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::vector<long> pids;
  // Reading stops at the first thing that is not a number or at the end. A file that never
  // appeared gives an empty list, which the caller's size check turns into a failure.
  for (long pid = 0; in >> pid;) pids.push_back(pid);
  return pids;
}

TEST(PosixShell, OwnProcessesAreThisProgramAndWhatStartStartedWhileItRuns) {
  TempDir dir{"shell"};
  const fs::path program = dir.path() / "editor";
  const fs::path record = dir.path() / "pids";
  // The editor and a helper under it.
  WriteFile(program, "#!/bin/sh\nsleep 30 &\nprintf '%s\\n%s\\n' $$ $! > \"$1.part\"\nmv \"$1.part\" \"$1\"\nwait\n",
            true);
  posix::PosixShell shell;
  ASSERT_TRUE(shell.Start(program.string(), record.string()));
  // The script got the record's path as its argument. It writes its own id first and then that of
  // the sleep it put in the background, and its final wait keeps it running while the checks are
  // made.
  const std::vector<long> pids = WaitForPids(record);
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_TRUE(shell.IsOwnProcess(getpid()));
  EXPECT_TRUE(shell.IsOwnProcess(pids[0]));
  // The helper is a child of the editor, not of this program, so looking at direct children alone
  // would miss it.
  EXPECT_TRUE(shell.IsOwnProcess(pids[1]));
  EXPECT_FALSE(shell.IsOwnProcess(getppid()));
  EXPECT_FALSE(shell.IsOwnProcess(0));

  // A child of this program that Start did not start, as the opener's browser is, is not.
  pid_t other = 0;
  char sleepName[] = "sleep", seconds[] = "30";
  char* argv[] = {sleepName, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&other, "sleep", nullptr, nullptr, argv, environ), 0);
  EXPECT_FALSE(shell.IsOwnProcess(other));
  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);

  // Once the editor has ended and been collected, its id may go to anyone.
  kill(static_cast<pid_t>(pids[1]), SIGTERM);
  kill(static_cast<pid_t>(pids[0]), SIGTERM);
  // The answer changes only after the ended editor has been collected, which happens some time
  // after the signal. The loop allows about five seconds and leaves as soon as the answer is no.
  for (int i = 0; i < 500 && shell.IsOwnProcess(pids[0]); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(shell.IsOwnProcess(pids[0]));
}

TEST(PosixShell, HandlerWindowNamesOnlyForAnAddressWithAScheme) {
  TempDir dir{"shell"};
  WriteFile(dir.path() / "data/applications/b.desktop",
            "[Desktop Entry]\nType=Application\nExec=sh %u\nStartupWMClass=Browser\n");
  WriteFile(dir.path() / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=b.desktop\n");
  ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", (dir.path() / "config").string());
  env.Set("XDG_DATA_HOME", (dir.path() / "data").string());
  // The system folders are pointed at a folder that does not exist. Left unset, they would fall
  // back to the standard ones, and the machine's own default browser could decide the result.
  env.Set("XDG_CONFIG_DIRS", (dir.path() / "none").string());
  env.Set("XDG_DATA_DIRS", (dir.path() / "none").string());
  env.Unset("XDG_CURRENT_DESKTOP");
  env.Unset("BROWSER");
  posix::PosixShell shell;
  // The scheme is matched without regard to case, and the class Browser comes back in lower case.
  // Only the first name is compared, as the Exec line's program may add others.
  EXPECT_EQ(shell.HandlerWindowNames("HTTPS://service.example/intent?text=a:b").front(), "browser");
  EXPECT_EQ(shell.HandlerWindowNames("/home/a/Data/help.htm"), Args{});
  // A colon alone does not make an address: a scheme has to begin with a letter, and this text
  // begins with a digit.
  EXPECT_EQ(shell.HandlerWindowNames("2:30 post"), Args{});
}

// A desktop of the test's own: the XDG folders in a temporary folder.
class XdgDesktop : public ::testing::Test {
 protected:
  // These are only paths; the folders come into being when a test writes files into them. A folder
  // a test does not fill stays missing, and the lookups have to cope with that.
  XdgDesktop() {
    env.configHome = (dir.path() / "config").string();
    env.configDirs = {(dir.path() / "etc-xdg").string()};
    env.dataHome = (dir.path() / "data").string();
    env.dataDirs = {(dir.path() / "usr-share").string()};
    env.currentDesktops = {"gnome"};
    env.path = {(dir.path() / "bin").string()};
  }
  void Application(const std::string& dataDir, const std::string& relative, const std::string& entry) {
    WriteFile(fs::path(dataDir) / "applications" / relative, "[Desktop Entry]\n" + entry);
  }
  TempDir dir{"shell"};
  posix::XdgEnvironment env;
};

TEST_F(XdgDesktop, DefaultApplicationsInOrderOfPrecedence) {
  WriteFile(env.configHome + "/gnome-mimeapps.list", "[Default Applications]\ntext/plain=a.desktop\n");
  WriteFile(env.configHome + "/mimeapps.list",
            "[Default Applications]\ntext/html=h.desktop\ntext/plain=b.desktop;a.desktop;\n"
            "[Added Associations]\ntext/plain=e.desktop;\n[Removed Associations]\ntext/plain=m2.desktop;\n");
  WriteFile(env.configDirs[0] + "/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n");
  WriteFile(env.dataDirs[0] + "/applications/defaults.list", "[Default Applications]\ntext/plain=d.desktop\n");
  WriteFile(env.dataDirs[0] + "/applications/mimeinfo.cache",
            "[MIME Cache]\ntext/html=h2.desktop;\ntext/plain=m1.desktop;m2.desktop;\n");
  // The desktop's own list gives a, the user's general list b, then the system's list c and
  // defaults.list d. Added associations follow with e, and the cache comes last with m1. The
  // second a is dropped as a duplicate, m2 because the user removed it, and the text/html entries
  // do not leak in.
  EXPECT_EQ(posix::DefaultApplications(env, "text/plain"),
            (Args{"a.desktop", "b.desktop", "c.desktop", "d.desktop", "e.desktop", "m1.desktop"}));
  EXPECT_EQ(posix::DefaultApplications(env, "image/png"), Args{});
}

// An id is the path below applications with each slash turned into a dash. So
// vendor/editor.desktop and vendor-editor.desktop share one id, and the user's file wins over the
// system's.
TEST_F(XdgDesktop, DesktopFilesAreFoundByIdWithTheUserFirst) {
  Application(env.dataDirs[0], "vendor/editor.desktop", "Type=Application\nName=System\nExec=ed\n");
  Application(env.dataHome, "vendor-editor.desktop", "Type=Application\nName=Mine\nExec=ed\n");
  Application(env.dataDirs[0], "kde/sub/tool.desktop", "Type=Application\nName=Deep\nExec=tool\n");
  EXPECT_EQ(posix::LoadDesktopEntry(env, "vendor-editor.desktop")->name, "Mine");
  EXPECT_EQ(posix::LoadDesktopEntry(env, "kde-sub-tool.desktop")->name, "Deep");
  EXPECT_FALSE(posix::LoadDesktopEntry(env, "absent.desktop"));
  EXPECT_FALSE(posix::LoadDesktopEntry(env, "../vendor/editor.desktop"));
}

TEST_F(XdgDesktop, OnlyApplicationsThatCanStartHereAreLaunchable) {
  WriteFile(dir.path() / "bin" / "ed", "#!/bin/sh\n", true);
  struct Case {
    const char* entry;
    bool launchable;
  };
  const Case cases[] = {
      {"Type=Application\nExec=ed %f\n", true},
      {"Type=Application\nExec=ed %f\nNoDisplay=true\n", true},
      {"Type=Application\nExec=ed %f\nTryExec=ed\n", true},
      {"Type=Application\nExec=ed %f\nTryExec=missing\n", false},
      {"Type=Application\nExec=missing %f\n", false},
      {"Type=Application\nExec=ed %f\nTerminal=true\n", false},
      {"Type=Application\nExec=ed %f\nHidden=true\n", false},
      {"Type=Link\nExec=ed %f\n", false},
      {"Type=Application\n", false},
      {"Type=Application\nExec=\"ed %f\n", false},
  };
  for (const Case& c : cases) {
    Application(env.dataHome, "x.desktop", c.entry);
    const auto entry = posix::LoadDesktopEntry(env, "x.desktop");
    // Loading succeeds for every case, the hidden one and the link included. Whether the entry can
    // be started is a separate question, which Launchable answers against the folders in env.path.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Launchable(env), c.launchable) << c.entry;
  }
}

TEST_F(XdgDesktop, BrowserWindowNamesFromWhatXdgOpenWouldRun) {
  const fs::path bin = dir.path() / "bin";
  WriteFile(bin / "browser-wrapper", "#!/bin/sh\n", true);
  WriteFile(dir.path() / "opt/firefox-esr", "#!/bin/sh\n", true);
  fs::create_symlink(dir.path() / "opt/firefox-esr", bin / "x-www-browser");
  WriteFile(bin / "lynx", "#!/bin/sh\n", true);
  struct Case {
    const char* what;
    std::string defaults;  // the https line of mimeapps.list
    std::string browserVariable;
    Args names;
  };
  // The first default that can start settles the names, then BROWSER, then the usual commands. In
  // "missing %s:lynx -dump %s" the colon parts two commands; the first is not in bin, so lynx is
  // taken although x-www-browser is there too. For a link, both its own name and that of the file
  // it leads to are given.
  const Case cases[] = {
      {"class named by the desktop file, then the program", "wrapped.desktop", "", {"chromium", "browser-wrapper"}},
      {"a link followed to its file", "linked.desktop", "", {"x-www-browser", "firefox-esr"}},
      {"a default that cannot start is passed over",
       "gone.desktop;broken.desktop;linked.desktop",
       "",
       {"x-www-browser", "firefox-esr"}},
      {"no default: BROWSER", "", "missing %s:lynx -dump %s", {"lynx"}},
      {"no default, no BROWSER: the usual commands", "", "", {"x-www-browser", "firefox-esr"}},
  };
  Application(env.dataHome, "wrapped.desktop",
              "Type=Application\nExec=browser-wrapper --profile=x %u\nStartupWMClass=Chromium\n");
  Application(env.dataHome, "linked.desktop", "Type=Application\nExec=x-www-browser %u\n");
  Application(env.dataHome, "broken.desktop", "Type=Application\nExec=missing %u\n");
  for (const Case& c : cases) {
    WriteFile(env.configHome + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=" + c.defaults + "\n");
    env.browser = c.browserVariable;
    EXPECT_EQ(posix::BrowserWindowNames(env, "https"), c.names) << c.what;
  }
  fs::remove(bin / "x-www-browser");
  fs::remove(bin / "lynx");
  env.browser.clear();
  WriteFile(env.configHome + "/mimeapps.list", "");
  EXPECT_EQ(posix::BrowserWindowNames(env, "https"), Args{}) << "nothing to be found";
}

TEST(DesktopExec, SplitsAndExpandsForOneFile) {
  struct Case {
    const char* exec;
    std::optional<Args> argv;
  };
  const std::string f = "/home/a b/Data/Scheduled.db";
  // The line is split into arguments before the codes are filled in, so the space in the file's
  // path never splits it. %i becomes two arguments, %% a single percent sign, and codes such as %d
  // vanish without leaving an empty argument. An unclosed quote, a quote that ends inside a word
  // and an empty line give no command at all.
  const Case cases[] = {
      {"ed %f", Args{"ed", f}},
      {"ed %U", Args{"ed", f}},
      {"ed  --new-window   %F", Args{"ed", "--new-window", f}},
      {"ed", Args{"ed", f}},  // no file code: the file goes last
      {"ed --open=%u", Args{"ed", "--open=" + f}},
      {"ed %i %c %k %f", Args{"ed", "--icon", "accessories-text-editor", "Text Editor", "/apps/ed.desktop", f}},
      {"ed %d %D %n %N %v %m 100%% %f", Args{"ed", "100%", f}},
      {"\"/opt/my editor/ed\" \"%f\"", Args{"/opt/my editor/ed", f}},
      {"\"say \\\"hi\\\" \\$HOME \\\\ \\`\" %f", Args{"say \"hi\" $HOME \\ `", f}},
      {"\"unterminated %f", std::nullopt},
      {"\"a\"b %f", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    posix::DesktopEntry e;
    e.exec = c.exec;
    e.name = "Text Editor";
    e.icon = "accessories-text-editor";
    e.file = "/apps/ed.desktop";
    EXPECT_EQ(e.CommandFor(f), c.argv) << c.exec;
  }
}

TEST(DesktopExec, StringEscapesComeBeforeQuoting) {
  TempDir dir{"shell"};
  posix::XdgEnvironment env;
  env.dataHome = dir.path().string();
  WriteFile(dir.path() / "applications/q.desktop",
            "[Desktop Entry]\nType=Application\nExec=\"a\\\\\\\\b\"\\s%f\n");  // "a\\\\b"\s%f as written
  const auto entry = posix::LoadDesktopEntry(env, "q.desktop");
  ASSERT_TRUE(entry);
  // The file holds four backslashes. The string rules halve them to two and turn \s into a space;
  // the quoting rules then make one of the two, leaving a\b and the file as separate arguments.
  // With the steps reversed, \s would not yet be a space when the line is split.
  EXPECT_EQ(entry->CommandFor("/f"), (Args{"a\\b", "/f"}));
}

TEST_F(XdgDesktop, OpenInTextEditorStartsTheDefaultApplicationOnTheFile) {
  const fs::path record = dir.path() / "argv";
  WriteRecorder(dir.path() / "editors" / "my editor", record);
  Application(env.dataHome, "recorder.desktop",
              "Type=Application\nName=Recorder\nExec=\"" + (dir.path() / "editors" / "my editor").string() +
                  "\" --new-window %F\n");
  Application(env.dataHome, "console.desktop", "Type=Application\nExec=sh %f\nTerminal=true\n");
  // OpenInTextEditor takes no XdgEnvironment, so the fixture's folders have to reach it through
  // the process's variables.
  ScopedEnv vars;
  vars.Set("XDG_CONFIG_HOME", env.configHome);
  vars.Set("XDG_CONFIG_DIRS", env.configDirs[0]);
  vars.Set("XDG_DATA_HOME", env.dataHome);
  vars.Set("XDG_DATA_DIRS", env.dataDirs[0]);
  vars.Unset("XDG_CURRENT_DESKTOP");
  posix::PosixShell shell;
  const std::string file = "/home/a user/Post clock/Data/Errors.db";
  // Two editors are installed by now, but neither is named for text/plain, and the call returns
  // false rather than pick one.
  EXPECT_FALSE(shell.OpenInTextEditor(file));  // nothing is set for text/plain

  // Ids that are not installed or need a terminal are passed over.
  WriteFile(env.configHome + "/mimeapps.list",
            "[Default Applications]\ntext/plain=gone.desktop;console.desktop;recorder.desktop;\n");
  // The list was written after the first call on this same shell, so the defaults have to be read
  // anew for each call.
  ASSERT_TRUE(shell.OpenInTextEditor(file));
  EXPECT_EQ(WaitForRecord(record), (Args{"--new-window", file}));
}

}  // namespace
}  // namespace postclock::testing
