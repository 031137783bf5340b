/*
 * Builds the address that opens a post and finds control characters in UTF-8 text.
 * ComposePostAddress encodes link and text through PercentEncode, and both character checks rest
 * on FirstControlAt. Composing does not look for control characters itself, so a caller that must
 * refuse them checks first.
 */
#include "posting/PostAddress.h"

namespace postclock::posting {

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (const char ch : utf8) {
    // Unsigned, because a negative char would give an index outside kHex. The byte C3 gives 12 and
    // 3, hence %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string ComposePostAddress(std::string_view url1, std::string_view link, std::string_view text,
                               std::string_view url2) {
  const std::string encodedLink = PercentEncode(link);
  std::string address;
  address.reserve(url1.size() + url2.size() + 6 + 2 * encodedLink.size() + 3 * text.size());
  address += url1;
  address += encodedLink;
  address += "&text=";
  address += PercentEncode(text);
  address += url2;
  address += encodedLink;
  return address;
}

std::optional<ControlAt> FirstControlAt(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) return ControlAt{i, 1, b};
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (b == 0xC2 && i + 1 < utf8.size()) {
      // After C2 the second byte equals the code point: C2 85 is U+0085. C2 A0, the no-break
      // space, passes.
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return ControlAt{i, 2, next};
    }
  }
  return std::nullopt;
}

std::optional<char32_t> FirstControlCharacter(std::string_view utf8) {
  if (const auto at = FirstControlAt(utf8)) return at->character;
  return std::nullopt;
}

std::optional<char32_t> FirstControlInText(std::string_view utf8) {
  std::size_t skipped = 0;
  while (const auto at = FirstControlAt(utf8.substr(skipped))) {
    if (at->character != '\t') return at->character;
    // The offset counts from the last cut, so it is added: in "a", TAB, "b", LF the TAB at 1 moves
    // skipped to 2, and the LF is found next.
    skipped += at->offset + at->bytes;
  }
  return std::nullopt;
}

}  // namespace postclock::posting
