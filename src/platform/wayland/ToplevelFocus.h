#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Keyboard.h"

namespace postclock::wayland {

// The focus history of a Wayland desktop that lists its toplevels (app id, title, whether
// activated) as a wlroots compositor does. Events for a toplevel pile up until its `Done`,
// which applies them at once, as the protocol asks. The activated toplevel is the focus. A
// wlroots toplevel's app id stands for both X11 class names and no process is told; the
// accessibility bus tells a process and two names of its own.
class ToplevelFocus {
 public:
  // A toplevel with this id was announced; its state comes with its first Done.
  void Added(std::uint64_t id);
  void Title(std::uint64_t id, std::string title);
  void AppId(std::uint64_t id, std::string appId);
  void ClassNames(std::uint64_t id, std::string instance, std::string windowClass);
  void Process(std::uint64_t id, std::int64_t pid);
  void Activated(std::uint64_t id, bool activated);
  void Done(std::uint64_t id);
  void Closed(std::uint64_t id);
  // The compositor stopped telling: nothing can be known from here on.
  void Lost();

  // The activated toplevel, window 0 when none is; nullopt when the list is lost.
  std::optional<platform::FocusInfo> Focused() const;
  // The title of a toplevel now; nullopt when it is gone.
  std::optional<std::string> WindowTitle(std::uint64_t id) const;
  // Whether keys could go to a window: a toplevel is activated. Nothing activated means a
  // locker or a bare desktop holds the keyboard.
  bool SomeWindowActive() const;
  bool IsLost() const { return lost_; }

  void Mark();
  std::optional<std::vector<platform::FocusEntry>> History() const;
  std::optional<std::vector<platform::FocusEntry>> Take();

 private:
  struct Toplevel {
    std::string title, instance, windowClass;
    std::int64_t pid = 0;
    bool activated = false;
  };
  struct Pending {
    std::optional<std::string> title, instance, windowClass;
    std::optional<std::int64_t> pid;
    std::optional<bool> activated;
  };
  void Note();
  platform::FocusInfo Describe(std::uint64_t id) const;

  std::map<std::uint64_t, Toplevel> shown_;
  // The toplevel activated last, 0 when none is.
  std::uint64_t active_ = 0;
  std::map<std::uint64_t, Pending> pending_;
  bool lost_ = false;
  bool marked_ = false;
  std::vector<platform::FocusEntry> history_;
  std::map<std::uint64_t, std::string> titlesAtMark_;
  std::set<std::uint64_t> retitled_;
};

}  // namespace postclock::wayland
