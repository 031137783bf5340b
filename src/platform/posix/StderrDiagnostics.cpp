#include "platform/posix/StderrDiagnostics.h"

#include <unistd.h>

#include <string>

namespace postclock::posix {

void StderrDiagnostics::Warn(std::string_view message) {
  // One write, so that the line does not interleave with another process's output.
  std::string line = "postclock: ";
  line += message;
  line += '\n';
  std::string_view left = line;
  while (!left.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, left.data(), left.size());
    if (n <= 0) return;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace postclock::posix
