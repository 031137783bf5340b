#include "posting/VisibleText.h"

#include <cstdio>

#include "posting/PostAddress.h"

namespace postclock::posting {

std::string CodePointName(char32_t c) {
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
  out.reserve(utf8.size());
  AppendVisible(out, utf8);
  return out;
}

}  // namespace postclock::posting
