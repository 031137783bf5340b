#include "viewers/HomePage.h"

#include "platform/UriScheme.h"

namespace postclock::viewers {

std::string HomePageOf(std::string_view part) {
  const auto scheme = platform::SchemeOf(part);
  if (!scheme) return {};
  std::string_view rest = part.substr(scheme->size() + 1);
  if (!rest.starts_with("//")) return {};
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Credentials in the address part are not for a page opened to look at.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority.front() == ':') return {};
  return std::string(*scheme) + "://" + std::string(authority) + "/";
}

}  // namespace postclock::viewers
