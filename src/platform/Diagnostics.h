#pragma once

#include <string_view>

namespace postclock::platform {

// Where the program tells a person at a terminal what went wrong behind the window, without
// interrupting anyone: standard error on Linux.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // One line of text, without its line end.
  virtual void Warn(std::string_view message) = 0;
};

}  // namespace postclock::platform
