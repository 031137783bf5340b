#pragma once

#include <optional>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/LockWord.h"
#include "platform/x11/FocusWatch.h"

struct xdo;  // libxdo's context; its headers stay inside XdoKeyboard.cpp

namespace postclock::x11 {

// Keystrokes through XTest (libxdo) to whichever window has the keyboard focus on the X display
// named by DISPLAY: XTest events are the user's own, which browsers accept, where events sent to
// a window are marked synthetic and ignored. Modifier keys the user holds are released for the
// injection and pressed again after it. The display is opened at the first use. The focus
// history comes from a FocusWatch.
class XdoKeyboard final : public platform::Keyboard {
 public:
  XdoKeyboard() = default;
  ~XdoKeyboard() override;
  XdoKeyboard(const XdoKeyboard&) = delete;
  XdoKeyboard& operator=(const XdoKeyboard&) = delete;

  // False, with nothing sent, when the display is not there or a key name is no keysym.
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  // The top-level window that holds the focus, with its title; window 0 when no window has the
  // focus; nullopt when the display cannot be reached or the window went away meanwhile.
  std::optional<platform::FocusInfo> Focused() override;
  void MarkFocus() override;
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override;
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override;
  std::optional<std::string> WindowTitle(std::uint64_t window) override;
  // What the lockers said on the buses, then the MIT-SCREEN-SAVER state, then whether another
  // client holds the keyboard (see KeyboardWord: nothing is sent to any window); true when the
  // display cannot be reached.
  bool ScreenLocked() override;
  // The lockers' word as the buses last told it, kept by the front end: the desktop's screen
  // saver (org.freedesktop and org.gnome) and logind's LockedHint for this session.
  platform::LockWord desktopSaver = platform::LockWord::Unknown;
  platform::LockWord gnomeSaver = platform::LockWord::Unknown;
  platform::LockWord sessionHint = platform::LockWord::Unknown;
  // Whether any of them says locked.
  bool BusSaysLocked() const {
    using platform::LockWord;
    return desktopSaver == LockWord::Locked || gnomeSaver == LockWord::Locked || sessionHint == LockWord::Locked;
  }

  // The focus history's X connection, for a front end to call PollFocus when it turns
  // readable; -1 when there is no display.
  int FocusDescriptor() { return watch_.Descriptor(); }
  void PollFocus() { watch_.Poll(); }

 private:
  xdo* Context();

  xdo* xdo_ = nullptr;
  bool opened_ = false;
  unsigned long lockProbe_ = 0;
  FocusWatch watch_;
};

}  // namespace postclock::x11
