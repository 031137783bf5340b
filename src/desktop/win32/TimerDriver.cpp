#include "desktop/win32/TimerDriver.h"

#include <windows.h>

#include <chrono>

namespace postclock::win32 {

namespace {

std::int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TimerDriver::TimerDriver(Timer& timer, HWND window, std::uintptr_t id)
    : timer_(timer), window_(window), id_(id), beat_(timer.IntervalMs()) {
  timer_.SetObserver([this] { Sync(); });
  Sync();
}

TimerDriver::~TimerDriver() {
  timer_.SetObserver(nullptr);
  KillTimer(window_, id_);
}

void TimerDriver::Sync() {
  if (!timer_.Enabled()) {
    KillTimer(window_, id_);
    return;
  }
  const std::int64_t now = MonotonicUs();
  beat_.Start(now);
  Arm(now);
}

void TimerDriver::Arm(std::int64_t nowUs) {
  // SetTimer of a running timer replaces it; the system raises anything below 10 ms to 10 ms.
  SetTimer(window_, id_, static_cast<UINT>(beat_.WaitMs(nowUs)), nullptr);
}

void TimerDriver::Fire() {
  if (!timer_.Enabled()) {
    KillTimer(window_, id_);
    return;
  }
  const std::int64_t now = MonotonicUs();
  // WM_TIMER may come a little early by the monotonic clock; wait out the rest.
  if (now < beat_.DueUs()) {
    Arm(now);
    return;
  }
  beat_.Advance(now);
  // Armed before the tick runs, so that a tick that switches its timer off or on again wins.
  Arm(now);
  timer_.Tick();
}

}  // namespace postclock::win32
