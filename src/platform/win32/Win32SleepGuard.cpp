/*
 * Asks the system to stay awake while held_ is true; a refused request leaves it false, so Hold
 * can try again.
 */
#include "platform/win32/Win32SleepGuard.h"

#include <windows.h>

namespace postclock::win32 {

void Win32SleepGuard::Hold() {
  if (held_) return;
  held_ = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
}

void Win32SleepGuard::Release() {
  if (!held_) return;
  held_ = false;
  SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace postclock::win32
