/*
 * Reads in two independent ways whether the session is locked: by trying to grab the keyboard for
 * a probe window, and by asking the screen saver extension. An X error counts as Locked in the
 * first and as Unknown in the second.
 */
#include "platform/x11/ScreenLock.h"

extern "C" {
#include <X11/extensions/scrnsaver.h>
}

#include "platform/x11/WindowFacts.h"

namespace postclock::x11 {

Window LockProbeWindow(Display* display) {
  XSetWindowAttributes attributes{};
  // Keeps the window manager from handling the probe, which is left unmapped here.
  attributes.override_redirect = True;
  return XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                       CWOverrideRedirect, &attributes);
}

platform::LockWord KeyboardWord(Display* display, Window probe) {
  ErrorTrap trap(display);
  const int result = XGrabKeyboard(display, probe, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  // An unmapped window is never granted a grab; a server that did grant it gets it back at once.
  if (result == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  // With no other grab standing, the unmapped probe gets GrabNotViewable, which means Free.
  // Another client's grab reads as Locked whatever it is for, an open menu's included.
  if (trap.Failed() || result == AlreadyGrabbed || result == GrabFrozen) return platform::LockWord::Locked;
  return platform::LockWord::Free;
}

platform::LockWord SaverWord(Display* display) {
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) return platform::LockWord::Unknown;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return platform::LockWord::Unknown;
  ErrorTrap trap(display);
  const bool asked = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
  const bool on = asked && info->state == ScreenSaverOn;
  XFree(info);
  if (trap.Failed() || !asked) return platform::LockWord::Unknown;
  return on ? platform::LockWord::Locked : platform::LockWord::Free;
}

}  // namespace postclock::x11
