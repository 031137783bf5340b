#pragma once

#include "platform/Diagnostics.h"

namespace postclock::posix {

// Each warning as one line on standard error, after the program's name.
class StderrDiagnostics : public platform::Diagnostics {
 public:
  void Warn(std::string_view message) override;
};

}  // namespace postclock::posix
