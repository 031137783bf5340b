#include <gtest/gtest.h>

#include <string>

#include "posting/KeyNotation.h"

namespace postclock::posting {
namespace {

// Actions in a short form: "v" a key down, "^" a key up, quotes around a typed character.
std::string Show(const std::vector<platform::KeyAction>& actions) {
  std::string out;
  for (const auto& a : actions) {
    if (!out.empty()) out += ' ';
    switch (a.kind) {
      case platform::KeyAction::Kind::Down:
        out += "v" + a.name;
        break;
      case platform::KeyAction::Kind::Up:
        out += "^" + a.name;
        break;
      case platform::KeyAction::Kind::Char:
        out += "'" + a.name + "'";
        break;
    }
  }
  return out;
}

struct Valid {
  const char* keys;
  const char* actions;
  friend void PrintTo(const Valid& v, std::ostream* os) { *os << v.keys; }
};

class KeyNotationValid : public ::testing::TestWithParam<Valid> {};

TEST_P(KeyNotationValid, GivesTheseActions) {
  const auto parsed = ParseKeyNotation(GetParam().keys);
  ASSERT_TRUE(parsed) << GetParam().keys;
  EXPECT_EQ(Show(*parsed), GetParam().actions) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyNotationValid,
    ::testing::Values(
        // The strings of the submission sequence.
        Valid{"{TAB}", "vTab ^Tab"}, Valid{"{ENTER}", "vReturn ^Return"}, Valid{"{~}", "'~'"},
        Valid{"^w", "vControl_L vw ^w ^Control_L"},
        // Enter, bare and under a modifier.
        Valid{"~", "vReturn ^Return"}, Valid{"^~", "vControl_L vReturn ^Return ^Control_L"},
        // Text outside modifiers is typed as it stands, capitals and non-ASCII included.
        Valid{"", ""}, Valid{"aB", "'a' 'B'"}, Valid{"é€", "'é' '€'"}, Valid{"a b", "'a' ' ' 'b'"},
        // Key names in any case, and their aliases.
        Valid{"{tab}", "vTab ^Tab"},
        Valid{"{Esc}{BS}{BKSP}{BACKSPACE}",
              "vEscape ^Escape vBackSpace ^BackSpace vBackSpace ^BackSpace vBackSpace ^BackSpace"},
        Valid{"{DEL}{INS}{PGUP}{PGDN}", "vDelete ^Delete vInsert ^Insert vPrior ^Prior vNext ^Next"},
        Valid{"{HOME}{END}{UP}{DOWN}{LEFT}{RIGHT}",
              "vHome ^Home vEnd ^End vUp ^Up vDown ^Down vLeft ^Left vRight ^Right"},
        Valid{"{F1}{f12}{F16}", "vF1 ^F1 vF12 ^F12 vF16 ^F16"},
        // Repeats, of keys and characters, under a modifier held across them.
        Valid{"{TAB 3}", "vTab ^Tab vTab ^Tab vTab ^Tab"}, Valid{"{x 2}", "'x' 'x'"}, Valid{"{TAB 0}", ""},
        Valid{"+{TAB 2}", "vShift_L vTab ^Tab vTab ^Tab ^Shift_L"}, Valid{"{  2}", "' ' ' '"},
        // The literal forms.
        Valid{"{+}{^}{%}{(}{)}{{}{}}", "'+' '^' '%' '(' ')' '{' '}'"},
        Valid{"^{+}", "vControl_L vplus ^plus ^Control_L"},
        // Modifiers: stacked, on a group, nested groups, uppercase letters adding Shift.
        Valid{"+^%a", "vShift_L vControl_L vAlt_L va ^a ^Alt_L ^Control_L ^Shift_L"},
        Valid{"+(ab)", "vShift_L va ^a vb ^b ^Shift_L"}, Valid{"+ab", "vShift_L va ^a ^Shift_L 'b'"},
        Valid{"^(a%(b))", "vControl_L va ^a vAlt_L vb ^b ^Alt_L ^Control_L"}, Valid{"(ab)", "'a' 'b'"},
        Valid{"^A", "vControl_L vShift_L va ^a ^Shift_L ^Control_L"}, Valid{"+A", "vShift_L va ^a ^Shift_L"},
        Valid{"%{F4}", "vAlt_L vF4 ^F4 ^Alt_L"}, Valid{"^-", "vControl_L vminus ^minus ^Control_L"},
        Valid{"^é", "vControl_L vU00E9 ^U00E9 ^Control_L"}));

class KeyNotationInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyNotationInvalid, SendsNothing) { EXPECT_FALSE(ParseKeyNotation(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Table, KeyNotationInvalid,
                         ::testing::Values("{%TAB}",                 // the first submit string
                                           "{TABS}", "{}", "{ab}",   // neither a name nor one character
                                           "{TAB", "{", "}", "a}b",  // unbalanced braces
                                           "(a", ")", "a)(", "+(a",  // unbalanced parentheses
                                           "^", "a+", "+^", "^()",   // a modifier with nothing after it
                                           "()", "^^a", "+(+a)",     // an empty group, a modifier held twice
                                           "{TAB x}", "{TAB }", "{TAB -1}", "{TAB 1001}", "{TAB 3 }", "^\x01", "\xff",
                                           "a\xc3"  // no key for it; not UTF-8
                                           ));

TEST(KeyNotation, AnInvalidTailSpoilsTheWholeString) {
  // Nothing of a partly valid string may reach the window.
  EXPECT_FALSE(ParseKeyNotation("{TAB}{ENTER}{%TAB}"));
  EXPECT_FALSE(ParseKeyNotation("abc^"));
}

TEST(KeyNotation, NestingIsBounded) {
  EXPECT_TRUE(ParseKeyNotation(std::string(64, '(') + "a" + std::string(64, ')')));
  EXPECT_FALSE(ParseKeyNotation(std::string(65, '(') + "a" + std::string(65, ')')));
  EXPECT_FALSE(ParseKeyNotation(std::string(100000, '(')));
}

TEST(KeyNotation, RepeatLimitIsInclusive) {
  const auto parsed = ParseKeyNotation("{a 1000}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 1000u);
}

}  // namespace
}  // namespace postclock::posting
