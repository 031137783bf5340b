#pragma once

#include <cstdint>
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
  std::uint64_t Open(std::uint64_t owner, const std::string& target) override;
  std::string LastError() const override { return lastError_; }
  std::vector<OpenFailure> TakeOpenFailures() override;
  // Readable when TakeOpenFailures has something, for the event loop to watch; -1 when it
  // cannot be watched.
  int FailureDescriptor();
  bool Start(const std::string& program, const std::string& argument) override;
  bool OpenInTextEditor(const std::string& path) override;
  std::vector<std::string> HandlerWindowNames(const std::string& target) override;
  bool IsOwnProcess(std::int64_t pid) override;
  bool IsOpenedProcess(std::int64_t pid) override;
  std::vector<std::string> OpenedProgramNames() override;

 private:
  OpenWatch openWatch_;
  std::uint64_t requests_ = 0;
  std::string lastError_;
};

}  // namespace postclock::posix
