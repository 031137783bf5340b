#pragma once

#include <cstdint>
#include <string>

#include "platform/Shell.h"
#include "platform/Window.h"

namespace postclock {

// Opens a file path or web address with the desktop's handler, on behalf of `window`. The
// target goes on unchanged. Returns the shell's number for the request, which a later failure
// of the opener names (Shell::TakeOpenFailures); 0 when it could not be made, and
// shell.LastError() says why.
std::uint64_t OpenDocument(platform::Shell& shell, const platform::Window& window, const std::string& target);

// Starts `program` with `argument` as its one argument; false when it could not be started.
bool StartProgram(platform::Shell& shell, const std::string& program, const std::string& argument);

}  // namespace postclock
