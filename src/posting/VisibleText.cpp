/*
 * Rewrites UTF-8 text so that characters a reader could miss show as their code point in angle
 * brackets, and copies the rest byte for byte. Visible and AppendVisible jump from one control
 * character to the next, while ShowInvisible decodes each character, since it also looks up the
 * blank ones in a table.
 */
#include "posting/VisibleText.h"

#include <cstdio>

#include "platform/Utf8.h"
#include "posting/PostAddress.h"

namespace postclock::posting {

namespace {

bool ControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool Invisible(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  // Both ends belong to a range, so a lone character is written twice.
  static constexpr Range kRanges[] = {
      {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
      {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},
      {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  for (const Range& r : kRanges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

}  // namespace

std::string CodePointName(char32_t c) {
  // Room for "U+", the eight hex digits of a 32-bit value and the NUL.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

void AppendVisible(std::string& out, std::string_view utf8) {
  // Most text has none: appended whole, without a look at each character.
  while (!utf8.empty()) {
    const auto at = FirstControlAt(utf8);
    if (!at) {
      out.append(utf8);
      return;
    }
    out.append(utf8.substr(0, at->offset));
    out += '<';
    out += CodePointName(at->character);
    out += '>';
    utf8.remove_prefix(at->offset + at->bytes);
  }
}

std::string Visible(std::string_view utf8) {
  std::string out;
  // Only a first size: a one-byte TAB grows to the eight of "<U+0009>".
  out.reserve(utf8.size());
  AppendVisible(out, utf8);
  return out;
}

}  // namespace postclock::posting

namespace postclock::posting {

std::string ShowInvisible(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t at = pos;
    // Moves pos past the character, so at to pos spans its original bytes.
    const char32_t c = platform::NextCodePoint(utf8, pos);
    if (ControlCharacter(c) || Invisible(c)) {
      out += '<';
      out += CodePointName(c);
      out += '>';
    } else {
      out.append(utf8.substr(at, pos - at));
    }
  }
  return out;
}

}  // namespace postclock::posting
