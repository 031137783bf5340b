#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Controls.h"
#include "platform/TimerPace.h"

namespace postclock::win32 {

// Delivers the ticks of one of the form's timers through SetTimer on `window`, on the beat
// that TickBeat keeps. The window hands each WM_TIMER with `id` to Fire().
class TimerDriver {
 public:
  // `leader` is the pace of the timer that `timer` keeps the beat of, if any.
  TimerDriver(Timer& timer, HWND window, std::uintptr_t id, const platform::TimerPace* leader = nullptr);
  TimerDriver(const TimerDriver&) = delete;
  TimerDriver& operator=(const TimerDriver&) = delete;
  ~TimerDriver();

  std::uintptr_t Id() const { return id_; }
  const Timer& Driven() const { return timer_; }
  const platform::TimerPace& Pace() const { return pace_; }
  // Follows the timer's Enabled and Held flags: switching on starts a full interval, or falls
  // on the leader's beat while it is on.
  void Sync();
  void Fire();

 private:
  void Arm(std::int64_t nowUs);

  Timer& timer_;
  HWND window_;
  std::uintptr_t id_;
  platform::TimerPace pace_;
};

}  // namespace postclock::win32
