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

// How the window starts when the options leave it to start.
struct WindowStart {
  bool running = false;  // --start: an autostart at login that waits paused would send nothing
};

// Handles the program's options (the arguments after the program name): --check [FILE],
// --next [N], --help, --version, --start. Returns the exit status when the options settle the
// run without a window, nullopt when the window should start; `window` then says how.
std::optional<int> RunCommandLine(const std::vector<std::string>& args, Services& services, std::ostream& out,
                                  std::ostream& err, WindowStart* window = nullptr);

}  // namespace postclock::cli
