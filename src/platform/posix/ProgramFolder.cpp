/*
 * Reads the kernel's link to the running program and cuts the file name off it.
 */
#include "platform/posix/ProgramFolder.h"

#include <unistd.h>

namespace postclock::posix {

std::optional<std::string> ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // A completely filled buffer may hold a truncated path, so it counts as failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace postclock::posix
