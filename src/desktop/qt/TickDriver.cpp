#include "desktop/qt/TickDriver.h"

#include <chrono>

namespace postclock::qt {

namespace {

std::int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TickDriver::TickDriver(Timer& timer) : timer_(timer), pace_(timer) {
  // Qt's coarse timers may fire 5% early or late; the beat needs whole milliseconds.
  qtimer_.setTimerType(Qt::PreciseTimer);
  qtimer_.setSingleShot(true);
  QObject::connect(&qtimer_, &QTimer::timeout, [this] { Fire(); });
  timer_.SetObserver([this] { Sync(); });
  Sync();
}

void TickDriver::Sync() {
  const std::int64_t now = MonotonicUs();
  const auto change = pace_.Follow(now);
  if (!change.wake) {
    qtimer_.stop();
    return;
  }
  Arm(now);
  timer_.CatchUp(change.missed);
}

void TickDriver::Arm(std::int64_t nowUs) { qtimer_.start(static_cast<int>(pace_.beat().WaitMs(nowUs))); }

void TickDriver::Fire() {
  if (!timer_.Running()) return;
  const std::int64_t now = MonotonicUs();
  pace_.beat().Advance(now);
  // Armed before the tick runs, so that a tick that switches its timer off or on again wins.
  Arm(now);
  timer_.Tick();
}

}  // namespace postclock::qt
