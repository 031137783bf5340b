#pragma once

#include <string>
#include <string_view>

namespace postclock::viewers {

// The service's home page as the first address part names it: its scheme and host
// ("https://host/" of "https://host/compose?text="), without any user name or password.
// Empty when the part names no host.
std::string HomePageOf(std::string_view firstAddressPart);

}  // namespace postclock::viewers
