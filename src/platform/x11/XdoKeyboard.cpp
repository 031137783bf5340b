#include "platform/x11/XdoKeyboard.h"

#include <cstdlib>
#include <string>

extern "C" {
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xdo.h>
}

namespace postclock::x11 {

namespace {

// Time between the press and release of a typed character, and after it: libxdo may bind a
// spare keycode for the character, and the application has to see the new map first.
constexpr useconds_t kCharDelayUs = 12000;

bool g_xError = false;

int NoteError(Display*, XErrorEvent*) {
  g_xError = true;
  return 0;
}

// Xlib's default handler ends the process on any protocol error, and a window can vanish
// between two requests; while one of these lives, errors are noted instead.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    g_xError = false;
    previous_ = XSetErrorHandler(NoteError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed() {
    XSync(display_, False);
    return g_xError;
  }

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return status == Success && type != None;
}

// The client window the focus belongs to: the nearest ancestor-or-self that the window manager
// manages (WM_STATE), else the nearest with a WM_CLASS (no window manager), else the window.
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
    if (parent == root) break;
    w = parent;
  }
  return withClass != None ? withClass : focus;
}

std::string Title(Display* display, Window window) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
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
    if (Xutf8TextPropertyToTextList(display, &property, &list, &n) >= Success && list) {
      if (n > 0 && list[0]) title = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  return title;
}

}  // namespace

XdoKeyboard::~XdoKeyboard() {
  if (xdo_) xdo_free(xdo_);
}

xdo* XdoKeyboard::Context() {
  if (!opened_) {
    opened_ = true;
    if (std::getenv("DISPLAY")) xdo_ = xdo_new(nullptr);
  }
  return xdo_;
}

bool XdoKeyboard::Send(const std::vector<platform::KeyAction>& actions) {
  xdo_t* x = Context();
  if (!x) return false;
  // A name that is no keysym would leave its key unsent and maybe a modifier held: send none.
  for (const auto& a : actions)
    if (a.kind != platform::KeyAction::Kind::Char && XStringToKeysym(a.name.c_str()) == NoSymbol) return false;
  if (actions.empty()) return true;

  ErrorTrap trap(x->xdpy);
  charcodemap_t* held = nullptr;
  int heldCount = 0;
  xdo_get_active_modifiers(x, &held, &heldCount);
  if (heldCount > 0) xdo_clear_active_modifiers(x, CURRENTWINDOW, held, heldCount);

  bool ok = true;
  for (const auto& a : actions) {
    int result = XDO_SUCCESS;
    switch (a.kind) {
      case platform::KeyAction::Kind::Down:
        result = xdo_send_keysequence_window_down(x, CURRENTWINDOW, a.name.c_str(), 0);
        break;
      case platform::KeyAction::Kind::Up:
        result = xdo_send_keysequence_window_up(x, CURRENTWINDOW, a.name.c_str(), 0);
        break;
      case platform::KeyAction::Kind::Char:
        result = xdo_enter_text_window(x, CURRENTWINDOW, a.name.c_str(), kCharDelayUs);
        break;
    }
    // The rest still goes out, so that every key pressed is released.
    if (result != XDO_SUCCESS) ok = false;
  }

  if (heldCount > 0) xdo_set_active_modifiers(x, CURRENTWINDOW, held, heldCount);
  std::free(held);
  XFlush(x->xdpy);
  return ok && !trap.Failed();
}

std::optional<platform::FocusInfo> XdoKeyboard::Focused() {
  xdo_t* x = Context();
  if (!x) return std::nullopt;
  Display* display = x->xdpy;
  ErrorTrap trap(display);
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return platform::FocusInfo{};
  const Window top = TopLevel(display, focus);
  std::string title = Title(display, top);
  if (trap.Failed()) return std::nullopt;
  return platform::FocusInfo{top, std::move(title)};
}

}  // namespace postclock::x11
