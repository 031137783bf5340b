#include "platform/qt/TickDriver.h"

#include <algorithm>
#include <chrono>

namespace postclock::qt {

namespace {

std::int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TickDriver::TickDriver(Timer& timer)
    : timer_(timer), periodUs_(std::max<std::int64_t>(std::int64_t{timer.IntervalMs()} * 1000, kMinPeriodUs)) {
  // Qt's coarse timers may fire 5% early or late; the beat needs whole milliseconds.
  qtimer_.setTimerType(Qt::PreciseTimer);
  qtimer_.setSingleShot(true);
  QObject::connect(&qtimer_, &QTimer::timeout, [this] { Fire(); });
  timer_.SetObserver([this] { Sync(); });
  Sync();
}

void TickDriver::Sync() {
  if (!timer_.Enabled()) {
    qtimer_.stop();
    return;
  }
  const std::int64_t now = MonotonicUs();
  dueUs_ = now + periodUs_;
  Arm(now);
}

void TickDriver::Arm(std::int64_t nowUs) {
  // Rounded up: a tick never comes before its time.
  const std::int64_t waitMs = std::max<std::int64_t>(0, (dueUs_ - nowUs + 999) / 1000);
  qtimer_.start(static_cast<int>(waitMs));
}

void TickDriver::Fire() {
  if (!timer_.Enabled()) return;
  const std::int64_t now = MonotonicUs();
  // The next tick falls on the beat after now; missed beats are not made up.
  dueUs_ += periodUs_;
  if (dueUs_ <= now) dueUs_ += ((now - dueUs_) / periodUs_ + 1) * periodUs_;
  // Armed before the tick runs, so that a tick that switches its timer off or on again wins.
  Arm(now);
  timer_.Tick();
}

}  // namespace postclock::qt
