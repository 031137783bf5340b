#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PosixTempDir.h"
#include "platform/posix/OpenWatch.h"
#include "platform/posix/PosixShell.h"
#include "platform/posix/XdgApps.h"
#include "posting/PostWindow.h"

namespace postclock::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A focused window of a browser as its X11 class names it.
platform::FocusInfo Window(const std::string& instance, const std::string& windowClass) {
  return {
      .window = 0x4200001, .title = "Compose - Browser", .pid = 0, .instance = instance, .windowClass = windowClass};
}

// Whether the focus rule takes `w`, new since the open, for the post's window.
// A path quoted for an Exec line or a script: the test's folder name holds a space.
std::string Q(const std::string& path) { return "\"" + path + "\""; }

bool Recognised(const Args& names, const platform::FocusInfo& w) {
  posix::PosixShell shell;
  const std::vector<platform::FocusEntry> history{{.focus = w, .existedAtMark = false, .retitled = false}};
  return posting::PostWindow(history, names, shell, 0x100) == w.window;
}

// A root of the test's own with the programs that the desktop files lead to, laid out the way
// their packages install them.
class HandlerEntries : public ::testing::Test {
 protected:
  HandlerEntries() {
    const fs::path r = dir.path();
    env.dataHome = (r / "data").string();
    env.configHome = (r / "config").string();
    env.path = {(r / "usr/bin").string(), (r / "bin").string()};
    WriteFile(r / "usr/bin/chromium",
              "#!/bin/sh\nLIBDIR=/usr/lib/chromium\nAPPNAME=chromium\n"
              "exec $LIBDIR/$APPNAME $CHROMIUM_FLAGS \"$@\"\n",
              true);
    WriteFile(r / "usr/lib/firefox-esr/firefox-esr",
              "\x7f"
              "ELF",
              true);
    // Chrome: the command is a link to a script in /opt that runs the browser next to it.
    WriteFile(r / "opt/google/chrome/google-chrome",
              "#!/bin/bash\nHERE=\"`dirname \"$0\"`\"\nexport CHROME_WRAPPER=\"`readlink -f \"$0\"`\"\n"
              "exec -a \"$0\" \"$HERE/chrome\" \"$@\"\n",
              true);
    fs::create_directories(r / "usr/bin");
    fs::create_symlink(r / "opt/google/chrome/google-chrome", r / "usr/bin/google-chrome-stable");
    WriteFile(r / "usr/bin/flatpak",
              "\x7f"
              "ELF",
              true);
    WriteFile(r / "usr/bin/snap",
              "\x7f"
              "ELF",
              true);
    fs::create_directories(r / "snap/bin");
    fs::create_symlink(r / "usr/bin/snap", r / "snap/bin/firefox");
    WriteFile(r / "usr/bin/firejail",
              "\x7f"
              "ELF",
              true);
    WriteFile(r / "usr/bin/env",
              "\x7f"
              "ELF",
              true);
    // A chain of two scripts, the last ending in the browser.
    WriteFile(r / "bin/browser-script",
              "#!/bin/sh\n# exec firefox-esr \"$@\" in a comment\nexport BROWSER_FLAGS=1\n"
              "if [ -n \"$DEBUG\" ]; then\n  exec gdb --args chromium \"$@\"\nfi\n"
              "exec '" +
                  (r / "bin/second script").string() + "' --kiosk \"$@\"\n",
              true);
    WriteFile(r / "bin/second script",
              "#!/usr/bin/env bash\nset -e\nexec LANG=C chromium --no-sandbox \\\n"
              "  --user-data-dir=\"$HOME/p\" \"$@\" >>/tmp/log 2>&1\n",
              true);
  }

  Args NamesOf(const std::string& entry) {
    WriteFile(fs::path(env.dataHome) / "applications/browser.desktop", "[Desktop Entry]\nType=Application\n" + entry);
    const auto e = posix::LoadDesktopEntry(env, "browser.desktop");
    return e ? e->WindowNames(env) : Args{};
  }

  TempDir dir{"wrapped"};
  posix::XdgEnvironment env;
};

TEST_F(HandlerEntries, TheBrowserBehindEachKindOfEntryIsRecognised) {
  const std::string r = dir.path().string();
  struct Case {
    const char* what;
    std::string entry;           // after Type=Application
    platform::FocusInfo window;  // the browser's window as it shows
  };
  const Case cases[] = {
      {"Debian's chromium.desktop", "Exec=/usr/bin/chromium %U\nStartupWMClass=chromium\n",
       Window("chromium", "Chromium")},
      {"Debian's firefox-esr.desktop", "Exec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=firefox-esr\n",
       Window("Navigator", "firefox-esr")},
      {"Chrome: a link to a script", "Exec=" + Q(r + "/usr/bin/google-chrome-stable") + " %U\n",
       Window("google-chrome", "Google-chrome")},
      {"Chrome's script runs the browser next to it", "Exec=" + Q(r + "/usr/bin/google-chrome-stable") + " %U\n",
       Window("chrome", "Chrome")},
      {"Flatpak",
       "Exec=" + Q(r + "/usr/bin/flatpak") +
           " run --branch=stable --arch=x86_64 --command=firefox "
           "--file-forwarding org.mozilla.firefox @@u %u @@\n",
       Window("Navigator", "firefox")},
      {"Flatpak, options with separate values",
       "Exec=flatpak run --branch stable --arch x86_64 org.chromium.Chromium %U\n", Window("chromium", "Chromium")},
      {"Snap through env, as snapd writes it",
       "Exec=env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop " +
           Q(r + "/snap/bin/firefox") + " %u\n",
       Window("Navigator", "firefox")},
      {"snap run", "Exec=/usr/bin/snap run chromium %U\n", Window("chromium", "Chromium")},
      {"env with variables and options",
       "Exec=env -u BROWSER -C /tmp MOZ_ENABLE_WAYLAND=0 GDK_BACKEND=x11 firefox-esr %u\n",
       Window("Navigator", "firefox-esr")},
      {"env -S", "Exec=env \"-SVAR=1 chromium --incognito\" %u\n", Window("chromium", "Chromium")},
      {"a chain of scripts ending in the browser", "Exec=env VAR=1 " + Q(r + "/bin/browser-script") + " %u\n",
       Window("chromium", "Chromium")},
      {"firejail", "Exec=firejail --private --profile=/etc/firejail/chromium.profile chromium %U\n",
       Window("chromium", "Chromium")},
      {"a shell command line", "Exec=sh -c \"exec chromium --incognito\" sh %u\n", Window("chromium", "Chromium")},
  };
  for (const Case& c : cases) {
    const Args names = NamesOf(c.entry);
    EXPECT_TRUE(Recognised(names, c.window)) << c.what << "\nnames: " << ::testing::PrintToString(names);
    // Launchers and shells are not the browser: their names would take other windows.
    for (const std::string& name : names) EXPECT_FALSE(posix::IsLauncherName(name)) << c.what << ": " << name;
    EXPECT_FALSE(Recognised(names, Window("xterm", "XTerm"))) << c.what;
  }
}

TEST_F(HandlerEntries, WhatCannotBeReadThroughIsLeftOut) {
  const std::string r = dir.path().string();
  WriteFile(r + "/bin/loop", "#!/bin/sh\nexec " + Q(r + "/bin/loop") + " \"$@\"\n", true);
  WriteFile(r + "/bin/unbalanced", "#!/bin/sh\nexec \"chromium \"$@\n", true);
  WriteFile(r + "/bin/python-launcher", "#!/usr/bin/python3\nexec chromium\n", true);
  EXPECT_EQ(NamesOf("Exec=" + Q(r + "/bin/loop") + " %u\n"), Args{"loop"}) << "a script that runs itself";
  EXPECT_EQ(NamesOf("Exec=" + Q(r + "/bin/unbalanced") + " %u\n"), Args{"unbalanced"});
  EXPECT_EQ(NamesOf("Exec=" + Q(r + "/bin/python-launcher") + " %u\n"), Args{"python-launcher"})
      << "not a shell script";
  EXPECT_EQ(NamesOf("Exec=env %u\n"), Args{});
  EXPECT_EQ(NamesOf("Exec=flatpak install x %u\n"), Args{});
  EXPECT_EQ(NamesOf("Exec=/usr/bin/chromium %U\n"), Args{"chromium"}) << "$LIBDIR/$APPNAME names nothing";
}

// A stand-in for xdg-open: it hands the address to a short-lived copy of "browser" (as a
// running browser is reached), then starts a lasting one that writes its id to `pidFile`.
// Both are copies of the system's shell under another name; the short-lived one runs two
// commands, or the shell would replace itself with its one command at once.
void WriteOpener(const fs::path& bin, const fs::path& pidFile) {
  fs::create_directories(bin);
  fs::copy_file("/bin/sh", bin / "handover", fs::copy_options::overwrite_existing);
  fs::copy_file("/bin/sh", bin / "newbrowser", fs::copy_options::overwrite_existing);
  WriteFile(bin / "xdg-open",
            "#!/bin/sh\n'" + (bin / "handover").string() + "' -c 'sleep 0.3; :' handover \"$1\"\n'" +
                (bin / "newbrowser").string() + "' -c 'echo $$ > \"$0.part\"; mv \"$0.part\" \"$0\"; exec sleep 30' '" +
                pidFile.string() + "' \"$1\" &\n",
            true);
}

bool Contains(const Args& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(PosixOpenWatch, TheProgramsAndProcessesTheOpenStartedAreTold) {
  TempDir dir{"wrapped"};
  const fs::path pidFile = dir.path() / "browser.pid";
  WriteOpener(dir.path() / "bin", pidFile);
  const char* oldPath = std::getenv("PATH");
  const std::string path = oldPath ? oldPath : "/usr/bin:/bin";
  setenv("PATH", ((dir.path() / "bin").string() + ":" + path).c_str(), 1);
  posix::PosixShell shell;
  const std::string target = "https://service.example/intent?text=a%20b";
  const bool opened = shell.Open(0, target);
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(opened);

  for (int i = 0; i < 1000 && !fs::exists(pidFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  long browser = 0;
  std::ifstream(pidFile) >> browser;
  ASSERT_GT(browser, 0);
  for (int i = 0; i < 1000 && !Contains(shell.OpenedProgramNames(), "handover"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const Args names = shell.OpenedProgramNames();
  EXPECT_TRUE(Contains(names, "handover")) << ::testing::PrintToString(names);
  for (const std::string& name : names) EXPECT_FALSE(posix::IsLauncherName(name)) << name;
  EXPECT_FALSE(Contains(names, "sleep")) << "not given the address";

  EXPECT_TRUE(shell.IsOpenedProcess(browser));
  EXPECT_FALSE(shell.IsOpenedProcess(getpid()));
  EXPECT_FALSE(shell.IsOpenedProcess(getppid()));
  EXPECT_FALSE(shell.IsOpenedProcess(0));

  // The next open follows its own processes only.
  setenv("PATH", (dir.path() / "none").string().c_str(), 1);
  EXPECT_FALSE(shell.Open(0, target));
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(shell.IsOpenedProcess(browser));
  EXPECT_EQ(shell.OpenedProgramNames(), Args{});
  kill(static_cast<pid_t>(browser), SIGTERM);
}

// A process table whose entries show when a test says: ids are given before /proc lists them
// whole, as the kernel does between a fork and its entry.
class LateTable final : public posix::ProcessTable {
 public:
  struct Process {
    pid_t session;
    std::string exe;
    std::string args;
    bool listed = false;
  };
  std::optional<pid_t> LastPid() override { return last; }
  std::vector<pid_t> Ids() override {
    std::vector<pid_t> ids;
    for (const auto& [pid, p] : processes)
      if (p.listed) ids.push_back(pid);
    return ids;
  }
  std::optional<pid_t> SessionOf(pid_t pid) override {
    const auto it = processes.find(pid);
    if (it == processes.end() || !it->second.listed) return std::nullopt;
    return it->second.session;
  }
  bool IsProcess(pid_t pid) override { return processes.count(pid) > 0; }
  std::optional<std::string> ExeOf(pid_t pid) override {
    const auto it = processes.find(pid);
    if (it == processes.end() || !it->second.listed) return std::nullopt;
    return it->second.exe;
  }
  bool GivenTarget(pid_t pid, const std::string& target) override {
    return processes.at(pid).args.find(target) != std::string::npos;
  }
  pid_t last = 0;
  std::map<pid_t, Process> processes;
};

TEST(PosixOpenWatch, AProcessListedAfterItsIdWasGivenIsStillSeen) {
  const pid_t opener = 500;
  const std::string target = "https://service.example/intent?text=a";
  LateTable table;
  table.processes[opener] = {opener, "/usr/bin/dash", "xdg-open " + target, true};
  table.processes[501] = {opener, "/usr/lib/browser/handover", "handover " + target};
  table.processes[502] = {7, "/usr/bin/other", target};
  table.last = 502;
  posix::SessionLook look(table, opener, target);
  std::vector<std::string> names;
  look.Pass(names);
  EXPECT_EQ(names, std::vector<std::string>{});
  // The entries complete after the ids went by.
  table.processes[501].listed = table.processes[502].listed = true;
  look.Pass(names);
  EXPECT_EQ(names, std::vector<std::string>{"handover"}) << "another session's program is not the handler's";
}

TEST(PosixOpenWatch, TheSessionIsHeldForAWhileOnly) {
  // A child leading a session of its own stands for the opener, as the program starts it. The
  // test's own session will not do: in a container its leader may be outside the namespace,
  // and getsid() then gives 0.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t opener = fork();
  ASSERT_GE(opener, 0);
  if (opener == 0) {
    setsid();
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  posix::OpenWatch watch(std::chrono::milliseconds(300));
  watch.Begin(opener, "https://service.example/none");
  EXPECT_TRUE(watch.Holds(opener));
  EXPECT_FALSE(watch.Holds(getpid())) << "the test runs in another session";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(watch.Holds(opener)) << "a session id may lead another program's session by now";
  kill(opener, SIGKILL);
  waitpid(opener, nullptr, 0);
}

// The watch's thread may still ask while the program ends: what it asks must outlive the
// statics destroyed at exit. A child process asks after they were, with the memory they freed
// handed out again.
TEST(PosixOpenWatch, LaunchersAreToldAfterTheProgramsStaticsAreGone) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Registered before the first question, so it runs after whatever that question built.
    std::atexit([] {
      // Kept where the compiler cannot see them unused, or it may leave the memory alone.
      static void* volatile kept[256];
      for (auto& p : kept) {
        void* block = std::malloc(64);
        std::memset(block, 0xff, 64);
        p = block;
      }
      _exit(posix::IsLauncherName("bash") && !posix::IsLauncherName("firefox") ? 0 : 1);
    });
    if (!posix::IsLauncherName("flatpak")) _exit(2);
    std::exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(WEXITSTATUS(status)));
}

}  // namespace
}  // namespace postclock::testing
