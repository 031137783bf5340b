#pragma once

// What the X server tells of a top-level window, shared by the keystroke and focus services.
// Only translation units under platform/x11 include this: it brings in Xlib.

#include <string>

extern "C" {
#include <X11/Xlib.h>
}

#include "platform/Keyboard.h"

namespace postclock::x11 {

// Xlib's default handler ends the process on any protocol error, and a window can vanish
// between two requests; while one of these lives, errors are noted instead.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Whether a request since the trap was set failed.
  bool Failed();

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

// The client window the focus belongs to: the nearest ancestor-or-self that the window manager
// manages (WM_STATE), else the nearest with a WM_CLASS (no window manager), else the window.
Window TopLevel(Display* display, Window focus);

// The top-level window that holds the keyboard focus; None when no window has it.
Window FocusedTopLevel(Display* display);

// The window's title, process and class, as far as it tells them.
platform::FocusInfo Describe(Display* display, Window window);

}  // namespace postclock::x11
