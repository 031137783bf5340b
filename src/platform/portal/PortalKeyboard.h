#pragma once

#include "platform/Keyboard.h"
#include "platform/LockWord.h"
#include "platform/portal/RemoteDesktop.h"

namespace postclock::portal {

// Keys through the desktop portal's remote desktop (GNOME, KDE), by keysym; what has the focus
// comes from another source, as the portal tells nothing of it.
class PortalKeyboard final : public platform::Keyboard {
 public:
  PortalKeyboard(RemoteDesktop& session, platform::FocusSource& focus) : session_(session), focus_(focus) {}

  // False, with nothing sent, while no session is granted or when an action names no keysym.
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  // The lockers' word on the buses; where none tells, the focus: no window with it counts as
  // locked, as does a focus that cannot be told.
  bool ScreenLocked() override;
  void Started() override { focus_.Started(); }
  void AskForKeys() override { session_.Ask(); }
  std::string_view WhyNoKeys() override { return session_.WhyNot(); }

  std::optional<platform::FocusInfo> Focused() override { return focus_.Focused(); }
  void MarkFocus() override { focus_.MarkFocus(); }
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override { return focus_.TakeFocusHistory(); }
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override { return focus_.FocusHistory(); }
  std::optional<std::string> WindowTitle(std::uint64_t window) override { return focus_.WindowTitle(window); }

  platform::LockWord desktopSaver = platform::LockWord::Unknown;
  platform::LockWord gnomeSaver = platform::LockWord::Unknown;
  platform::LockWord sessionHint = platform::LockWord::Unknown;

 private:
  RemoteDesktop& session_;
  platform::FocusSource& focus_;
};

}  // namespace postclock::portal
