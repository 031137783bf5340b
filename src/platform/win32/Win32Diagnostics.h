#pragma once

#include "platform/Diagnostics.h"

namespace postclock::win32 {

// Warnings for a person looking: on the console the program was started from when there is
// one, else to the debugger's output (OutputDebugStringW), which DebugView and the like show.
class Win32Diagnostics : public platform::Diagnostics {
 public:
  void Warn(std::string_view message) override;

 private:
  int console_ = -1;  // -1 not yet tried, 0 none, 1 attached
};

}  // namespace postclock::win32
