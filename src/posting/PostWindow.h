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

// Whether a title is only the browser's name ("Mozilla Firefox", "Chromium"), which a window
// shows before any page or while it has none.
bool BareBrowserTitle(std::string_view title, const std::vector<std::string>& browserNames);

// What the submission sees of the post's window, from looks at the desktop at a steady beat
// from the open on.
//
// Before the keys: the post's window is found by PostWindow; its page is the first title it
// shows with the focus that is new since the open (a new window, or a title changed since,
// even back to the same text), is not the bare browser name, and holds for a second. The keys
// may go only while the window has the focus and shows that title, steady for a second: a tab
// switched meanwhile, or a page of the user's that retitles itself, shows another.
//
// After the keys: a submitted page changes (to its result, or its window closes). The page it
// led to is the first other title the window holds for a second; Ctrl+W may go only while the
// window has the focus and shows it.
class PostWindowWatch {
 public:
  static constexpr std::int64_t kSteadyMs = 1000;

  // The address is about to be opened.
  void Begin(std::int64_t nowMs, std::vector<std::string> browserNames, std::uint64_t ownWindow);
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
  bool Fresh(const platform::FocusInfo& focus) const;

  std::vector<std::string> browserNames_;
  std::uint64_t ownWindow_ = 0;
  std::optional<std::vector<platform::FocusEntry>> history_;
  // The focus at the last look, and since when it has been the same.
  std::optional<platform::FocusInfo> seen_;
  std::size_t seenHistorySize_ = 0;
  std::int64_t seenSinceMs_ = 0;
  std::optional<std::uint64_t> window_;
  std::optional<std::string> page_;
  // After the keys: the title submitted, the window's title at the last look and since when.
  std::optional<std::string> submitted_;
  std::optional<std::string> title_;
  std::int64_t titleSinceMs_ = 0;
  std::size_t keysHistorySize_ = 0;
  std::optional<std::string> result_;
  bool changed_ = false;
};

}  // namespace postclock::posting
