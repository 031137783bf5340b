#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace postclock::posting {

// Why the post of `text` and `link` must not be opened with these address parts, in a few words
// for the logs; nullopt when it may. Without both parts, or without a scheme, the opener would
// hand the service a corrupted post or take the address for a file name; a control character in
// the text or the link reaches the service as something else than was written.
std::optional<std::string> WhyNotOpened(std::string_view url1, std::string_view link, std::string_view text,
                                        std::string_view url2);

}  // namespace postclock::posting
