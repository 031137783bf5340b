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

std::vector<std::uint64_t> PostWindows(const std::vector<platform::FocusEntry>& history,
                                       const std::vector<std::string>& browserNames, platform::Shell& shell,
                                       std::uint64_t ownWindow) {
  // A browser already running gets the address from a copy of itself that the open started.
  std::vector<std::string> names = browserNames;
  for (std::string& name : shell.OpenedProgramNames()) names.push_back(std::move(name));
  std::vector<std::uint64_t> windows;
  for (const platform::FocusEntry& e : history)
    if (std::find(windows.begin(), windows.end(), e.focus.window) == windows.end() &&
        CameForward(e, names, shell, ownWindow))
      windows.push_back(e.focus.window);
  return windows;
}

std::optional<std::uint64_t> PostWindow(const std::vector<platform::FocusEntry>& history,
                                        const std::vector<std::string>& browserNames, platform::Shell& shell,
                                        std::uint64_t ownWindow) {
  const auto windows = PostWindows(history, browserNames, shell, ownWindow);
  if (windows.empty()) return std::nullopt;
  return windows.front();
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

namespace {

// "%C3%A9" as the byte it stands for, and "+" as a space: a browser shows the address decoded.
std::string Decoded(std::string_view s) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && digit(s[i + 1]) >= 0 && digit(s[i + 2]) >= 0) {
      out += static_cast<char>(digit(s[i + 1]) * 16 + digit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// The title without the browser's name after it ("page - Chromium", "page — Mozilla Firefox").
std::string_view WithoutBrowserName(std::string_view title, const std::vector<std::string>& browserNames) {
  for (std::string_view dash : {" - ", " \u2014 ", " \u2013 "}) {
    const std::size_t at = title.rfind(dash);
    if (at != std::string_view::npos && BareBrowserTitle(title.substr(at + dash.size()), browserNames))
      return title.substr(0, at);
  }
  return title;
}

// The title, cut of its ellipsis, is part of the address and names its host.
bool PartOfAddress(std::string title, std::string_view address) {
  for (std::string_view ellipsis : {"\u2026", "..."})
    if (title.size() >= ellipsis.size() &&
        title.compare(title.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
      title.resize(title.size() - ellipsis.size());
  title = Lower(title);
  const std::string whole = Lower(std::string(address));
  const std::size_t scheme = whole.find("://");
  if (title.empty() || scheme == std::string::npos) return false;
  const std::size_t hostAt = scheme + 3;
  const std::string host = whole.substr(hostAt, whole.find_first_of("/?#", hostAt) - hostAt);
  if (host.empty() || title.find(host.substr(0, host.find(':'))) == std::string::npos) return false;
  for (const std::string& form : {whole, Decoded(whole)})
    if (form.find(title) != std::string::npos) return true;
  return false;
}

// Nothing, the bare name, or Chromium's word for a tab without a title: what any new tab shows.
bool Untitled(std::string_view title, const std::vector<std::string>& browserNames) {
  if (BareBrowserTitle(title, browserNames)) return true;
  const std::string_view shown = WithoutBrowserName(title, browserNames);
  return BareBrowserTitle(shown, browserNames) || Lower(std::string(shown)) == "untitled";
}

bool HoldsAny(std::string_view title, const std::vector<std::string_view>& parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
    return !part.empty() && title.find(part) != std::string_view::npos;
  });
}

}  // namespace

bool LoadingTitle(std::string_view title, std::string_view address, const std::vector<std::string>& browserNames) {
  return Untitled(title, browserNames) || PartOfAddress(std::string(WithoutBrowserName(title, browserNames)), address);
}

PostTab FollowPostTab(const std::vector<platform::FocusEntry>& history, std::uint64_t window, std::string_view address,
                      const std::vector<std::string>& browserNames) {
  PostTab tab;
  bool broken = false;
  // The opened address came back after the break: what follows it is the tab's page.
  bool linked = false;
  const std::string* last = nullptr;
  std::vector<std::string_view> usersTabs;
  for (const platform::FocusEntry& e : history) {
    if (e.focus.window != window) continue;
    const std::string& title = e.focus.title;
    if (last && *last == title) continue;  // the same tab, the focus back from elsewhere
    last = &title;
    tab.page.reset();
    if (e.titleAtMark) usersTabs.push_back(WithoutBrowserName(title, browserNames));
    // A title that holds a tab of the user's ("(1) Mail" after "Mail") right after one that
    // went by unread: that one may have been the user's tab, in front again.
    if (e.titleAtMark || (e.titleMissed && HoldsAny(title, usersTabs))) {
      broken = !tab.titles.empty();
      linked = false;
      continue;
    }
    const bool loading = LoadingTitle(title, address, browserNames);
    const bool known = std::find(tab.titles.begin(), tab.titles.end(), title) != tab.titles.end();
    // A title that followed one that went by unread began the tab as its loading title would.
    const bool began = loading || !e.existedAtMark || e.titleMissed;
    const bool counts = broken ? known || linked : !tab.titles.empty() || began;
    // Only the address links anew: a new tab of the user's shows no title too.
    linked = broken && known && loading && !Untitled(title, browserNames);
    if (!counts) continue;
    if (!known) tab.titles.push_back(title);
    if (!loading) tab.page = title;
  }
  return tab;
}

void PostWindowWatch::Begin(std::int64_t nowMs, std::string address, std::vector<std::string> browserNames,
                            std::uint64_t ownWindow) {
  *this = PostWindowWatch{};
  address_ = std::move(address);
  browserNames_ = std::move(browserNames);
  ownWindow_ = ownWindow;
  seenSinceMs_ = nowMs;
}

// The first window that came forward in which the post's tab began; once found, it stays.
void PostWindowWatch::FindTab(const std::vector<platform::FocusEntry>& history, platform::Shell& shell) {
  pageInFront_ = false;
  std::optional<PostTab> tab;
  if (window_) {
    tab = FollowPostTab(history, *window_, address_, browserNames_);
  } else {
    for (std::uint64_t w : PostWindows(history, browserNames_, shell, ownWindow_)) {
      cameForward_ = true;
      tab = FollowPostTab(history, w, address_, browserNames_);
      if (tab->titles.empty()) continue;
      window_ = w;
      break;
    }
  }
  if (!window_ || !tab->page) return;
  page_ = tab->page;
  pageInFront_ = seen_ && seen_->window == *window_ && seen_->title == *page_;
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
  pageInFront_ = false;
  if (history && BrowserKnown()) FindTab(*history, shell);
  if (Ready(nowMs)) pageHeld_ = true;
}

bool PostWindowWatch::Ready(std::int64_t nowMs) const { return pageInFront_ && nowMs - seenSinceMs_ >= kSteadyMs; }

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
  if (!cameForward_) return "no browser window came forward";
  if (!pageHeld_) return "the page never showed";
  return "its page was not in front";
}

}  // namespace postclock::posting
