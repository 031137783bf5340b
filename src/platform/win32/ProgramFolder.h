#pragma once

#include <string>

#include "platform/Folders.h"

namespace postclock::win32 {

// The folder of this program's file (GetModuleFileNameW), without a trailing separator except
// at the root of a drive.
std::string ProgramFolder();

// The data folder is the `Data` folder beside the program, where the zip unpacks it; the help
// page lies in it.
platform::Folders ProgramFolders();

}  // namespace postclock::win32
