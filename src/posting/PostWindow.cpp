#include "posting/PostWindow.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace postclock::posting {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool OfTheBrowser(const platform::FocusInfo& w, const std::vector<std::string>& browserNames, platform::Shell& shell) {
  if (w.pid != 0 && shell.IsOpenedProcess(w.pid)) return true;
  // A browser that cannot be told leaves every window in doubt: a terminal whose title
  // changed would take the keys.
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

bool BareBrowserTitle(std::string_view title, const std::vector<std::string>& browserNames) {
  // What the common browsers show in a window without a page; their class names cover the rest.
  static constexpr std::string_view kBrands[] = {"mozilla firefox",
                                                 "firefox",
                                                 "firefox developer edition",
                                                 "nightly",
                                                 "chromium",
                                                 "google chrome",
                                                 "microsoft edge",
                                                 "brave",
                                                 "opera",
                                                 "vivaldi",
                                                 "librewolf",
                                                 "epiphany",
                                                 "web",
                                                 "konqueror",
                                                 "falkon"};
  const std::string t = Lower(std::string(title));
  if (t.find_first_not_of(" \t") == std::string::npos) return true;
  for (std::string_view brand : kBrands)
    if (t == brand) return true;
  return std::any_of(browserNames.begin(), browserNames.end(),
                     [&](const std::string& name) { return Lower(name) == t; });
}

void PostWindowWatch::Begin(std::int64_t nowMs, std::vector<std::string> browserNames, std::uint64_t ownWindow) {
  *this = PostWindowWatch{};
  browserNames_ = std::move(browserNames);
  ownWindow_ = ownWindow;
  seenSinceMs_ = nowMs;
}

bool PostWindowWatch::Fresh(const platform::FocusInfo& focus) const {
  if (!history_) return false;
  for (auto e = history_->rbegin(); e != history_->rend(); ++e)
    if (e->focus.window == focus.window) return !e->existedAtMark || e->retitled;
  return false;
}

void PostWindowWatch::Look(std::int64_t nowMs, const std::optional<platform::FocusInfo>& focus,
                           const std::optional<std::vector<platform::FocusEntry>>& history, platform::Shell& shell) {
  history_ = history;
  const std::size_t size = history ? history->size() : 0;
  // A change between two looks shows in the history even when the focus came back since.
  if (!seen_ || focus != seen_ || size != seenHistorySize_) {
    seen_ = focus;
    seenHistorySize_ = size;
    seenSinceMs_ = nowMs;
  }
  if (!window_ && history && BrowserKnown()) window_ = PostWindow(*history, browserNames_, shell, ownWindow_);
  if (window_ && !page_ && focus && focus->window == *window_ && Fresh(*focus) &&
      !BareBrowserTitle(focus->title, browserNames_) && nowMs - seenSinceMs_ >= kSteadyMs)
    page_ = focus->title;
}

bool PostWindowWatch::Ready(std::int64_t nowMs) const { return ShowsPage(seen_) && nowMs - seenSinceMs_ >= kSteadyMs; }

bool PostWindowWatch::ShowsPage(const std::optional<platform::FocusInfo>& focus) const {
  return window_ && page_ && focus && focus->window == *window_ && focus->title == *page_;
}

bool PostWindowWatch::InWindow(const std::optional<platform::FocusInfo>& focus) const {
  return window_ && focus && focus->window == *window_;
}

void PostWindowWatch::Submitted(std::int64_t nowMs) {
  submitted_ = page_;
  title_ = page_;
  titleSinceMs_ = nowMs;
  keysHistorySize_ = history_ ? history_->size() : 0;
  result_.reset();
  changed_ = false;
}

void PostWindowWatch::LookAfterKeys(std::int64_t nowMs, const std::optional<std::string>& title,
                                    const std::optional<std::vector<platform::FocusEntry>>& history) {
  if (!window_ || !submitted_) return;
  // A title the window showed between two looks, while it had the focus.
  if (history)
    for (std::size_t i = keysHistorySize_; i < history->size(); ++i)
      if ((*history)[i].focus.window == *window_ && (*history)[i].focus.title != *submitted_) changed_ = true;
  if (!title) {
    changed_ = true;
    title_.reset();
    return;
  }
  if (title != title_) {
    title_ = title;
    titleSinceMs_ = nowMs;
  }
  if (*title != *submitted_) changed_ = true;
  if (!result_ && *title != *submitted_ && !BareBrowserTitle(*title, browserNames_) &&
      nowMs - titleSinceMs_ >= kSteadyMs)
    result_ = title;
}

bool PostWindowWatch::ShowsResult(const std::optional<platform::FocusInfo>& focus) const {
  return window_ && result_ && focus && focus->window == *window_ && focus->title == *result_;
}

std::string PostWindowWatch::WhyNotReady() const {
  if (!BrowserKnown()) return "the default browser cannot be told";
  if (!window_) return "no browser window came forward";
  if (!page_) return "the page never showed";
  return "its page was not in front";
}

}  // namespace postclock::posting
