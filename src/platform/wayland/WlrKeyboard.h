#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/wayland/Keymap.h"
#include "platform/wayland/ToplevelFocus.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace postclock::wayland {

// Keys and the focus on a wlroots compositor (sway, labwc, Hyprland, river), on a Wayland
// connection of its own: keys through one virtual keyboard kept for the run, whose keymap
// (every key the key notation presses) is uploaded once; the focus and the titles from the
// compositor's list of toplevels. Events wait in the connection until Poll reads them, which
// never waits; a front end calls it when the descriptor turns readable.
class WlrKeyboard final : public platform::Keyboard {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY and asks for what it offers.
  WlrKeyboard();
  ~WlrKeyboard() override;
  WlrKeyboard(const WlrKeyboard&) = delete;
  WlrKeyboard& operator=(const WlrKeyboard&) = delete;

  // Whether the compositor offers a seat, the virtual keyboard and the toplevel list; else
  // what it lacks, in a few words.
  bool Usable() const { return missing_.empty(); }
  const std::string& Missing() const { return missing_; }
  int Descriptor() const;
  void Poll();

  // False, with nothing sent, when the connection is gone, a key is not in the keymap, or the
  // keyboard is too new to take keys.
  bool Send(const std::vector<platform::KeyAction>& actions) override;
  std::optional<platform::FocusInfo> Focused() override;
  void MarkFocus() override;
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override;
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override;
  std::optional<std::string> WindowTitle(std::uint64_t window) override;
  // No toplevel activated (a locker holds the keyboard, or nothing can take keys), the
  // connection gone, or the session bus's screen saver on.
  bool ScreenLocked() override;
  bool busSaysLocked = false;

  // Wayland's listeners, which reach the instance through their user data.
  void Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void Toplevel(zwlr_foreign_toplevel_handle_v1* handle);
  ToplevelFocus& Focus() { return focus_; }
  std::uint64_t IdOf(zwlr_foreign_toplevel_handle_v1* handle) const;
  void ToplevelGone(zwlr_foreign_toplevel_handle_v1* handle);
  void ToplevelsFinished();

 private:
  bool Alive();
  void UploadKeymap();
  void Key(std::uint32_t code, bool down);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* toplevels_ = nullptr;
  std::vector<std::pair<zwlr_foreign_toplevel_handle_v1*, std::uint64_t>> handles_;
  std::uint64_t nextId_ = 1;
  std::string missing_;

  Keymap keymap_;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* xkbKeymap_ = nullptr;
  xkb_state* xkbState_ = nullptr;
  std::int64_t keymapAtMs_ = 0;

  ToplevelFocus focus_;
};

}  // namespace postclock::wayland
