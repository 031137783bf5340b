#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Shell.h"

namespace postclock::posting {

// Finds, in the focus history since the address was opened, the browser window that came
// forward for the post: the first that
//  - is a window, neither `ownWindow` nor of a process the shell counts as this program's own
//    (the program itself, the editor it started);
//  - belongs to the browser: its process is one the open started, or its class is one of
//    `browserNames` or of the programs the open was seen to start; when the browser cannot be
//    told at all, no window is the post's;
//  - shows something new: it was not there at the open, or its title has changed since (a
//    new tab in a window that was there, in front or not).
// Nullopt when no such window took the focus.
std::optional<std::uint64_t> PostWindow(const std::vector<platform::FocusEntry>& history,
                                        const std::vector<std::string>& browserNames, platform::Shell& shell,
                                        std::uint64_t ownWindow);
// Every window that PostWindow could take, in the order each first came forward.
std::vector<std::uint64_t> PostWindows(const std::vector<platform::FocusEntry>& history,
                                       const std::vector<std::string>& browserNames, platform::Shell& shell,
                                       std::uint64_t ownWindow);

// Whether a title is only the browser's name ("Mozilla Firefox", "Chromium"), which a window
// shows before any page or while it has none.
bool BareBrowserTitle(std::string_view title, const std::vector<std::string>& browserNames);

// Whether a title is what a tab shows while its page loads: nothing, the browser's bare name,
// "Untitled" (Chromium), or the address it was given (whole, without its scheme, cut short, or
// its host alone), with or without the browser's name after it.
bool LoadingTitle(std::string_view title, std::string_view address, const std::vector<std::string>& browserNames);

// What the focus history shows of the post's tab in one window.
struct PostTab {
  // The titles that were the post's tab's, in the order they came: its chain.
  std::vector<std::string> titles;
  // The window's last title, when it is the post's page rather than its tab loading.
  std::optional<std::string> page;
};

// Follows the post's tab through the titles `window` showed with the focus. In a window that
// was there at the open, the tab begins with a loading title, or with the title that followed
// one that went by unread; in a new one, with its first.
// From there each title is the tab's, until one the window showed at the open: a tab of the
// user's is in front. After that only the tab's own titles count again, and a title that
// directly follows the opened address shown again (the tab still loading) is its page.
PostTab FollowPostTab(const std::vector<platform::FocusEntry>& history, std::uint64_t window, std::string_view address,
                      const std::vector<std::string>& browserNames);

class PostWindowWatch {
 public:
  static constexpr std::int64_t kSteadyMs = 1000;

  // `address` is about to be opened.
  void Begin(std::int64_t nowMs, std::string address, std::vector<std::string> browserNames, std::uint64_t ownWindow);
  // A look before the keys: the focus now and the history since the open.
  void Look(std::int64_t nowMs, const std::optional<platform::FocusInfo>& focus,
            const std::optional<std::vector<platform::FocusEntry>>& history, platform::Shell& shell);
  // Whether the keys may go now, as far as the window is concerned.
  bool Ready(std::int64_t nowMs) const;
  // Whether the focus still shows the post's page, between two strings of keys.
  bool ShowsPage(const std::optional<platform::FocusInfo>& focus) const;
  // Whether the focus is in the post's window, whatever it shows.
  bool InWindow(const std::optional<platform::FocusInfo>& focus) const;
  // The keys went now.
  void Submitted(std::int64_t nowMs);
  // A look after the keys: the post's window's title now, nullopt when it is gone, and the focus.
  // `history` is the focus history, which the keys did not end.
  void LookAfterKeys(std::int64_t nowMs, const std::optional<std::string>& title,
                     const std::optional<std::vector<platform::FocusEntry>>& history);
  // Whether the page changed since the keys: it showed another title or closed.
  bool Confirmed() const { return changed_; }
  // Whether the focus shows the page the submit led to.
  bool ShowsResult(const std::optional<platform::FocusInfo>& focus) const;

  bool BrowserKnown() const { return !browserNames_.empty(); }
  std::optional<std::uint64_t> Window() const { return window_; }
  // What the window lacked, in a few words, for a post whose keys never went.
  std::string WhyNotReady() const;

 private:
  void FindTab(const std::vector<platform::FocusEntry>& history, platform::Shell& shell);

  std::string address_;
  std::vector<std::string> browserNames_;
  std::uint64_t ownWindow_ = 0;
  std::optional<std::vector<platform::FocusEntry>> history_;
  // The focus at the last look, and since when it has been the same.
  std::optional<platform::FocusInfo> seen_;
  std::size_t seenHistorySize_ = 0;
  std::int64_t seenSinceMs_ = 0;
  // A browser window came forward for the post; the post's tab began in window_.
  bool cameForward_ = false;
  std::optional<std::uint64_t> window_;
  // The tab's page, as last seen in front, and whether the focus shows it now.
  std::optional<std::string> page_;
  bool pageInFront_ = false;
  // The page was in front, steady, at some look.
  bool pageHeld_ = false;
  // After the keys: the title submitted, the window's title at the last look and since when.
  std::optional<std::string> submitted_;
  std::optional<std::string> title_;
  std::int64_t titleSinceMs_ = 0;
  std::size_t keysHistorySize_ = 0;
  std::optional<std::string> result_;
  bool changed_ = false;
};

}  // namespace postclock::posting
