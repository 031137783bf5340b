// ParseKeyNotation: key presses come out properly nested, characters typed as themselves come
// out only while no key is held, text that is not UTF-8 is refused, and escaped text comes back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzUtil.h"
#include "posting/KeyNotation.h"

namespace {

using fuzzutil::Check;
using postclock::platform::KeyAction;

constexpr std::string_view kSpecial = "+^%~(){}";

bool IsModifier(std::string_view name) { return name == "Shift_L" || name == "Control_L" || name == "Alt_L"; }

char32_t Value(std::string_view cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(cp[i]); };
  switch (cp.size()) {
    case 1:
      return b(0);
    case 2:
      return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
             (b(3) & 0x3F);
  }
}

// Characters that have no key to press: C0 controls other than tab, LF and CR, DEL and C1.
bool HasNoKey(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0); }

// Every Down is released by an Up of the same key, innermost first; nothing goes down twice;
// a Char action holds one code point and comes only while no key is down.
void CheckWellFormed(const std::vector<KeyAction>& actions) {
  std::vector<std::string_view> down;
  for (const KeyAction& a : actions) {
    switch (a.kind) {
      case KeyAction::Kind::Down:
        Check(!a.name.empty(), "Down without a key name");
        Check(std::find(down.begin(), down.end(), a.name) == down.end(), "key pressed while already down");
        down.push_back(a.name);
        break;
      case KeyAction::Kind::Up:
        Check(!down.empty(), "Up without a Down");
        Check(down.back() == a.name, "Up out of nesting order");
        down.pop_back();
        break;
      case KeyAction::Kind::Char: {
        Check(down.empty(), "Char typed while a key is held");
        std::vector<std::string_view> cps;
        Check(fuzzutil::SplitUtf8(a.name, &cps) && cps.size() == 1, "Char is not one UTF-8 code point");
        break;
      }
    }
  }
  Check(down.empty(), "a key left down at the end");
}

std::string Escape(const std::vector<std::string_view>& cps) {
  std::string out;
  for (std::string_view cp : cps) {
    const bool special = cp.size() == 1 && kSpecial.find(cp[0]) != std::string_view::npos;
    if (special) out += '{';
    out += cp;
    if (special) out += '}';
  }
  return out;
}

void CheckTypedAsWritten(const std::vector<KeyAction>& actions, const std::vector<std::string_view>& cps) {
  Check(actions.size() == cps.size(), "typed text: one Char per character");
  for (std::size_t i = 0; i < cps.size(); ++i)
    Check(actions[i].kind == KeyAction::Kind::Char && actions[i].name == cps[i], "typed text differs");
}

// Under Ctrl each character is one key press of its own, with Shift added for A-Z.
void CheckPressedUnderCtrl(const std::vector<KeyAction>& actions, const std::vector<std::string_view>& cps) {
  Check(actions.size() >= 2 && actions.front() == KeyAction{KeyAction::Kind::Down, "Control_L"} &&
            actions.back() == KeyAction{KeyAction::Kind::Up, "Control_L"},
        "Ctrl group not wrapped in Ctrl");
  std::size_t i = 1;
  for (std::string_view cp : cps) {
    const char32_t c = Value(cp);
    const bool upper = c >= 'A' && c <= 'Z';
    Check(i + (upper ? 4 : 2) < actions.size(), "Ctrl group too short");
    if (upper) {
      Check(actions[i] == KeyAction{KeyAction::Kind::Down, "Shift_L"}, "capital letter without Shift");
      ++i;
    }
    Check(actions[i].kind == KeyAction::Kind::Down && !IsModifier(actions[i].name), "expected a key press");
    Check(actions[i + 1].kind == KeyAction::Kind::Up && actions[i + 1].name == actions[i].name,
          "key press not released at once");
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      Check(actions[i].name == std::string(1, char(c)), "letter or digit pressed as another key");
    if (upper) Check(actions[i].name == std::string(1, char(c - 'A' + 'a')), "capital pressed as another key");
    i += 2;
    if (upper) {
      Check(actions[i] == KeyAction{KeyAction::Kind::Up, "Shift_L"}, "Shift not released after capital");
      ++i;
    }
  }
  Check(i == actions.size() - 1, "extra actions in the Ctrl group");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parsed = postclock::posting::ParseKeyNotation(input);
  if (parsed) CheckWellFormed(*parsed);

  std::vector<std::string_view> cps;
  if (!fuzzutil::SplitUtf8(input, &cps)) {
    Check(!parsed, "text that is not UTF-8 accepted");
    return 0;
  }

  // Plain text is typed as written, character for character.
  if (input.find_first_of(kSpecial) == std::string_view::npos) {
    Check(parsed.has_value(), "plain text refused");
    CheckTypedAsWritten(*parsed, cps);
  }

  // Any text, its specials written in braces, is typed as written.
  const std::string escaped = Escape(cps);
  const auto typed = postclock::posting::ParseKeyNotation(escaped);
  Check(typed.has_value(), "escaped text refused");
  CheckTypedAsWritten(*typed, cps);

  // The same under Ctrl: refused exactly when a character has no key to press.
  if (!cps.empty()) {
    const auto pressed = postclock::posting::ParseKeyNotation("^(" + escaped + ")");
    const bool keyless = std::any_of(cps.begin(), cps.end(), [](std::string_view cp) { return HasNoKey(Value(cp)); });
    Check(pressed.has_value() == !keyless, "Ctrl group accepted or refused wrongly");
    if (pressed) {
      CheckWellFormed(*pressed);
      CheckPressedUnderCtrl(*pressed, cps);
    }
  }
  return 0;
}
