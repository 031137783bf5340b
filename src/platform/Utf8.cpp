/*
 * Decodes, checks and writes UTF-8, and turns file lines into the program's text. DecodeUtf8 holds
 * the strict rules; IsUtf8 walks a line with it, and AppendFileText uses that verdict to copy the
 * line or hand it to the legacy decoder.
 */
#include "platform/Utf8.h"

namespace postclock::platform {

std::optional<CodePoint> DecodeUtf8(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return CodePoint{lead, 1};

  std::size_t length;
  char32_t value;
  // The least value that needs this length; anything below it is an overlong form, as C0 AF would
  // be for "/".
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return CodePoint{value, length};
}

// The lead byte takes the top bits and each later byte six more: U+20AC becomes E2 82 AC.
// Surrogates are not refused here, though DecodeUtf8 would not read them back.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
    } else if (const auto cp = DecodeUtf8(bytes, pos)) {
      pos += cp->bytes;
    } else {
      return false;
    }
  }
  return true;
}

void Windows1252Fallback(std::string& out, std::string_view line) {
  // 0x80 to 0x9F; the rest of the bytes are their Latin-1 characters.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (const char ch : line) {
    const auto b = static_cast<unsigned char>(ch);
    // Byte 0x93 takes entry 19, U+201C; 0xE9 lies outside the table and stays U+00E9.
    AppendUtf8(out, b >= 0x80 && b <= 0x9F ? char32_t{kHigh[b - 0x80]} : char32_t{b});
  }
}

// The choice is for the whole line: one malformed byte sends its well-formed sequences to `legacy`
// too.
void AppendFileText(std::string& out, std::string_view line, DecodeLegacyLine legacy) {
  if (IsUtf8(line))
    out.append(line);
  else
    legacy(out, line);
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  // NextCodePoint moves `pos` by at least one byte, so the loop ends even on malformed text.
  for (std::size_t pos = 0; pos < utf8.size();) units += NextCodePoint(utf8, pos) >= 0x10000 ? 2 : 1;
  return units;
}

}  // namespace postclock::platform
