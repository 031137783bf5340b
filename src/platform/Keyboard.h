#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace postclock::platform {

// One step of a keystroke sequence.
struct KeyAction {
  enum class Kind { Down, Up, Char };
  Kind kind;
  // Down/Up: an X keysym name ("Control_L", "Tab", "Return", "w"); Char: one character (UTF-8)
  // typed as that character whatever key the layout has for it.
  std::string name;
  bool operator==(const KeyAction&) const = default;
};

struct FocusInfo {
  std::uint64_t window = 0;
  std::string title;
  bool operator==(const FocusInfo&) const = default;
};

// Keystroke injection into the window that has the keyboard focus.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Sends the actions in order to the focused window without waiting for them to be handled.
  virtual bool Send(const std::vector<KeyAction>& actions) = 0;
  // The window that has the keyboard focus now; nullopt when it cannot be told.
  virtual std::optional<FocusInfo> Focused() = 0;
};

}  // namespace postclock::platform
