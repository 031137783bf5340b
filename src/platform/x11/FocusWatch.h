#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Keyboard.h"

struct _XDisplay;  // Xlib's display; its headers stay inside the .cpp files

namespace postclock::x11 {

// The focus history of the X display named by DISPLAY, on a connection of its own: the window
// manager announces each change of the active window on the root window (_NET_ACTIVE_WINDOW),
// and a client each change of its title on its window, as property events. They wait in the
// connection until Poll reads them, which never waits; a front end calls it when the
// connection's descriptor turns readable, so that each window is looked at as it comes
// forward. Without a window manager only the focus at the mark and at Take are known.
class FocusWatch {
 public:
  FocusWatch() = default;
  ~FocusWatch();
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

  // The connection's descriptor; -1 when the display cannot be reached.
  int Descriptor();
  // Reads the events that have come, without waiting.
  void Poll();
  // Begins a history, as platform::Keyboard::MarkFocus.
  void Mark();
  // Ends it and returns it, as platform::Keyboard::TakeFocusHistory.
  std::optional<std::vector<platform::FocusEntry>> Take();
  // The history so far, as platform::Keyboard::FocusHistory.
  std::optional<std::vector<platform::FocusEntry>> History();

 private:
  _XDisplay* Connection();
  // Adds the state of `window` (the focused one) to the history unless it is the last entry.
  void Note(unsigned long window);
  // A property of `window` changed: the root's active window, or a watched window's title.
  void PropertyChanged(unsigned long window, unsigned long atom);
  void Unwatch();

  _XDisplay* display_ = nullptr;
  bool opened_ = false;
  unsigned long activeAtom_ = 0, netWmName_ = 0;
  bool marked_ = false;
  std::vector<platform::FocusEntry> history_;
  std::map<unsigned long, std::string> titlesAtMark_;
  std::set<unsigned long> retitled_;
  // The title announcements of the last entry's window since that entry, by property: a second
  // one on the same property means a title went by unread.
  std::map<unsigned long, int> announced_;
  // Windows whose property changes this connection asked for.
  std::vector<unsigned long> watched_;
};

}  // namespace postclock::x11
