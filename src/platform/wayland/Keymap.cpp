/*
 * Builds the keymap a virtual keyboard uploads and finds which of its keys types a given action.
 * NotationKeysyms lists the keysyms wanted, the Keymap constructor hands out keycodes in the order
 * given and writes the XKB text, and KeyOf answers from the table filled in the same loop, so text
 * and codes agree. A sender turns an action into a keysym with KeysymOf, then looks that up with
 * KeyOf.
 */
#include "platform/wayland/Keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Utf8.h"

namespace postclock::wayland {

namespace {

constexpr std::array<std::string_view, 4> kModifiers = {"Shift_L", "Control_L", "Alt_L", "Super_L"};
// Paired by index with kModifiers: Alt_L at 2 goes with Mod1. An entry added to one array needs
// its partner in the other.
constexpr std::array<std::string_view, 4> kModifierNames = {"Shift", "Control", "Mod1", "Mod4"};

constexpr std::array<std::string_view, 22> kNamedKeys = {
    "BackSpace", "Break",       "Caps_Lock", "Delete", "Down",     "End",        "Return", "Escape",
    "Help",      "Home",        "Insert",    "Left",   "Num_Lock", "Next",       "Prior",  "Print",
    "Right",     "Scroll_Lock", "Tab",       "Up",     "KP_Add",   "KP_Subtract"};
constexpr std::array<std::string_view, 2> kKeypad = {"KP_Multiply", "KP_Divide"};

// X11 clients under Xwayland see keycodes up to 255 alone.
constexpr std::uint32_t kFirstKeycode = 9, kLastKeycode = 255;
// Between XKB's keycodes and the evdev codes a virtual keyboard sends.
constexpr std::uint32_t kEvdevOffset = 8;

Keysym Named(std::string_view name) { return xkb_keysym_from_name(std::string(name).c_str(), XKB_KEYSYM_NO_FLAGS); }

std::string NameOf(Keysym keysym) {
  char name[64];
  if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
  return name;
}

}  // namespace

std::optional<Keysym> KeysymOf(const platform::KeyAction& action) {
  if (action.kind != platform::KeyAction::Kind::Char) {
    const Keysym k = Named(action.name);
    if (k == XKB_KEY_NoSymbol) return std::nullopt;
    return k;
  }
  const auto c = platform::DecodeUtf8(action.name, 0);
  // The one character has to use up the whole text: "ab" decodes to one byte of two and is
  // refused.
  if (!c || c->bytes != action.name.size()) return std::nullopt;
  const Keysym k = xkb_utf32_to_keysym(c->value);
  if (k == XKB_KEY_NoSymbol) return std::nullopt;
  return k;
}

// The order fixes the keycodes: space comes first and gets 9, the 191 characters end at 199 and
// Shift_L gets 200. All 235 keysyms end at 243, so 12 more fit up to the limit of 255.
std::vector<Keysym> NotationKeysyms() {
  std::vector<Keysym> keysyms;
  for (char32_t c = 0x20; c <= 0x7E; ++c) keysyms.push_back(xkb_utf32_to_keysym(c));
  for (char32_t c = 0xA0; c <= 0xFF; ++c) keysyms.push_back(xkb_utf32_to_keysym(c));
  for (auto name : kModifiers) keysyms.push_back(Named(name));
  for (auto name : kNamedKeys) keysyms.push_back(Named(name));
  for (auto name : kKeypad) keysyms.push_back(Named(name));
  // F1 to F16 are consecutive keysyms.
  for (Keysym f = XKB_KEY_F1; f <= XKB_KEY_F16; ++f) keysyms.push_back(f);
  return keysyms;
}

Keymap::Keymap(const std::vector<Keysym>& keysyms) {
  std::string codes, symbols, modifiers;
  std::uint32_t keycode = kFirstKeycode;
  for (Keysym k : keysyms) {
    if (keycode > kLastKeycode) break;
    const std::string name = NameOf(k);
    // A repeated or nameless keysym is passed over before the counter moves, so it uses up no
    // keycode.
    if (name.empty() || keys_.count(k)) continue;
    keys_[k] = keycode - kEvdevOffset;
    const std::string key = "<K" + std::to_string(keycode) + ">";
    codes += "    " + key + " = " + std::to_string(keycode) + ";\n";
    symbols += "    key " + key + " { [ " + name + " ] };\n";
    // The modifier_map line is what ties the key to a real modifier; the keysym alone does not.
    for (std::size_t m = 0; m < kModifiers.size(); ++m)
      if (k == Named(kModifiers[m]))
        modifiers += "    modifier_map " + std::string(kModifierNames[m]) + " { " + key + " };\n";
    ++keycode;
  }
  text_ = "xkb_keymap {\n  xkb_keycodes \"postclock\" {\n    minimum = 8;\n    maximum = 255;\n" + codes +
          "  };\n  xkb_types \"postclock\" { include \"complete\" };\n"
          "  xkb_compatibility \"postclock\" { include \"complete\" };\n  xkb_symbols \"postclock\" {\n" +
          symbols + modifiers + "  };\n};\n";
}

std::optional<std::uint32_t> Keymap::KeyOf(Keysym keysym) const {
  const auto found = keys_.find(keysym);
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

}  // namespace postclock::wayland
