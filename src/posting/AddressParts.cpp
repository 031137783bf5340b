/*
 * Puts into words what is wrong with the two address parts. A first line that looks like UTF-16
 * ends the check with that one message, as further ones would only follow from it; otherwise each
 * part is trimmed and gets at most one message, the first that applies.
 */
#include "posting/AddressParts.h"

#include "platform/Trim.h"
#include "platform/UriScheme.h"
#include "platform/Utf16Text.h"
#include "posting/PostAddress.h"
#include "posting/VisibleText.h"

namespace postclock::posting {

std::vector<std::string> AddressPartsProblems(int read, std::string_view first, std::string_view second) {
  std::vector<std::string> problems;
  // Its first line read as 8-bit text: a mark or NULs between the letters.
  if (read >= 1 && platform::LooksUtf16(first)) {
    problems.push_back("the file is saved as UTF-16, which the program does not read: save it as UTF-8");
    return problems;
  }
  // A field that was not read counts as empty whatever its argument holds: with `read` 1, the
  // second part is reported missing.
  const std::string_view parts[] = {read >= 1 ? TrimSpaces(first) : std::string_view(),
                                    read >= 2 ? TrimSpaces(second) : std::string_view()};
  const char* const names[] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    const std::string part = std::string("the ") + names[i] + " address part";
    if (parts[i].empty()) {
      problems.push_back(part + " is missing");
    } else if (const auto c = FirstControlCharacter(parts[i])) {
      problems.push_back(part + " holds a control character (" + CodePointName(*c) + ")");
    } else if (i == 0 && !platform::SchemeOf(parts[i])) {
      // The address would be taken for a file name.
      problems.push_back(part + " does not begin with a scheme such as \"https:\"");
    }
  }
  return problems;
}

}  // namespace postclock::posting
