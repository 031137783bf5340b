#pragma once

#include <cstdint>

#include "platform/Controls.h"

namespace postclock {

// The light that sweeps along the status bar while the scheduler runs.
class StatusLight {
 public:
  explicit StatusLight(Label& label);
  StatusLight(const StatusLight&) = delete;
  StatusLight& operator=(const StatusLight&) = delete;

  Timer LightTimer{"LightTimer", 1, false};
  // The way the light moves (app/Sweep.h).
  std::int16_t SweepDirection = 0;

  void Start();
  void Stop();
  // Whether the window can be seen (shown, not minimised, not wholly covered) as the desktop
  // tells it: hidden, the light's timer is held and wakes nobody.
  void SetSeen(bool seen) { LightTimer.SetHeld(!seen); }

 private:
  void OnTick();
  void OnCatchUp(std::int64_t beats);

  Label& label_;
};

}  // namespace postclock
