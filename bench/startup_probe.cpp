// Starts a program and tells how long it took to map its first window on the X display named
// by DISPLAY. Usage: postclock_startup_probe PROGRAM [ARG...]
// Prints "PID MILLISECONDS" once a window carrying the child's _NET_WM_PID is mapped (directly,
// or inside a window manager's frame); the program keeps running and the caller ends it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool OwnedBy(Display* dpy, Window w, Atom pidAtom, pid_t pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool owned = false;
  if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    owned = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
  if (data) XFree(data);
  return owned;
}

// Whether `w` or a window below it, a few levels deep, belongs to `pid` and is mapped.
bool HoldsWindowOf(Display* dpy, Window w, Atom pidAtom, pid_t pid, int depth) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable) return false;
  if (OwnedBy(dpy, w, pidAtom, pid)) return true;
  if (depth == 0) return false;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return false;
  bool found = false;
  for (unsigned int i = 0; i < n && !found; ++i) found = HoldsWindowOf(dpy, children[i], pidAtom, pid, depth - 1);
  if (children) XFree(children);
  return found;
}

// X errors for windows that vanish while we look at them are expected; ignore them.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror("posix_spawn");
    return 2;
  }
  const int fd = ConnectionNumber(dpy);
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      // A window manager's frame: its client is mapped inside it, reported to the frame.
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root)
        XSelectInput(dpy, ev.xcreatewindow.window, SubstructureNotifyMask);
      if (ev.type != MapNotify) continue;
      if (!HoldsWindowOf(dpy, ev.xmap.window, pidAtom, pid, 3)) continue;
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("%d %.1f\n", static_cast<int>(pid), ms);
      return 0;
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "the program ended before it mapped a window\n");
      return 1;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{0, 100000};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
}
