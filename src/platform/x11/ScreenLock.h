#pragma once

// Only translation units under platform/x11 include this: it brings in Xlib.

extern "C" {
#include <X11/Xlib.h>
}

namespace postclock::x11 {

// Whether keys injected now could reach something else than the focused window: another
// client holds the keyboard (every screen locker does, as does an open menu), or the
// MIT-SCREEN-SAVER extension says the saver is on.
//
// The grab is tested by taking it: a grab that another client holds is refused. Taken on the
// window that has the focus, it sends no focus events to that window; taken with the keyboard
// frozen, what the user types in the instant it is held waits in the server and goes to the
// focused window once it is let go. Nothing the user types is lost or goes elsewhere.
bool KeyboardTaken(Display* display);

}  // namespace postclock::x11
