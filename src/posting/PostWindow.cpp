#include "posting/PostWindow.h"

#include <algorithm>
#include <cctype>

namespace postclock::posting {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool OfTheBrowser(const platform::FocusInfo& w, const std::vector<std::string>& browserNames, platform::Shell& shell) {
  if (w.pid != 0 && shell.IsOpenedProcess(w.pid)) return true;
  if (browserNames.empty()) return w.pid != 0;
  const std::string instance = Lower(w.instance), windowClass = Lower(w.windowClass);
  return std::any_of(browserNames.begin(), browserNames.end(), [&](const std::string& name) {
    return !name.empty() && (Lower(name) == instance || Lower(name) == windowClass);
  });
}

bool CameForward(const platform::FocusEntry& e, const std::vector<std::string>& browserNames, platform::Shell& shell,
                 std::uint64_t ownWindow) {
  const platform::FocusInfo& w = e.focus;
  if (w.window == 0 || w.window == ownWindow) return false;
  if (w.pid != 0 && shell.IsOwnProcess(w.pid)) return false;
  if (!OfTheBrowser(w, browserNames, shell)) return false;
  return !e.existedAtMark || e.retitled;
}

}  // namespace

std::optional<std::uint64_t> PostWindow(const std::vector<platform::FocusEntry>& history,
                                        const std::vector<std::string>& browserNames, platform::Shell& shell,
                                        std::uint64_t ownWindow) {
  // A browser already running gets the address from a copy of itself that the open started.
  std::vector<std::string> names = browserNames;
  for (std::string& name : shell.OpenedProgramNames()) names.push_back(std::move(name));
  for (const platform::FocusEntry& e : history)
    if (CameForward(e, names, shell, ownWindow)) return e.focus.window;
  return std::nullopt;
}

}  // namespace postclock::posting
