#pragma once

#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/posix/OpenWatch.h"

namespace postclock::posix {

// The desktop's launch services on a freedesktop.org desktop: xdg-open for documents and
// addresses, posix_spawn for programs, the XDG default application for plain text. Nothing
// goes through a shell, and nothing waits for what it started.
class PosixShell : public platform::Shell {
 public:
  bool Open(std::uint64_t owner, const std::string& target) override;
  bool Start(const std::string& program, const std::string& argument) override;
  bool OpenInTextEditor(const std::string& path) override;
  std::vector<std::string> HandlerWindowNames(const std::string& target) override;
  bool IsOwnProcess(std::int64_t pid) override;
  bool IsOpenedProcess(std::int64_t pid) override;
  std::vector<std::string> OpenedProgramNames() override;

 private:
  OpenWatch openWatch_;
};

}  // namespace postclock::posix
