#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Keyboard.h"

namespace postclock::posting {

// Turns a string in the SendKeys key notation into key actions; nullopt when the string is
// not valid in the notation, so that none of its keys is sent.
//
//   +  ^  %      Shift, Ctrl, Alt held for the next key or the next parenthesised group
//   ~            the Enter key
//   {NAME}       a named key (TAB, ENTER, ESC, F1 ... F16, ...; names in any case)
//   {c}          the one character c, so {+} {^} {%} {~} {(} {)} {{} {}} are literals
//   {NAME n}     the key or character n times (n from 0 to kMaxRepeat)
//   (...)        a group, for a modifier to hold over several keys
//
// Any other character stands for itself. Outside every modifier it is typed as that character
// (a Char action), whatever key the layout has for it, so "A" types a capital A and "{~}" a
// tilde. Under a modifier it becomes a key press (Down, Up) of its keysym so that the modifier
// applies: "^w" is Ctrl held around the W key; an uppercase letter adds Shift unless Shift is
// already held ("^A" is Ctrl+Shift+A). Modifiers go down in the order written and come up in
// reverse after their key or group.
//
// Not valid: an unknown name or more than one character in braces ("{%TAB}"), a brace or
// parenthesis without its partner, a modifier with nothing after it, a modifier already held,
// an empty group, groups nested more than 64 deep, a count out of range, text that is not UTF-8.
inline constexpr int kMaxRepeat = 1000;
std::optional<std::vector<platform::KeyAction>> ParseKeyNotation(std::string_view keys);

}  // namespace postclock::posting
