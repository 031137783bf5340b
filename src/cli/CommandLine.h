#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ByteFile.h"
#include "platform/Clock.h"
#include "platform/TextFiles.h"

namespace postclock::cli {

// What a command-line run reaches outside itself.
struct Services {
  const platform::Clock& clock;
  platform::TextFiles& files;
  platform::ByteFile& bytes;  // the schedule to check is read whole through it
  std::string dataFolder;
};

// Handles the program's options (the arguments after the program name): --check [FILE],
// --next [N], --help, --version. Returns the exit status when the options settle the run without a window,
// nullopt when there are none and the window should start.
std::optional<int> RunCommandLine(const std::vector<std::string>& args, Services& services, std::ostream& out,
                                  std::ostream& err);

}  // namespace postclock::cli
