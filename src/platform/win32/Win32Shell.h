#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/win32/LaunchedTree.h"

namespace postclock::win32 {

// The desktop's launch services on Windows: ShellExecuteExW for documents and addresses,
// CreateProcessW for programs, the program registered for ".txt" as the text editor.
class Win32Shell : public platform::Shell {
 public:
  // ShellExecuteExW answers at once: a failure is Open's 0, never a later report.
  std::uint64_t Open(std::uint64_t owner, const std::string& target) override;
  std::string LastError() const override { return lastError_; }
  bool Start(const std::string& program, const std::string& argument) override;
  bool OpenInTextEditor(const std::string& path) override;
  // The file name of the program registered for the address's scheme ("msedge.exe"), lower
  // case: the focus rule knows a Windows window by its process's file name.
  std::vector<std::string> HandlerWindowNames(const std::string& target) override;
  bool IsOwnProcess(std::int64_t pid) override;
  // The process the shell started for the last open and what it started in turn, as far as
  // seen: a launcher registered for the scheme stands in front of the real browser.
  bool IsOpenedProcess(std::int64_t pid) override;
  std::vector<std::string> OpenedProgramNames() override;

 private:
  bool StartWide(const std::wstring& program, const std::wstring& argument);
  // Handles of the programs started, kept open so that their ids are not reused meanwhile.
  std::vector<void*> started_;
  LaunchedTree launched_;
  std::uint64_t requests_ = 0;
  std::string lastError_;
};

}  // namespace postclock::win32
