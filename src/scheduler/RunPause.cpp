#include "app/Form1.h"
#include "scheduler/Sweep.h"

namespace postclock {

void Form1::Command2_Click() {
  // A start while running changes nothing: what is waiting to go out stays waiting, and a
  // second already compared is not compared again.
  const bool starting = !Kitt.Enabled();
  Label2.SetVisible(true);
  Label1.SetBackColour(kBlack);
  Scan.Begin(desktop.clock.NowMs() / 1000);
  Timer1.SetEnabled(true);
  Kitt.SetEnabled(true);
  if (starting) {
    // A suspended computer misses every post due while it sleeps.
    desktop.sleepGuard.Hold();
    CheckSchedule();
  }
}

void Form1::Command3_Click() {
  const bool wasRunning = Kitt.Enabled();
  Label1.SetBackColour(kDarkRed);
  Label2.SetVisible(false);
  Timer1.SetEnabled(false);
  Kitt.SetEnabled(false);
  Scan.Halt(desktop.clock.NowMs() / 1000);
  if (wasRunning) desktop.sleepGuard.Release();
}

void Form1::Kitt_Timer() {
  const scheduler::Sweep s = scheduler::SweepStep({Label2.Left(), SweepDirection});
  SweepDirection = s.direction;
  Label2.SetLeft(s.left);
}

// The steps the light missed while nobody could see it, in one move.
void Form1::Kitt_CatchUp(std::int64_t beats) {
  const scheduler::Sweep s = scheduler::SweepAfter({Label2.Left(), SweepDirection}, beats);
  SweepDirection = s.direction;
  Label2.SetLeft(s.left);
}

// Whether the window can be seen (shown, not minimised, not wholly covered) as the desktop
// tells it. Only the light cares: hidden, its timer is held and wakes nobody; the scanner and
// the clock run on.
void Form1::Form_Seen(bool seen) { Kitt.SetHeld(!seen); }

}  // namespace postclock
