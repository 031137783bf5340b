#pragma once

#include <string_view>

namespace postclock::win32 {

enum class Stream { Output, Error };

// Writes UTF-8 text to standard output or error of a window program: to the file or pipe it was
// redirected to, else to the console of the process that started it (a window program has none
// of its own), as UTF-16 so that no character is lost. False when there is nowhere to write.
bool WriteToParent(Stream stream, std::string_view text);

}  // namespace postclock::win32
