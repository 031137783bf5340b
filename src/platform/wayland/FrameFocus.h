#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/wayland/ToplevelFocus.h"

namespace postclock::wayland {

// The focus history as the accessibility bus (AT-SPI) tells it, where the desktop gives no
// list of windows of its own (GNOME, KDE): each program on the bus with its frames, the
// top-level windows, of which the one in the `active` state is the focus. A frame is named by
// its program's bus name and its object path, which stand for one window id for the run. A
// frame's process and names are its program's: the process's executable and the name the
// program gives itself on the bus, which for browsers are the names the program matches.
class FrameFocus {
 public:
  struct Program {
    std::int64_t pid = 0;
    std::string executable, name;
  };
  struct Frame {
    std::string path, title;
    bool active = false;
  };

  // A program and all its frames as a look at the bus found them; frames of it that were
  // known and are not among them are gone.
  void Listed(const std::string& bus, const Program& program, const std::vector<Frame>& frames);
  bool KnowsProgram(const std::string& bus) const;
  bool IsFrame(const std::string& bus, const std::string& path) const;
  // Each is ignored for an object not known as a frame: AT-SPI sends the same events for the
  // other objects of a program, and for objects that stand beside a frame (Firefox's).
  void Active(const std::string& bus, const std::string& path, bool active);
  void Named(const std::string& bus, const std::string& path, std::string title);
  void FrameGone(const std::string& bus, const std::string& path);
  void ProgramGone(const std::string& bus);
  // The bus stopped telling, or the desktop turned it off: nothing is known, and `why` is said,
  // until Listening.
  void Lost(std::string why);
  // Listening to the bus afresh: what was known before is not trusted, the programs are
  // listed again.
  void Listening();
  // Why nothing can be told, in a few words; empty while the bus tells.
  const std::string& Silent() const { return silent_; }

  std::optional<platform::FocusInfo> Focused() const;
  std::optional<std::string> WindowTitle(std::uint64_t window) const;
  void Mark() { focus_.Mark(); }
  std::optional<std::vector<platform::FocusEntry>> History() const;
  std::optional<std::vector<platform::FocusEntry>> Take() { return focus_.Take(); }

 private:
  using Key = std::pair<std::string, std::string>;
  std::optional<std::uint64_t> Known(const std::string& bus, const std::string& path) const;

  ToplevelFocus focus_;
  std::map<Key, std::uint64_t> frames_;
  std::map<std::string, Program> programs_;
  // Ids are never given twice, so a window of an earlier listening is not taken for a new one.
  std::uint64_t nextId_ = 1;
  std::string silent_ = "the accessibility bus has not been heard yet";
};

}  // namespace postclock::wayland
