/*
 * Asks the X server which window the keyboard focus belongs to and what that window tells of
 * itself. FocusedTopLevel hands the focus window to TopLevel, which climbs the window tree to the
 * one that carries the client's properties; Describe then reads those. A window can vanish at any
 * step, so a caller keeps an ErrorTrap alive across the calls and asks Failed before it uses the
 * result. The trap and its handler meet in one process-wide flag.
 */
#include "platform/x11/WindowFacts.h"

extern "C" {
#include <X11/Xatom.h>
#include <X11/Xutil.h>
}

namespace postclock::x11 {

namespace {

// Global because an Xlib error handler is a plain function with no argument for the caller's own
// data.
bool g_xError = false;

int NoteError(Display*, XErrorEvent*) {
  g_xError = true;
  return 0;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of 0 fetches no contents: the type in the reply is enough, None meaning that the
  // window has no such property.
  const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                        &after, &data);
  if (data) XFree(data);
  return status == Success && type != None;
}

std::string Title(Display* display, Window window) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 * 4 = 16384 bytes of title are read.
  if (XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (type == utf8 && format == 8) return title;
  }

  std::string title;
  XTextProperty property{};
  if (XGetWMName(display, window, &property) && property.value) {
    char** list = nullptr;
    int n = 0;
    // A positive result counts characters that could not be converted, and the list is usable all
    // the same; errors are negative.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &n) >= Success && list) {
      if (n > 0 && list[0]) title = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  return title;
}

// _NET_WM_PID; 0 when the window does not set it.
std::int64_t Pid(Display* display, Window window) {
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::int64_t pid = 0;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    // Format-32 data comes as longs, whatever their size.
    if (type == XA_CARDINAL && format == 32 && count == 1)
      pid = static_cast<std::int64_t>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  // Errors of earlier requests come in here, before the flag is cleared, and so are not counted
  // against this trap.
  XSync(display_, False);
  g_xError = false;
  previous_ = XSetErrorHandler(NoteError);
}

ErrorTrap::~ErrorTrap() {
  // Errors of requests still under way have to arrive while NoteError is installed; after the next
  // line they would go to the previous handler.
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return g_xError;
}

Window TopLevel(Display* display, Window focus) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  Window withClass = None;
  for (Window w = focus; w != None;) {
    if (HasProperty(display, w, wmState)) return w;
    if (withClass == None && HasProperty(display, w, XA_WM_CLASS)) withClass = w;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // The climb ends below the root. With a window manager's frame around it, a client is found by
    // its WM_STATE before the frame is reached.
    if (parent == root) break;
    w = parent;
  }
  return withClass != None ? withClass : focus;
}

Window FocusedTopLevel(Display* display) {
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return None;
  return TopLevel(display, focus);
}

platform::FocusInfo Describe(Display* display, Window window) {
  platform::FocusInfo info;
  info.window = window;
  info.title = Title(display, window);
  info.pid = Pid(display, window);
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint)) {
    if (hint.res_name) info.instance = hint.res_name;
    if (hint.res_class) info.windowClass = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return info;
}

}  // namespace postclock::x11
