#include <gtest/gtest.h>

#include <string>

#include "platform/win32/VirtualKeys.h"
#include "posting/KeyNotation.h"

namespace postclock::win32 {
namespace {

struct Case {
  const char* name;
  WindowsKey key;
};

TEST(VirtualKeys, KeysOfTheSubmissionAndOthers) {
  const Case cases[] = {
      {"Tab", {0x09, 0}},        {"Return", {0x0D, 0}},     {"Control_L", {0x11, 0}},  {"Shift_L", {0x10, 0}},
      {"Alt_L", {0x12, 0}},      {"w", {'W', 0}},           {"W", {'W', 0}},           {"7", {'7', 0}},
      {"F1", {0x70, 0}},         {"F16", {0x7F, 0}},        {"Next", {0x22, 0}},       {"Delete", {0x2E, 0}},
      {"space", {0x20, 0}},      {"comma", {0, U','}},      {"asciitilde", {0, U'~'}}, {"plus", {0, U'+'}},
      {"U00E9", {0, U'\u00E9'}}, {"U20AC", {0, U'\u20AC'}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyForName(c.name), c.key) << c.name;
}

TEST(VirtualKeys, UnknownNamesHaveNoKey) {
  for (const char* name : {"", "Tabulator", "F0", "F25", "F01", "U0041", "Uzzzz", "ww", "control_l"})
    EXPECT_FALSE(KeyForName(name)) << name;
}

// Every key the notation can name, and every printable ASCII character under a modifier, must
// reach Windows, or a string would be refused there that works on Linux.
TEST(VirtualKeys, EveryKeyOfTheNotationHasAWindowsKey) {
  std::string notation;
  for (const char* name :
       {"BACKSPACE", "BREAK",  "CAPSLOCK", "DELETE",   "DOWN",     "END",    "ENTER", "ESC",   "HELP",
        "HOME",      "INSERT", "LEFT",     "NUMLOCK",  "PGDN",     "PGUP",   "PRTSC", "RIGHT", "SCROLLLOCK",
        "TAB",       "UP",     "ADD",      "SUBTRACT", "MULTIPLY", "DIVIDE", "F1",    "F9",    "F16"})
    notation += std::string("+^%{") + name + "}";
  for (char c = 0x21; c < 0x7F; ++c) {
    if (std::string("+^%~(){}").find(c) != std::string::npos) continue;
    notation += std::string("^") + c;
  }
  notation += "^{~}^{+}^{(}^{)}^{{}^{}}^~^\u00E9";
  const auto actions = posting::ParseKeyNotation(notation);
  ASSERT_TRUE(actions);
  for (const auto& a : *actions) {
    if (a.kind != platform::KeyAction::Kind::Char) {
      EXPECT_TRUE(KeyForName(a.name)) << a.name;
    }
  }
}

}  // namespace
}  // namespace postclock::win32
