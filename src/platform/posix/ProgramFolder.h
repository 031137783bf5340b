#pragma once

#include <optional>
#include <string>

namespace postclock::posix {

// The folder of the running program file as the kernel knows it (/proc/self/exe), byte for
// byte, without a trailing separator except at the root; nullopt when it cannot be read.
std::optional<std::string> ProgramFolder();

}  // namespace postclock::posix
