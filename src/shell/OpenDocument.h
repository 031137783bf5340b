#pragma once

#include <string>

#include "platform/Shell.h"
#include "platform/Window.h"

namespace postclock {

// Opens a file path or web address with the desktop's handler, on behalf of `window`. The
// target goes on unchanged; a failure ends the call quietly.
void OpenDocument(platform::Shell& shell, const platform::Window& window, const std::string& target);

// Starts `program` with `argument` as its one argument; false when it could not be started.
bool StartProgram(platform::Shell& shell, const std::string& program, const std::string& argument);

}  // namespace postclock
