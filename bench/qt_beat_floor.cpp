// The second yardstick beside the program's CPU figures: the least a Qt Widgets program pays to
// keep a beat, with a window of the program's size, shown or not, and a precise timer set again
// for each beat on the same steady phase as the program's, doing nothing else. With "timerfd"
// the beat comes instead from a kernel timer that repeats by itself, read through a socket
// notifier, to show what a driver that never sets its timer again would save.
// Usage: postclock_qt_beat_floor BEATS_A_SECOND [shown] [timerfd]
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (!std::getenv("QT_NO_GLIB")) setenv("QT_NO_GLIB", "1", 1);  // as the program runs
  QApplication app(argc, argv);
  const double rate = argc > 1 ? std::atof(argv[1]) : 0;
  if (rate <= 0 || rate > 1000) {
    std::fprintf(stderr, "usage: %s BEATS_A_SECOND [shown] [timerfd]\n", argv[0]);
    return 2;
  }
  QWidget window;
  window.setFixedSize(433, 74);
  bool kernelTimer = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "shown") == 0) window.show();
    if (std::strcmp(argv[i], "timerfd") == 0) kernelTimer = true;
  }
  if (kernelTimer) {
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
      std::perror("timerfd_create");
      return 1;
    }
    const long ns = std::lround(1e9 / rate);
    const timespec period{ns / 1'000'000'000, ns % 1'000'000'000};
    const itimerspec every{period, period};
    if (timerfd_settime(fd, 0, &every, nullptr) != 0) {
      std::perror("timerfd_settime");
      return 1;
    }
    QSocketNotifier beats(fd, QSocketNotifier::Read);
    QObject::connect(&beats, &QSocketNotifier::activated, [fd] {
      std::uint64_t expirations;
      while (read(fd, &expirations, sizeof expirations) > 0) {}
    });
    return app.exec();
  }
  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  auto due = Clock::now() + interval;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  auto arm = [&] {
    const auto wait = std::chrono::duration<double, std::milli>(due - Clock::now()).count();
    timer.start(std::max(0, static_cast<int>(std::ceil(wait))));
  };
  QObject::connect(&timer, &QTimer::timeout, [&] {
    while (due <= Clock::now()) due += interval;
    arm();
  });
  arm();
  return app.exec();
}
