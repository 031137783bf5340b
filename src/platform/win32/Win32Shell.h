#pragma once

#include "platform/Shell.h"

namespace postclock::win32 {

// The desktop's launch services on Windows: ShellExecuteW for documents and addresses,
// CreateProcessW for programs, the program registered for ".txt" as the text editor.
class Win32Shell : public platform::Shell {
 public:
  bool Open(std::uint64_t owner, const std::string& target) override;
  bool Start(const std::string& program, const std::string& argument) override;
  bool OpenInTextEditor(const std::string& path) override;
};

}  // namespace postclock::win32
