/*
 * Checks the keymap of a virtual keyboard from both ends: which keysym a key action maps to, and
 * whether libxkbcommon, compiling the generated text, finds that keysym on the key the keymap
 * names for it. An action goes through KeysymOf to a keysym, through KeyOf to an evdev code, and
 * from there into the compiled map and back to a keysym. The fixture builds and compiles a fresh
 * map for each test; the modifier tests put an xkb state on top of it to follow a key going down
 * and up.
 */
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>

#include "platform/wayland/Keymap.h"
#include "posting/KeyNotation.h"

namespace postclock::testing {
namespace {

using platform::KeyAction;
using wayland::Keymap;
using wayland::KeysymOf;

struct KeysymCase {
  KeyAction action;
  // Empty when the action must have no keysym at all.
  std::optional<std::uint32_t> keysym;
};

class ActionKeysym : public ::testing::TestWithParam<KeysymCase> {};

TEST_P(ActionKeysym, IsTheNamesOrTheCharactersKeysym) {
  EXPECT_EQ(KeysymOf(GetParam().action), GetParam().keysym) << GetParam().action.name;
}

// Latin-1 keysyms equal their code points, so U+00E9 is 0xE9; a character without a keysym of its
// own gets 0x1000000 plus the code point, so U+4E2D gives 0x1004E2D. The last four rows expect
// none: an unknown name, two characters, no character, and a byte that is not UTF-8 by itself.
INSTANTIATE_TEST_SUITE_P(Table, ActionKeysym,
                         ::testing::Values(KeysymCase{{KeyAction::Kind::Down, "Control_L"}, XKB_KEY_Control_L},
                                           KeysymCase{{KeyAction::Kind::Up, "Return"}, XKB_KEY_Return},
                                           KeysymCase{{KeyAction::Kind::Down, "w"}, XKB_KEY_w},
                                           KeysymCase{{KeyAction::Kind::Char, "~"}, XKB_KEY_asciitilde},
                                           KeysymCase{{KeyAction::Kind::Char, "A"}, XKB_KEY_A},
                                           KeysymCase{{KeyAction::Kind::Char, "\u00e9"}, XKB_KEY_eacute},
                                           KeysymCase{{KeyAction::Kind::Char, "\u20ac"}, XKB_KEY_EuroSign},
                                           KeysymCase{{KeyAction::Kind::Char, "\u4e2d"}, 0x1004E2D},
                                           KeysymCase{{KeyAction::Kind::Down, "NoSuchKey"}, std::nullopt},
                                           KeysymCase{{KeyAction::Kind::Char, "ab"}, std::nullopt},
                                           KeysymCase{{KeyAction::Kind::Char, ""}, std::nullopt},
                                           KeysymCase{{KeyAction::Kind::Char, "\xff"}, std::nullopt}));

// The keymap as a client compiles it from what the virtual keyboard uploads.
class CompiledKeymap : public ::testing::Test {
 protected:
  CompiledKeymap() : keymap(wayland::NotationKeysyms()) {
    xkb.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    // Null when the text does not compile. ASSERT cannot be used in a constructor, so the tests
    // that read the compiled map assert it first.
    compiled.reset(xkb_keymap_new_from_string(xkb.get(), keymap.Text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS));
  }
  // The keysyms on the key of the evdev code, at its first level.
  std::vector<xkb_keysym_t> On(std::uint32_t code) const {
    const xkb_keysym_t* syms = nullptr;
    // XKB keycodes are evdev codes plus 8, so evdev 30 is looked up as 38, in layout 0 at level 0.
    // A key without keysyms gives a count of 0 and so an empty list.
    const int n = xkb_keymap_key_get_syms_by_level(compiled.get(), code + 8, 0, 0, &syms);
    return {syms, syms + std::max(n, 0)};
  }
  // A failed ASSERT leaves only this helper, so the caller still goes on to its next string.
  void ExpectTyped(const std::vector<KeyAction>& actions, const std::string& what) {
    for (const KeyAction& a : actions) {
      const auto keysym = KeysymOf(a);
      ASSERT_TRUE(keysym) << what << ": " << a.name;
      const auto code = keymap.KeyOf(*keysym);
      ASSERT_TRUE(code) << what << ": no key for " << a.name;
      // The highest evdev code that passes is therefore 247.
      EXPECT_LE(*code + 8, 255u) << "beyond what X11 clients under Xwayland see";
      // The whole list is compared, so the key must carry exactly this one keysym at its first
      // level. "a" and "A" thus need a key each and cannot share one through Shift.
      EXPECT_EQ(On(*code), std::vector<xkb_keysym_t>{*keysym}) << what << ": " << a.name;
    }
  }

  Keymap keymap;
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> xkb{nullptr, xkb_context_unref};
  // Declared after the context, so the compiled map is released before it.
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> compiled{nullptr, xkb_keymap_unref};
};

TEST_F(CompiledKeymap, Compiles) { ASSERT_TRUE(compiled) << keymap.Text(); }

// Every key the program presses: its submit keys and Ctrl+W, each named key of the notation,
// and typed characters of ASCII and Latin-1.
TEST_F(CompiledKeymap, HoldsEveryKeyTheNotationPresses) {
  ASSERT_TRUE(compiled);
  for (const char* keys :
       {"{TAB}", "{ENTER}", "~", "{~}", "^w", "%{F4}", "+{TAB}", "^A",
        "{BACKSPACE}{BS}{BKSP}{BREAK}{CAPSLOCK}{DELETE}{DEL}{DOWN}{END}{ENTER}{ESC}{HELP}{HOME}{INSERT}{INS}{LEFT}"
        "{NUMLOCK}{PGDN}{PGUP}{PRTSC}{RIGHT}{SCROLLLOCK}{TAB}{UP}{ADD}{SUBTRACT}{MULTIPLY}{DIVIDE}",
        "{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}{F11}{F12}{F13}{F14}{F15}{F16}",
        " !\"#$&'*,-./0123456789:;<=>?@ABCXYZ[\\]_`abcxyz|", "\u00a0\u00e9\u00df\u00ff\u00d7"}) {
    const auto actions = posting::ParseKeyNotation(keys);
    ASSERT_TRUE(actions) << keys;
    ExpectTyped(*actions, keys);
  }
}

TEST_F(CompiledKeymap, ACharacterOutsideItHasNoKey) {
  // The euro sign does have a keysym, as the table above shows, so the empty result comes from
  // KeyOf and the dereference holds a value.
  EXPECT_FALSE(keymap.KeyOf(*KeysymOf({KeyAction::Kind::Char, "\u20ac"})));
}

struct ModifierCase {
  const char* keysym;
  const char* modifier;
};

// Takes the parameter through WithParamInterface because CompiledKeymap already brings in
// ::testing::Test; TestWithParam would add a second one.
class KeymapModifier : public CompiledKeymap, public ::testing::WithParamInterface<ModifierCase> {};

// What a held key does to the state, as the compositor and the client work it out.
TEST_P(KeymapModifier, HeldItActsAsItsModifier) {
  ASSERT_TRUE(compiled);
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(compiled.get()), xkb_state_unref);
  const auto code = keymap.KeyOf(*KeysymOf({KeyAction::Kind::Down, GetParam().keysym}));
  ASSERT_TRUE(code);
  xkb_state_update_key(state.get(), *code + 8, XKB_KEY_DOWN);
  // Compared with 1 and not just tested for truth: the call returns -1 for a modifier the keymap
  // does not have.
  EXPECT_EQ(xkb_state_mod_name_is_active(state.get(), GetParam().modifier, XKB_STATE_MODS_EFFECTIVE), 1);
  // Held, the letter's key still gives its own keysym: one level only.
  const auto w = keymap.KeyOf(XKB_KEY_w);
  ASSERT_TRUE(w);
  EXPECT_EQ(xkb_state_key_get_one_sym(state.get(), *w + 8), static_cast<xkb_keysym_t>(XKB_KEY_w));
  xkb_state_update_key(state.get(), *code + 8, XKB_KEY_UP);
  // The effective state includes latched and locked modifiers, so 0 also shows that the key left
  // nothing behind after its release.
  EXPECT_EQ(xkb_state_mod_name_is_active(state.get(), GetParam().modifier, XKB_STATE_MODS_EFFECTIVE), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, KeymapModifier,
                         ::testing::Values(ModifierCase{"Shift_L", XKB_MOD_NAME_SHIFT},
                                           ModifierCase{"Control_L", XKB_MOD_NAME_CTRL},
                                           ModifierCase{"Alt_L", XKB_MOD_NAME_ALT},
                                           ModifierCase{"Super_L", XKB_MOD_NAME_LOGO}));

}  // namespace
}  // namespace postclock::testing
