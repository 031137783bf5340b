#pragma once

#include <string_view>

namespace postclock::platform {

// Whether the first line of a file, as the text files read it, shows that the file was saved as
// UTF-16, which the program does not read: it begins with the mark FF FE or FE FF (two Latin-1
// letters once read), or its characters alternate with NULs as ASCII text in UTF-16 does. A NUL
// here and there is not UTF-16 but a control character in the text.
bool LooksUtf16(std::string_view line);

}  // namespace postclock::platform
