#pragma once

#include <string>

namespace postclock::win32 {

// The folder of this program's file (GetModuleFileNameW), without a trailing separator except
// at the root of a drive.
std::string ProgramFolder();

}  // namespace postclock::win32
