/*
 * Checks which window PostWindow picks from a focus history when the browser is started through a
 * wrapper, so that the desktop file's names need not match the window's class. A fake shell
 * supplies the process ids and program names that the open led to, and each row pairs them with
 * one candidate window. A match by process or by program name is enough, but the program's own
 * windows are refused even when both match.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "posting/PostWindow.h"

namespace postclock::testing {
namespace {

using Names = std::vector<std::string>;

// What the shell knows of this program's processes and of what the last open started.
class KnownProcesses : public platform::Shell {
 public:
  std::uint64_t Open(std::uint64_t, const std::string&) override { return 1; }
  bool Start(const std::string&, const std::string&) override { return true; }
  bool OpenInTextEditor(const std::string&) override { return true; }
  std::vector<std::string> HandlerWindowNames(const std::string&) override { return {}; }
  // Ids 100 and 101 are this program's own in each row, so a row can put the same id in opened too
  // and test which answer wins.
  bool IsOwnProcess(std::int64_t pid) override { return own.count(pid) > 0; }
  bool IsOpenedProcess(std::int64_t pid) override { return opened.count(pid) > 0; }
  std::vector<std::string> OpenedProgramNames() override { return openedNames; }
  std::set<std::int64_t> own{100, 101};
  std::set<std::int64_t> opened;
  Names openedNames;
};

constexpr std::uint64_t kOwnWindow = 0x10;

// Title is the same for each window, so only id, process and class can tell them apart; instance
// and class share one value.
platform::FocusInfo Window(std::uint64_t id, std::int64_t pid, const std::string& cls) {
  return {.window = id, .title = "Compose", .pid = pid, .instance = cls, .windowClass = cls};
}

TEST(PostWindowBehindAWrapper, TheOpenedProcessesAndTheirProgramsCountAsTheBrowser) {
  struct Case {
    const char* what;
    Names desktopNames;  // what the desktop file says
    std::set<std::int64_t> opened;
    Names openedNames;
    platform::FocusInfo window;
    bool taken;
  };
  // In the row without a process id, pid 0 is in neither set, so only the opened name "chromium"
  // can match the window's class. With "xterm" and pid 800 neither way matches, and the result is
  // empty.
  const Case cases[] = {
      {"started by the open, a class nobody named",
       {"browser-script"},
       {500},
       {},
       Window(0x20, 500, "Navigator"),
       true},
      {"started by the open, nothing known from the desktop", {}, {500}, {}, Window(0x20, 500, "Navigator"), true},
      {"running already: a copy of it was handed the address",
       {"browser-script"},
       {},
       {"chromium"},
       Window(0x20, 700, "chromium"),
       true},
      {"running already, without a process id",
       {"browser-script"},
       {},
       {"chromium"},
       Window(0x20, 0, "chromium"),
       true},
      {"another program's window", {"browser-script"}, {500}, {"chromium"}, Window(0x20, 800, "xterm"), false},
      {"the program's own window, even if the open started it",
       {},
       {100},
       {"postclock"},
       Window(kOwnWindow, 100, "postclock"),
       false},
      {"a window of the program's own processes",
       {"browser-script"},
       {101},
       {"notepad2"},
       Window(0x30, 101, "notepad2"),
       false},
  };
  for (const Case& c : cases) {
    // A new shell for each row keeps one row's processes and names out of the next.
    KnownProcesses shell;
    shell.opened = c.opened;
    shell.openedNames = c.openedNames;
    // The terminal was there before the mark and the candidate was not, so a refused candidate
    // must give nullopt, not the terminal's window 0x40.
    const std::vector<platform::FocusEntry> history{
        {.focus = Window(0x40, 900, "terminal"), .existedAtMark = true, .retitled = false},
        {.focus = c.window, .existedAtMark = false, .retitled = false}};
    const auto found = posting::PostWindow(history, c.desktopNames, shell, kOwnWindow);
    EXPECT_EQ(found, c.taken ? std::optional(c.window.window) : std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace postclock::testing
