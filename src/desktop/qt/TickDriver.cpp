#include "desktop/qt/TickDriver.h"

#include <chrono>

namespace postclock::qt {

namespace {

std::int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TickDriver::TickDriver() {
  // Qt's coarse timers may fire 5% early or late; the beat needs whole milliseconds.
  qtimer_.setTimerType(Qt::PreciseTimer);
  qtimer_.setSingleShot(true);
  QObject::connect(&qtimer_, &QTimer::timeout, [this] { Fire(); });
}

void TickDriver::Drive(Timer& timer) {
  const platform::TimerPace* leader = nullptr;
  for (const auto& d : driven_)
    if (&d->timer == timer.KeepsBeatOf()) leader = &d->pace;
  Driven& d = *driven_.emplace_back(std::make_unique<Driven>(timer, leader));
  timer.SetObserver([this, &d] { Sync(d); });
  Sync(d);
}

void TickDriver::Sync(Driven& driven) {
  const std::int64_t now = MonotonicUs();
  const auto change = driven.pace.Follow(now);
  // A tick that switches timers off or on is followed when the ticks of its instant are done.
  if (!firing_) Arm(now);
  driven.timer.CatchUp(change.missed);
}

void TickDriver::Arm(std::int64_t nowUs) {
  const Driven* next = nullptr;
  for (const auto& d : driven_)
    if (d->timer.Running() && (!next || d->pace.beat().DueUs() < next->pace.beat().DueUs())) next = d.get();
  if (!next) {
    qtimer_.stop();
    return;
  }
  qtimer_.start(static_cast<int>(next->pace.beat().WaitMs(nowUs)));
}

void TickDriver::Fire() {
  const std::int64_t now = MonotonicUs();
  firing_ = true;
  // Each timer due by now ticks once, the earliest first; its next beat is after now.
  for (;;) {
    Driven* next = nullptr;
    for (auto& d : driven_)
      if (d->timer.Running() && d->pace.beat().DueUs() <= now &&
          (!next || d->pace.beat().DueUs() < next->pace.beat().DueUs()))
        next = d.get();
    if (!next) break;
    next->pace.beat().Advance(now);
    next->timer.Tick();
  }
  firing_ = false;
  Arm(MonotonicUs());
}

}  // namespace postclock::qt
