#pragma once

#include <optional>
#include <string>

#include "platform/Keyboard.h"

namespace postclock::win32 {

// Keystrokes through SendInput into the foreground window: virtual keys for named keys and
// keys under a modifier, KEYEVENTF_UNICODE for typed characters. Modifiers the user holds are
// released first, so that they do not change the keys sent.
class Win32Keyboard : public platform::Keyboard {
 public:
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  // The foreground window and its title.
  std::optional<platform::FocusInfo> Focused() override;

  // The program file of the process that owns the foreground window; nullopt when unknown.
  static std::optional<std::string> ForegroundProgram();
  // The program registered to open https addresses; nullopt when none is.
  static std::optional<std::string> HttpsBrowser();
};

}  // namespace postclock::win32
