#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "platform/Keyboard.h"

namespace postclock::win32 {

// The calls the lock check makes of the input desktop: the system's, or a test's stand-ins.
struct InputDesktopCalls {
  HDESK(WINAPI* open)(DWORD, BOOL, ACCESS_MASK) = OpenInputDesktop;
  BOOL(WINAPI* info)(HANDLE, int, PVOID, DWORD, LPDWORD) = GetUserObjectInformationW;
  BOOL(WINAPI* close)(HDESK) = CloseDesktop;
};

// Locked, or another desktop in front (the secure desktop of a lock screen or an elevation
// prompt): the input desktop cannot be opened or is not the user's "Default".
bool InputDesktopLocked(const InputDesktopCalls& calls = {});

// Keystrokes through SendInput into the foreground window: virtual keys for named keys and
// keys under a modifier, KEYEVENTF_UNICODE for typed characters. Modifiers the user holds are
// released first, so that they do not change the keys sent.
class Win32Keyboard : public platform::Keyboard {
 public:
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  Win32Keyboard();
  ~Win32Keyboard() override;
  Win32Keyboard(const Win32Keyboard&) = delete;
  Win32Keyboard& operator=(const Win32Keyboard&) = delete;

  // The foreground window: its title, process, the process's file name as the instance name
  // (lower case, "msedge.exe") and the window's class.
  std::optional<platform::FocusInfo> Focused() override;
  // The history follows the system's foreground and title-change events, which come through
  // the thread's message loop.
  void MarkFocus() override;
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override;
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override;
  std::optional<std::string> WindowTitle(std::uint64_t window) override;
  // Locked, or another desktop in front (the secure desktop of a lock screen or an elevation
  // prompt): the input desktop is not the one this program's keys would go to. SendInput
  // refuses keys there too, and Send says so by the count it returns.
  bool ScreenLocked() override;

  // The program file of the process that owns the foreground window; nullopt when unknown.
  static std::optional<std::string> ForegroundProgram();
  // The program registered to open https addresses; nullopt when none is.
  static std::optional<std::string> HttpsBrowser();

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD thread,
                               DWORD time);
  void Note();

  HWINEVENTHOOK foregroundHook_ = nullptr;
  HWINEVENTHOOK titleHook_ = nullptr;
  bool marked_ = false;
  bool markFailed_ = false;
  std::map<std::uint64_t, std::string> titlesAtMark_;
  std::vector<platform::FocusEntry> history_;
};

}  // namespace postclock::win32
