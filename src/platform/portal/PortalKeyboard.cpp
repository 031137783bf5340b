/*
 * Turns key actions into keysyms for the portal session and judges whether the screen is locked.
 * Send translates the whole batch before the first key goes out, so no part of a refused batch is
 * typed; the lock test combines three words set from outside this class with what the focus source
 * tells.
 */
#include "platform/portal/PortalKeyboard.h"

#include "platform/wayland/Keymap.h"

namespace postclock::portal {

bool PortalKeyboard::Send(const std::vector<platform::KeyAction>& actions) {
  if (session_.state() != RemoteDesktop::State::Granted) return false;
  std::vector<wayland::Keysym> keysyms;
  keysyms.reserve(actions.size());
  for (const auto& action : actions) {
    const auto keysym = wayland::KeysymOf(action);
    if (!keysym) return false;
    keysyms.push_back(*keysym);
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const auto kind = actions[i].kind;
    // An action that is neither Up nor Down passes both tests and becomes a press followed by its
    // release.
    if (kind != platform::KeyAction::Kind::Up) session_.Keysym(keysyms[i], true);
    if (kind != platform::KeyAction::Kind::Down) session_.Keysym(keysyms[i], false);
  }
  return true;
}

bool PortalKeyboard::ScreenLocked() {
  using platform::LockWord;
  return platform::AnyLocked({[this] { return desktopSaver; }, [this] { return gnomeSaver; },
                              [this] { return sessionHint; },
                              [this] {
                                const auto focus = focus_.Focused();
                                if (!focus) return LockWord::Unknown;
                                return focus->window == 0 ? LockWord::Locked : LockWord::Free;
                              }});
}

}  // namespace postclock::portal
