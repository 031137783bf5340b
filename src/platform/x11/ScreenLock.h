#pragma once

// Only translation units under platform/x11 include this: it brings in Xlib.

extern "C" {
#include <X11/Xlib.h>
}

#include "platform/LockWord.h"

namespace postclock::x11 {

// An InputOnly window of this connection's own that is never mapped, for KeyboardWord.
Window LockProbeWindow(Display* display);

// Whether another client holds the keyboard, as every screen locker does (and an open menu),
// told without taking it: a keyboard grab is asked for on `probe`, a window from
// LockProbeWindow. The X server refuses a grab another client holds (AlreadyGrabbed) before it
// looks at the window, and otherwise refuses it as the window cannot be seen: no grab is ever
// taken, no window gets a focus event, nothing the user types is held. Locked when the server
// cannot be asked.
platform::LockWord KeyboardWord(Display* display, Window probe);

// The MIT-SCREEN-SAVER extension's state: Locked while the saver is on; Unknown without it.
platform::LockWord SaverWord(Display* display);

}  // namespace postclock::x11
