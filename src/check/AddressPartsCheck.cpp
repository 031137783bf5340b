/*
 * Checks the two address parts after trimming and reports at most one problem for each, the first
 * part's before the second's.
 */
#include "check/AddressPartsCheck.h"

#include <cstdio>

#include "app/Trim.h"
#include "posting/PostAddress.h"

namespace postclock::check {

std::vector<std::string> AddressPartsProblems(int read, std::string_view first, std::string_view second) {
  std::vector<std::string> problems;
  // A field that was not read counts as missing whatever its string holds: with read = 1, text in
  // second is ignored.
  const std::string_view parts[] = {read >= 1 ? TrimSpaces(first) : std::string_view(),
                                    read >= 2 ? TrimSpaces(second) : std::string_view()};
  const char* const names[] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    if (parts[i].empty()) {
      problems.push_back(std::string("the ") + names[i] +
                         " address part is missing: every post opens without the service's address");
    } else if (const auto c = posting::FirstControlCharacter(parts[i])) {
      // Room for the longest code: "U+", eight hex digits and the end mark take 11 bytes. A value
      // of 9 gives U+0009.
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
      problems.push_back(std::string("the ") + names[i] + " address part holds a control character (" + code +
                         "): no post is opened, every post is logged in Errors.db instead");
    }
  }
  return problems;
}

}  // namespace postclock::check
