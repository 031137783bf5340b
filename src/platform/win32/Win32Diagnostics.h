#pragma once

#include <string>

#include "platform/Diagnostics.h"

namespace postclock::win32 {

// Warnings for a person looking: on the console the program was started from when there is
// one. A program started from Explorer or at log-on has none, so then each line goes to the
// debugger's output (OutputDebugStringW) and, stamped with the local time, to a file the user
// can open: %LOCALAPPDATA%\Postclock\Postclock.log (the lines a log could not take at the end
// among them).
class Win32Diagnostics : public platform::Diagnostics {
 public:
  void Warn(std::string_view message) override;

  // The file those lines go to; empty when no folder for it is known.
  static std::wstring FilePath();
};

}  // namespace postclock::win32
