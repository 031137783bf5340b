#include "platform/x11/XdoKeyboard.h"

#include <cstdlib>
#include <string>

#include "platform/x11/ScreenLock.h"
#include "platform/x11/WindowFacts.h"

extern "C" {
#include <xdo.h>
}

namespace postclock::x11 {

namespace {

// Time between the press and release of a typed character, and after it: libxdo may bind a
// spare keycode for the character, and the application has to see the new map first.
constexpr useconds_t kCharDelayUs = 12000;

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
  const Window top = FocusedTopLevel(display);
  if (top == None) return platform::FocusInfo{};
  platform::FocusInfo info = Describe(display, top);
  if (trap.Failed()) return std::nullopt;
  return info;
}

void XdoKeyboard::MarkFocus() { watch_.Mark(); }

std::optional<std::vector<platform::FocusEntry>> XdoKeyboard::TakeFocusHistory() { return watch_.Take(); }

std::optional<std::vector<platform::FocusEntry>> XdoKeyboard::FocusHistory() { return watch_.History(); }

std::optional<std::string> XdoKeyboard::WindowTitle(std::uint64_t window) {
  xdo_t* x = Context();
  if (!x || window == 0) return std::nullopt;
  ErrorTrap trap(x->xdpy);
  const platform::FocusInfo info = Describe(x->xdpy, static_cast<Window>(window));
  if (trap.Failed()) return std::nullopt;
  return info.title;
}

bool XdoKeyboard::ScreenLocked() {
  xdo_t* x = Context();
  if (!x) return true;
  Display* display = x->xdpy;
  if (lockProbe_ == 0) lockProbe_ = LockProbeWindow(display);
  // The buses' word costs nothing; each X source a round trip.
  return platform::AnyLocked({[this] { return desktopSaver; }, [this] { return gnomeSaver; },
                              [this] { return sessionHint; }, [display] { return SaverWord(display); },
                              [this, display] { return KeyboardWord(display, lockProbe_); }});
}

}  // namespace postclock::x11
