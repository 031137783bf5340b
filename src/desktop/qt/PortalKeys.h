#pragma once

#include <cstdlib>
#include <string>

#include "desktop/qt/PortalRemoteDesktop.h"
#include "platform/portal/PortalKeyboard.h"
#include "platform/portal/TokenFile.h"

namespace postclock::qt {

// Keys through the desktop portal on GNOME and KDE, with the focus from `focus`: the calls on
// the session bus, the session's life, and its restore token in the user's state folder.
class PortalKeys {
  // Before the keyboard, which holds the session.
  PortalRemoteDesktop calls_;
  portal::TokenFile tokens_;
  portal::RemoteDesktop session_;

 public:
  PortalKeys(platform::FocusSource& focus, platform::Diagnostics& diagnostics)
      : tokens_(TokenPath()), session_(calls_, tokens_, diagnostics), keyboard(session_, focus) {
    calls_.session = &session_;
  }
  PortalKeys(const PortalKeys&) = delete;
  PortalKeys& operator=(const PortalKeys&) = delete;

  // Whether the session bus's portal offers remote desktop at all.
  static bool Offered() { return PortalRemoteDesktop::Offered(); }

  portal::PortalKeyboard keyboard;

 private:
  static std::string TokenPath() {
    const std::string folder = portal::StateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    return folder.empty() ? folder : folder + "/portal-restore-token";
  }
};

}  // namespace postclock::qt
