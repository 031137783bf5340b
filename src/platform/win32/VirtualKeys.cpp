/*
 * Turns a key name into a virtual-key code or into a character whose key the caller still has to
 * look up. KeyForName tries the two tables first, then single letters and digits, then function
 * keys and last hex code points; the first match wins. It calls nothing in Windows and keeps no
 * state, so the active layout plays no part in the result.
 */
#include "platform/win32/VirtualKeys.h"

#include <array>
#include <charconv>

namespace postclock::win32 {

namespace {

// The code must not be 0, because a WindowsKey with 0 there means that its character is to be
// looked up.
struct Named {
  std::string_view name;
  std::uint16_t virtualKey;
};

// Virtual-key codes as Windows numbers them (winuser.h), so that this table builds anywhere.
constexpr std::array kNamed = {
    Named{"BackSpace", 0x08},   Named{"Tab", 0x09},       Named{"Return", 0x0D},      Named{"Shift_L", 0x10},
    Named{"Control_L", 0x11},   Named{"Alt_L", 0x12},     Named{"Break", 0x13},       Named{"Caps_Lock", 0x14},
    Named{"Escape", 0x1B},      Named{"space", 0x20},     Named{"Prior", 0x21},       Named{"Next", 0x22},
    Named{"End", 0x23},         Named{"Home", 0x24},      Named{"Left", 0x25},        Named{"Up", 0x26},
    Named{"Right", 0x27},       Named{"Down", 0x28},      Named{"Print", 0x2C},       Named{"Insert", 0x2D},
    Named{"Delete", 0x2E},      Named{"Help", 0x2F},      Named{"KP_Multiply", 0x6A}, Named{"KP_Add", 0x6B},
    Named{"KP_Subtract", 0x6D}, Named{"KP_Divide", 0x6F}, Named{"Num_Lock", 0x90},    Named{"Scroll_Lock", 0x91},
};

struct Punctuation {
  std::string_view name;
  char character;
};

// Characters instead of codes, because the key that makes one of these differs from layout to
// layout.
constexpr std::array kPunctuation = {
    Punctuation{"exclam", '!'},       Punctuation{"quotedbl", '"'},    Punctuation{"numbersign", '#'},
    Punctuation{"dollar", '$'},       Punctuation{"percent", '%'},     Punctuation{"ampersand", '&'},
    Punctuation{"apostrophe", '\''},  Punctuation{"parenleft", '('},   Punctuation{"parenright", ')'},
    Punctuation{"asterisk", '*'},     Punctuation{"plus", '+'},        Punctuation{"comma", ','},
    Punctuation{"minus", '-'},        Punctuation{"period", '.'},      Punctuation{"slash", '/'},
    Punctuation{"colon", ':'},        Punctuation{"semicolon", ';'},   Punctuation{"less", '<'},
    Punctuation{"equal", '='},        Punctuation{"greater", '>'},     Punctuation{"question", '?'},
    Punctuation{"at", '@'},           Punctuation{"bracketleft", '['}, Punctuation{"backslash", '\\'},
    Punctuation{"bracketright", ']'}, Punctuation{"asciicircum", '^'}, Punctuation{"underscore", '_'},
    Punctuation{"grave", '`'},        Punctuation{"braceleft", '{'},   Punctuation{"bar", '|'},
    Punctuation{"braceright", '}'},   Punctuation{"asciitilde", '~'},
};

}  // namespace

std::optional<WindowsKey> KeyForName(std::string_view name) {
  for (const auto& n : kNamed)
    if (n.name == name) return WindowsKey{n.virtualKey, 0};
  for (const auto& p : kPunctuation)
    if (p.name == name) return WindowsKey{0, static_cast<char32_t>(p.character)};
  if (name.size() == 1) {
    const char c = name[0];
    // Letter keys carry the capital's code; Shift is a key action of its own.
    if (c >= 'a' && c <= 'z') return WindowsKey{static_cast<std::uint16_t>(c - 'a' + 'A'), 0};
    // The codes of the letter and digit keys equal their ASCII values: "7" gives 0x37, and "w"
    // above gives 0x57, the same as "W".
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return WindowsKey{static_cast<std::uint16_t>(c), 0};
  }
  // F1 ... F24
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // The number must fill the rest of the name, so "F1x" is refused, and so is "F05" for its
    // leading zero. "F5" gives 0x70 + 5 - 1 = 0x74.
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 24 && name[1] != '0')
      return WindowsKey{static_cast<std::uint16_t>(0x70 + n - 1), 0};
  }
  // U followed by a code point in hex: a character beyond ASCII.
  if (name.size() >= 5 && name[0] == 'U') {
    unsigned cp = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), cp, 16);
    // "U00E9" parses to 0xE9 and passes. Values below 0xA0 are refused, which keeps out ASCII and
    // the control codes after it; a number too large for `cp` fails through `ec`.
    if (ec == std::errc() && end == name.data() + name.size() && cp >= 0xA0 && cp <= 0x10FFFF)
      return WindowsKey{0, static_cast<char32_t>(cp)};
  }
  return std::nullopt;
}

}  // namespace postclock::win32
