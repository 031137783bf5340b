#include "scheduler/Scheduler.h"

namespace postclock::scheduler {

Scheduler::Scheduler(platform::Desktop& desktop, posting::Logs& logs) : desktop_(desktop), logs_(logs) {
  ScanTimer.onTick = [this] { OnScanTick(); };
}

void Scheduler::Start() {
  const bool starting = !running_;
  running_ = true;
  scan.Begin(NowSecond());
  ScanTimer.SetEnabled(true);
  if (starting) {
    // A suspended computer misses every post due while it sleeps.
    desktop_.sleepGuard.Hold();
    CheckSchedule();
  }
}

void Scheduler::Pause() {
  const bool wasRunning = running_;
  running_ = false;
  ScanTimer.SetEnabled(false);
  scan.Halt(NowSecond());
  // A pause is not the post's to excuse: what waited meanwhile is late by it.
  scan.postFrom = ScanState::kNoPost;
  if (wasRunning) desktop_.sleepGuard.Release();
}

void Scheduler::PostDone() {
  if (running_) ScanTimer.SetEnabled(true);
}

void Scheduler::Stop() {
  if (running_) desktop_.sleepGuard.Release();
  running_ = false;
  ScanTimer.SetEnabled(false);
}

}  // namespace postclock::scheduler
