#pragma once

#include "platform/Diagnostics.h"

namespace postclock::win32 {

// Warnings for a person looking: on the console the program was started from when there is
// one, else to the debugger's output (OutputDebugStringW), which DebugView and the like show.
class Win32Diagnostics : public platform::Diagnostics {
 public:
  void Warn(std::string_view message) override;
};

}  // namespace postclock::win32
