#include "app/Form1.h"

namespace postclock {

namespace {

constexpr Twips kSweepStep = 30;
constexpr Twips kTurnRight = 4920;  // the light turns left once past this
constexpr Twips kTurnLeft = 120;    // and right again once past this

}  // namespace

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

// The tests are strict, so the light turns one step past each threshold. Its position is read
// afresh for every test and move.
void Form1::Kitt_Timer() {
  if (Label2.Left() > kTurnRight) SweepDirection = 1;
  if (Label2.Left() < kTurnLeft) SweepDirection = 0;
  if (SweepDirection == 0) Label2.SetLeft(Label2.Left() + kSweepStep);
  if (SweepDirection == 1) Label2.SetLeft(Label2.Left() - kSweepStep);
}

}  // namespace postclock
