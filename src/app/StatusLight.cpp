/*
 * Sweeps a label to and fro: a timer tick takes one step, a catch-up takes many at once, and both
 * work from the label's left edge and SweepDirection.
 */
#include "app/StatusLight.h"

#include "app/Sweep.h"

namespace postclock {

StatusLight::StatusLight(Label& label) : label_(label) {
  LightTimer.onTick = [this] { OnTick(); };
  LightTimer.onCatchUp = [this](std::int64_t beats) { OnCatchUp(beats); };
}

void StatusLight::Start() {
  label_.SetVisible(true);
  LightTimer.SetEnabled(true);
}

// Place and direction are not reset, so the next Start carries on from here.
void StatusLight::Stop() {
  label_.SetVisible(false);
  LightTimer.SetEnabled(false);
}

void StatusLight::OnTick() {
  const Sweep s = SweepStep({label_.Left(), SweepDirection});
  SweepDirection = s.direction;
  label_.SetLeft(s.left);
}

// The steps the light missed while nobody could see it, in one move.
void StatusLight::OnCatchUp(std::int64_t beats) {
  const Sweep s = SweepAfter({label_.Left(), SweepDirection}, beats);
  SweepDirection = s.direction;
  label_.SetLeft(s.left);
}

}  // namespace postclock
