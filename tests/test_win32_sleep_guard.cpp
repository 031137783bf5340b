// The thread's execution state, as Windows (here Wine) reports it.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/Win32SleepGuard.h"

namespace postclock::win32 {
namespace {

// What the thread asked for shows as the state that the next call replaces.
EXECUTION_STATE Replace(EXECUTION_STATE with) { return SetThreadExecutionState(with); }

TEST(Win32SleepGuard, TheSystemIsRequiredWhileHeldAndNoLonger) {
  Win32SleepGuard guard;
  Replace(ES_CONTINUOUS);
  guard.Hold();
  EXPECT_EQ(Replace(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  guard.Hold();  // held already
  guard.Release();
  EXPECT_EQ(Replace(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS)) << "cleared at the pause";
  guard.Hold();
  EXPECT_EQ(Replace(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED) << "asked again";
  guard.Release();
  guard.Release();
  EXPECT_EQ(Replace(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

}  // namespace
}  // namespace postclock::win32
