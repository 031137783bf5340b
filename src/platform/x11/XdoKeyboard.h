#pragma once

#include <optional>
#include <vector>

#include "platform/Keyboard.h"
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
  // A keyboard grab test and the MIT-SCREEN-SAVER state, and what the session bus says of the
  // screen saver (see `busSaysLocked`); true when the display cannot be reached.
  bool ScreenLocked() override;
  // The screen saver's state as the desktop's session bus last told it, kept by the front end.
  bool busSaysLocked = false;

  // The focus history's X connection, for a front end to call PollFocus when it turns
  // readable; -1 when there is no display.
  int FocusDescriptor() { return watch_.Descriptor(); }
  void PollFocus() { watch_.Poll(); }

 private:
  xdo* Context();

  xdo* xdo_ = nullptr;
  bool opened_ = false;
  FocusWatch watch_;
};

}  // namespace postclock::x11
