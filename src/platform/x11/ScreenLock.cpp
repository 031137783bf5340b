#include "platform/x11/ScreenLock.h"

extern "C" {
#include <X11/extensions/scrnsaver.h>
}

#include "platform/x11/WindowFacts.h"

namespace postclock::x11 {

namespace {

bool SaverOn(Display* display) {
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return false;
  const bool on = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

int TryGrab(Display* display, Window window) {
  return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeSync, CurrentTime);
}

}  // namespace

bool KeyboardTaken(Display* display) {
  ErrorTrap trap(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const Window root = DefaultRootWindow(display);
  int result = TryGrab(display, focus == None || focus == PointerRoot ? root : focus);
  if (result == GrabNotViewable) result = TryGrab(display, root);
  if (result == GrabSuccess) {
    XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
  }
  if (trap.Failed()) return true;  // what cannot be told is no place for keys
  return result == AlreadyGrabbed || result == GrabFrozen || SaverOn(display);
}

}  // namespace postclock::x11
