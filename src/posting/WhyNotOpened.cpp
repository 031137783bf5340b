#include "posting/WhyNotOpened.h"

#include "posting/AddressParts.h"
#include "posting/PostAddress.h"
#include "posting/VisibleText.h"

namespace postclock::posting {

std::optional<std::string> WhyNotOpened(std::string_view url1, std::string_view link, std::string_view text,
                                        std::string_view url2) {
  // The parts as start-up left them: trimmed, an empty one standing for one not read.
  const auto problems = AddressPartsProblems(2, url1, url2);
  if (!problems.empty()) return "Url.ini: " + problems.front();
  if (const auto c = FirstControlInText(text)) return "the text holds a control character (" + CodePointName(*c) + ")";
  if (const auto c = FirstControlCharacter(link))
    return "the link holds a control character (" + CodePointName(*c) + ")";
  return std::nullopt;
}

}  // namespace postclock::posting
