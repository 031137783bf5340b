/*
 * Translates key notation into the presses and releases it stands for, or nullopt when some of it
 * does not parse. The parser walks the text once: Sequence takes Items, an Item holds its
 * modifiers around one Unit, and a Unit is a character, a braced form or a group, which is a
 * Sequence again. Actions gather in out_, and held_ lists the modifiers down at the moment, which
 * decides whether a character is typed as text or pressed as a key. A failure anywhere ends the
 * whole parse, and the actions gathered so far are dropped.
 */
#include "posting/KeyNotation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/Utf8.h"

namespace postclock::posting {

namespace {

using platform::KeyAction;

// The keysym has to be spelled as X spells it: XdoKeyboard::Send refuses the whole list of actions
// over one unknown name.
struct NamedKey {
  std::string_view name;
  std::string_view keysym;
};

constexpr std::array kNamedKeys = {
    NamedKey{"BACKSPACE", "BackSpace"},
    NamedKey{"BS", "BackSpace"},
    NamedKey{"BKSP", "BackSpace"},
    NamedKey{"BREAK", "Break"},
    NamedKey{"CAPSLOCK", "Caps_Lock"},
    NamedKey{"DELETE", "Delete"},
    NamedKey{"DEL", "Delete"},
    NamedKey{"DOWN", "Down"},
    NamedKey{"END", "End"},
    NamedKey{"ENTER", "Return"},
    NamedKey{"ESC", "Escape"},
    NamedKey{"HELP", "Help"},
    NamedKey{"HOME", "Home"},
    NamedKey{"INSERT", "Insert"},
    NamedKey{"INS", "Insert"},
    NamedKey{"LEFT", "Left"},
    NamedKey{"NUMLOCK", "Num_Lock"},
    NamedKey{"PGDN", "Next"},
    NamedKey{"PGUP", "Prior"},
    NamedKey{"PRTSC", "Print"},
    NamedKey{"RIGHT", "Right"},
    NamedKey{"SCROLLLOCK", "Scroll_Lock"},
    NamedKey{"TAB", "Tab"},
    NamedKey{"UP", "Up"},
    NamedKey{"ADD", "KP_Add"},
    NamedKey{"SUBTRACT", "KP_Subtract"},
    NamedKey{"MULTIPLY", "KP_Multiply"},
    NamedKey{"DIVIDE", "KP_Divide"},
};

// Keysym names of the printable ASCII characters that are not letters or digits, from 0x20.
constexpr std::array<std::string_view, 16> kPunctuation20 = {
    "space",     "exclam",     "quotedbl", "numbersign", "dollar", "percent", "ampersand", "apostrophe",
    "parenleft", "parenright", "asterisk", "plus",       "comma",  "minus",   "period",    "slash"};
// 0x3A to 0x40, between the digits and the capital letters.
constexpr std::array<std::string_view, 7> kPunctuation3A = {"colon",   "semicolon", "less", "equal",
                                                            "greater", "question",  "at"};
// 0x5B to 0x60, between the capital and the small letters.
constexpr std::array<std::string_view, 6> kPunctuation5B = {"bracketleft", "backslash",  "bracketright",
                                                            "asciicircum", "underscore", "grave"};
// 0x7B to 0x7E, after the small letters.
constexpr std::array<std::string_view, 4> kPunctuation7B = {"braceleft", "bar", "braceright", "asciitilde"};

// Names match without regard to ASCII case. The result points into the constant tables, so it
// stays valid after `name` is gone.
std::optional<std::string_view> NamedKeysym(std::string_view name) {
  for (const auto& key : kNamedKeys) {
    if (key.name.size() != name.size()) continue;
    const bool same = std::equal(name.begin(), name.end(), key.name.begin(),
                                 [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b; });
    if (same) return key.keysym;
  }
  // F1 ... F16
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    // Only what follows the F is compared: "f12" finds "F12" by its "12", while "F0", "F05" and
    // "F17" find nothing.
    static constexpr std::array<std::string_view, 16> kF = {"F1", "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                                            "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
    for (auto f : kF)
      if (name.substr(1) == f.substr(1)) return f;
  }
  return std::nullopt;
}

// The keysym of a character pressed as a key; nullopt for control characters without a key.
std::optional<std::string> CharKeysym(char32_t c) {
  // Capital letters get no keysym here; Character turns them into small ones and adds Shift.
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, char(c));
  if (c >= 0x20 && c <= 0x2F) return std::string(kPunctuation20[c - 0x20]);
  if (c >= 0x3A && c <= 0x40) return std::string(kPunctuation3A[c - 0x3A]);
  if (c >= 0x5B && c <= 0x60) return std::string(kPunctuation5B[c - 0x5B]);
  if (c >= 0x7B && c <= 0x7E) return std::string(kPunctuation7B[c - 0x7B]);
  if (c == '\t') return std::string("Tab");
  if (c == '\n' || c == '\r') return std::string("Return");
  if (c < 0xA0) return std::nullopt;
  char buf[16];
  // X names a keysym for a Unicode character by its code: U+00E9 becomes "U00E9".
  std::snprintf(buf, sizeof buf, "U%04X", static_cast<unsigned>(c));
  return std::string(buf);
}

constexpr std::string_view kShift = "Shift_L";
// Groups nest no deeper than this, so that no string can exhaust the stack.
constexpr int kMaxNesting = 64;

// Good for one Run, which moves the actions out. The parsing methods return false to reject the
// text and leave pos_ just after what they took.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<std::vector<KeyAction>> Run() {
    if (!Sequence(false) || pos_ != text_.size()) return std::nullopt;
    return std::move(out_);
  }

 private:
  // Items up to the end of the text, or up to (not over) the ")" that closes a group.
  bool Sequence(bool inGroup) {
    while (pos_ < text_.size()) {
      // Outside a group a ")" has nothing to close, so the same test rejects it.
      if (text_[pos_] == ')') return inGroup;
      if (!Item()) return false;
    }
    return !inGroup;
  }

  // Modifiers, then one key, braced form or group that they are held for.
  bool Item() {
    // Counts this item's own modifiers, so that those of an enclosing item stay down. "^(a+b)"
    // gives Control down, a down and up, Shift down, b down and up, Shift up, Control up.
    std::size_t added = 0;
    while (pos_ < text_.size()) {
      std::string_view mod;
      switch (text_[pos_]) {
        case '+':
          mod = kShift;
          break;
        case '^':
          mod = "Control_L";
          break;
        case '%':
          mod = "Alt_L";
          break;
        default:
          break;
      }
      if (mod.empty()) break;
      // A modifier held twice, as in "++a" or "+(+a)", is refused: the inner release would let the
      // key go while the outer item still counts on it.
      if (Held(mod)) return false;
      held_.emplace_back(mod);
      out_.push_back({KeyAction::Kind::Down, std::string(mod)});
      ++added;
      ++pos_;
    }
    if (pos_ == text_.size()) return false;  // a modifier with nothing after it

    if (!Unit()) return false;
    // Released in reverse order, the last one pressed first.
    for (; added > 0; --added) {
      out_.push_back({KeyAction::Kind::Up, held_.back()});
      held_.pop_back();
    }
    return true;
  }

  bool Unit() {
    const char c = text_[pos_];
    if (c == ')' || c == '}') return false;
    if (c == '(') {
      // The depth is not restored on failure, as the parse is over then.
      if (++depth_ > kMaxNesting) return false;
      const std::size_t open = ++pos_;
      if (!Sequence(true) || pos_ == open) return false;  // unclosed or empty
      ++pos_;                                             // the ")"
      --depth_;
      return true;
    }
    if (c == '{') return Braced();
    if (c == '~') {
      ++pos_;
      return Key("Return", 1);
    }
    auto cp = platform::DecodeUtf8(text_, pos_);
    if (!cp) return false;
    std::string_view ch = text_.substr(pos_, cp->bytes);
    pos_ += cp->bytes;
    return Character(cp->value, ch, 1);
  }

  // "{" name-or-character [" " count] "}". The first character after "{" always belongs to
  // the name, which is how "{}}" and "{{}" stand for the braces themselves.
  bool Braced() {
    ++pos_;
    auto first = platform::DecodeUtf8(text_, pos_);
    if (!first) return false;
    // In "{a 3}" the name is "a" and the count 3; in "{}}" the first "}" is the name and the
    // second closes the form.
    const std::size_t start = pos_;
    pos_ += first->bytes;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '}') ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);

    int count = 1;
    if (pos_ < text_.size() && text_[pos_] == ' ') {
      ++pos_;
      const std::size_t digits = pos_;
      count = 0;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        count = count * 10 + (text_[pos_] - '0');
        // Checked at each digit, so a long row of digits is given up as soon as it passes the
        // limit. A count of 0 passes: "{TAB 0}" yields no action.
        if (count > kMaxRepeat) return false;
        ++pos_;
      }
      if (pos_ == digits) return false;
    }
    if (pos_ == text_.size() || text_[pos_] != '}') return false;
    ++pos_;

    // Names come first; what is left must be a single character, its length equal to the bytes of
    // the first one decoded.
    if (auto keysym = NamedKeysym(name)) return Key(*keysym, count);
    if (name.size() == first->bytes) return Character(first->value, name, count);
    return false;
  }

  bool Key(std::string_view keysym, int count) {
    for (int i = 0; i < count; ++i) {
      out_.push_back({KeyAction::Kind::Down, std::string(keysym)});
      out_.push_back({KeyAction::Kind::Up, std::string(keysym)});
    }
    return true;
  }

  // With no modifier down the character goes out as text, whatever the keyboard layout. Under a
  // modifier it has to be a key press, so one without a keysym fails the parse.
  bool Character(char32_t c, std::string_view utf8, int count) {
    if (held_.empty()) {
      for (int i = 0; i < count; ++i) out_.push_back({KeyAction::Kind::Char, std::string(utf8)});
      return true;
    }
    const bool upper = c >= 'A' && c <= 'Z';
    auto keysym = CharKeysym(upper ? c - 'A' + 'a' : c);
    if (!keysym) return false;
    // "^A" becomes Control down, Shift down, a down and up, Shift up, Control up. In "+A" Shift is
    // down already, and a second pair would release it too early.
    const bool addShift = upper && !Held(kShift);
    if (addShift) out_.push_back({KeyAction::Kind::Down, std::string(kShift)});
    Key(*keysym, count);
    if (addShift) out_.push_back({KeyAction::Kind::Up, std::string(kShift)});
    return true;
  }

  bool Held(std::string_view mod) const { return std::find(held_.begin(), held_.end(), mod) != held_.end(); }

  std::string_view text_;
  std::size_t pos_ = 0;
  // `name` holds a keysym for Down and Up, but the UTF-8 character itself for Char.
  std::vector<KeyAction> out_;
  std::vector<std::string> held_;  // modifiers down now, innermost last
  int depth_ = 0;                  // groups open now
};

}  // namespace

std::optional<std::vector<platform::KeyAction>> ParseKeyNotation(std::string_view keys) { return Parser(keys).Run(); }

}  // namespace postclock::posting
