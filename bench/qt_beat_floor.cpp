// The second yardstick beside the program's CPU figures: the least a Qt Widgets program pays to
// keep a beat, with a window of the program's size, shown or not, and a precise timer set again
// for each beat on the same steady phase as the program's, doing nothing else.
// Usage: postclock_qt_beat_floor BEATS_A_SECOND [shown]
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (!std::getenv("QT_NO_GLIB")) setenv("QT_NO_GLIB", "1", 1);  // as the program runs
  QApplication app(argc, argv);
  const double rate = argc > 1 ? std::atof(argv[1]) : 0;
  if (rate <= 0 || rate > 1000) {
    std::fprintf(stderr, "usage: %s BEATS_A_SECOND [shown]\n", argv[0]);
    return 2;
  }
  QWidget window;
  window.setFixedSize(433, 74);
  if (argc > 2 && std::strcmp(argv[2], "shown") == 0) window.show();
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
