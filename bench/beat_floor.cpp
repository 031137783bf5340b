// The yardstick beside the program's CPU figures: a bare Xlib program that keeps a beat and
// does on each beat only what a step of the light needs, so the cost of the wake-ups themselves
// (the program's and the X server's) is measured in the same run as the program.
// Usage: postclock_beat_floor BEATS_A_SECOND [fill]
// With "fill" it maps a window of the program's size and on each beat paints the strip the
// light leaves with the bar's colour and the light at its new place, as two core X fills, then
// flushes; without, it only wakes. Runs until it is ended.
#include <X11/Xlib.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const double rate = argc > 1 ? std::atof(argv[1]) : 0;
  const bool fill = argc > 2 && std::strcmp(argv[2], "fill") == 0;
  if (rate <= 0 || rate > 1000) {
    std::fprintf(stderr, "usage: %s BEATS_A_SECOND [fill]\n", argv[0]);
    return 2;
  }
  Display* dpy = nullptr;
  Window window = 0;
  GC gc = nullptr;
  if (fill) {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
      std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
      return 1;
    }
    const int screen = DefaultScreen(dpy);
    window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 433, 74, 0, 0, BlackPixel(dpy, screen));
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    for (XEvent e;;) {
      XNextEvent(dpy, &e);
      if (e.type == MapNotify) break;
    }
    gc = XCreateGC(dpy, window, 0, nullptr);
  }
  // The light: 25 by 25 pixels on a bar 345 pixels wide, 2 pixels a step.
  int left = 8, step = 2;
  const long intervalNs = static_cast<long>(1e9 / rate);
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += intervalNs;
    while (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {}
    if (!fill) continue;
    const int was = left;
    left += step;
    if (left > 8 + 345 - 25 || left < 8) {
      step = -step;
      left += 2 * step;
    }
    XSetForeground(dpy, gc, 0x000080);
    XFillRectangle(dpy, window, gc, was < left ? was : left, 8, 27, 25);
    XSetForeground(dpy, gc, 0xff0000);
    XFillRectangle(dpy, window, gc, left, 8, 25, 25);
    XFlush(dpy);
  }
}
