#pragma once

#include "platform/SleepGuard.h"

namespace postclock::win32 {

// Keeps the computer from suspending through the calling thread's execution state, which the
// system keeps until it is cleared or the thread ends; the display may still turn off and the
// session lock. Hold and Release are called on the window's thread.
class Win32SleepGuard : public platform::SleepGuard {
 public:
  ~Win32SleepGuard() override { Release(); }
  void Hold() override;
  void Release() override;

 private:
  bool held_ = false;
};

}  // namespace postclock::win32
