#pragma once

#include <string>
#include <vector>

#include "platform/Shell.h"

namespace postclock::posix {

// The desktop's launch services on a freedesktop.org desktop: xdg-open for documents and
// addresses, posix_spawn for programs, the XDG default application for plain text. Nothing
// goes through a shell, and nothing waits for what it started.
class PosixShell : public platform::Shell {
 public:
  bool Open(std::uint64_t owner, const std::string& target) override;
  bool Start(const std::string& program, const std::string& argument) override;
  bool OpenInTextEditor(const std::string& path) override;
};

// Starts argv[0] with `argv`, detached: own session, default signal handling, stdin from
// /dev/null. `searchPath` looks argv[0] up along PATH. The child is reaped when it ends,
// without the caller waiting for it. False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, bool searchPath);

}  // namespace postclock::posix
