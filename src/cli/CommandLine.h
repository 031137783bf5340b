#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/TextFiles.h"

namespace postclock::cli {

// What a command-line run reaches outside itself.
struct Services {
  const platform::Clock& clock;
  platform::TextFiles& files;
  std::string applicationFolder;
};

// Handles the program's options (the arguments after the program name): --check [FILE],
// --help, --version. Returns the exit status when the options settle the run without a window,
// nullopt when there are none and the window should start.
std::optional<int> RunCommandLine(const std::vector<std::string>& args, Services& services, std::ostream& out,
                                  std::ostream& err);

// The same for main, on the real clock and files, before any toolkit is set up; needs no display.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace postclock::cli
