#include "app/MainWindow.h"
#include "scheduler/Sweep.h"

namespace postclock {

void MainWindow::OnStart() {
  // A start while running changes nothing: what is waiting to go out stays waiting, and a
  // second already compared is not compared again.
  const bool starting = !LightTimer.Enabled();
  LightLabel.SetVisible(true);
  StatusBarLabel.SetBackColour(kBlack);
  Scan.Begin(desktop.clock.NowMs() / 1000);
  ScanTimer.SetEnabled(true);
  LightTimer.SetEnabled(true);
  if (starting) {
    // A suspended computer misses every post due while it sleeps.
    desktop.sleepGuard.Hold();
    CheckSchedule();
  }
}

void MainWindow::OnPause() {
  const bool wasRunning = LightTimer.Enabled();
  StatusBarLabel.SetBackColour(kDarkRed);
  LightLabel.SetVisible(false);
  ScanTimer.SetEnabled(false);
  LightTimer.SetEnabled(false);
  Scan.Halt(desktop.clock.NowMs() / 1000);
  if (wasRunning) desktop.sleepGuard.Release();
}

void MainWindow::OnLightTick() {
  const scheduler::Sweep s = scheduler::SweepStep({LightLabel.Left(), SweepDirection});
  SweepDirection = s.direction;
  LightLabel.SetLeft(s.left);
}

// The steps the light missed while nobody could see it, in one move.
void MainWindow::OnLightCatchUp(std::int64_t beats) {
  const scheduler::Sweep s = scheduler::SweepAfter({LightLabel.Left(), SweepDirection}, beats);
  SweepDirection = s.direction;
  LightLabel.SetLeft(s.left);
}

// Whether the window can be seen (shown, not minimised, not wholly covered) as the desktop
// tells it. Only the light cares: hidden, its timer is held and wakes nobody; the scanner and
// the clock run on.
void MainWindow::OnSeen(bool seen) { LightTimer.SetHeld(!seen); }

}  // namespace postclock
