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

TimerDriver::TimerDriver(Timer& timer, HWND window, std::uintptr_t id, const platform::TimerPace* leader)
    : timer_(timer), window_(window), id_(id), pace_(timer, leader) {
  timer_.SetObserver([this] { Sync(); });
  Sync();
}

TimerDriver::~TimerDriver() {
  timer_.SetObserver(nullptr);
  KillTimer(window_, id_);
}

void TimerDriver::Sync() {
  const std::int64_t now = MonotonicUs();
  const auto change = pace_.Follow(now);
  if (!change.wake) {
    KillTimer(window_, id_);
    return;
  }
  Arm(now);
  timer_.CatchUp(change.missed);
}

void TimerDriver::Arm(std::int64_t nowUs) {
  // SetTimer of a running timer replaces it; the system raises anything below 10 ms to 10 ms.
  SetTimer(window_, id_, static_cast<UINT>(pace_.beat().WaitMs(nowUs)), nullptr);
}

void TimerDriver::Fire() {
  if (!timer_.Running()) {
    KillTimer(window_, id_);
    return;
  }
  const std::int64_t now = MonotonicUs();
  // WM_TIMER may come a little early by the monotonic clock; wait out the rest.
  if (now < pace_.beat().DueUs()) {
    Arm(now);
    return;
  }
  pace_.beat().Advance(now);
  // Armed before the tick runs, so that a tick that switches its timer off or on again wins.
  Arm(now);
  timer_.Tick();
}

}  // namespace postclock::win32
