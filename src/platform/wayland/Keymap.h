#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keyboard.h"

namespace postclock::wayland {

// An XKB keysym (xkb_keysym_t); libxkbcommon's headers stay inside the .cpp files.
using Keysym = std::uint32_t;

// The keysym an action presses: its name's for Down and Up, its character's for Char;
// nullopt when the name is no keysym or the text is not one character.
std::optional<Keysym> KeysymOf(const platform::KeyAction& action);

// The keysyms of every key the submit keys and the key notation can press: the printable
// characters of ASCII and Latin-1, the modifiers, the named keys and F1 to F16.
std::vector<Keysym> NotationKeysyms();

// A keymap with one key for each keysym given, that keysym alone on it: a Char types its
// character whatever the user's layout, and a virtual keyboard needs no level or group.
// Shift, Control, Alt and Super act as modifiers.
class Keymap {
 public:
  explicit Keymap(const std::vector<Keysym>& keysyms);
  // The keymap in XKB's text format (version 1), as a virtual keyboard uploads it.
  const std::string& Text() const { return text_; }
  // The evdev code of the keysym's key (the XKB keycode less 8); nullopt when it has none.
  std::optional<std::uint32_t> KeyOf(Keysym keysym) const;

 private:
  std::map<Keysym, std::uint32_t> keys_;
  std::string text_;
};

}  // namespace postclock::wayland
