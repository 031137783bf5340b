/*
 * Sends keys and follows the focus over one Wayland connection. The constructor binds the globals,
 * creates the virtual keyboard and uploads the keymap; after that the listeners run inside Poll,
 * find the instance through their data pointer and feed focus_. Send and the focus queries call
 * Poll first, so they work from the events that had arrived by then. Send maps actions to codes
 * through keymap_, and Key keeps xkbState_ in step to report modifiers.
 */
#include "platform/wayland/WlrKeyboard.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace postclock::wayland {

namespace {

// A fresh virtual keyboard's first key can be lost while the compositor takes it in: the
// keyboard is made at start and kept, and takes no key this soon after its keymap.
constexpr std::int64_t kKeymapSettleMs = 400;
// The highest version whose events kHandle covers; its last slot, parent, came with version 3.
// Global binds the lower of this and the offered version, since asking for more than is offered is
// a protocol error.
constexpr std::uint32_t kToplevelVersion = 3;

std::int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

WlrKeyboard* Self(void* data) { return static_cast<WlrKeyboard*>(data); }

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  Self(data)->Global(registry, name, interface, version);
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry{OnGlobal, OnGlobalRemove};

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title) {
  Self(data)->Focus().Title(Self(data)->IdOf(h), title ? title : "");
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId) {
  Self(data)->Focus().AppId(Self(data)->IdOf(h), appId ? appId : "");
}
void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnState(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* states) {
  // Each state event carries the full list, so a list without the activated entry means the
  // toplevel is not activated, and false has to be passed on.
  bool activated = false;
  const auto* begin = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
    if (begin[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) activated = true;
  Self(data)->Focus().Activated(Self(data)->IdOf(h), activated);
}
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1* h) { Self(data)->Focus().Done(Self(data)->IdOf(h)); }
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1* h) { Self(data)->ToplevelGone(h); }
void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
// The slots follow the protocol's event order. OnOutput fills both the entering and the leaving
// slot, as libwayland aborts on an event whose handler is null.
const zwlr_foreign_toplevel_handle_v1_listener kHandle{OnTitle, OnAppId, OnOutput, OnOutput,
                                                       OnState, OnDone,  OnClosed, OnParent};

void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* h) {
  Self(data)->Toplevel(h);
}
void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) { Self(data)->ToplevelsFinished(); }
const zwlr_foreign_toplevel_manager_v1_listener kManager{OnToplevel, OnFinished};

}  // namespace

WlrKeyboard::WlrKeyboard() : keymap_(NotationKeysyms()) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    missing_ = "no Wayland compositor answers";
    return;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistry, this);
  // Before the event loop runs: the globals, then the toplevels there now.
  wl_display_roundtrip(display_);
  if (!seat_)
    missing_ = "the compositor offers no seat";
  else if (!keyboards_)
    missing_ = "the compositor offers no virtual keyboard (zwp_virtual_keyboard_v1)";
  else if (!toplevels_)
    missing_ = "the compositor lists no toplevels (zwlr_foreign_toplevel_management_v1)";
  if (!missing_.empty()) return;
  zwlr_foreign_toplevel_manager_v1_add_listener(toplevels_, &kManager, this);
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards_, seat_);
  UploadKeymap();
  wl_display_roundtrip(display_);
  // A refusal arrives as a protocol error, which ends the connection; the roundtrip above waits
  // for it so that Alive can tell.
  if (!Alive()) missing_ = "the compositor refused the virtual keyboard";
}

WlrKeyboard::~WlrKeyboard() {
  if (xkbState_) xkb_state_unref(xkbState_);
  if (xkbKeymap_) xkb_keymap_unref(xkbKeymap_);
  if (xkb_) xkb_context_unref(xkb_);
  if (!display_) return;
  for (auto& [handle, id] : handles_) zwlr_foreign_toplevel_handle_v1_destroy(handle);
  if (toplevels_) zwlr_foreign_toplevel_manager_v1_stop(toplevels_);
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  // wl_display_disconnect does not send what is still queued, so the requests above need this
  // flush.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WlrKeyboard::Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  const std::string_view what(interface);
  if (what == wl_seat_interface.name && !seat_) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (what == zwp_virtual_keyboard_manager_v1_interface.name && !keyboards_) {
    keyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (what == zwlr_foreign_toplevel_manager_v1_interface.name && !toplevels_) {
    toplevels_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kToplevelVersion)));
  }
}

void WlrKeyboard::Toplevel(zwlr_foreign_toplevel_handle_v1* handle) {
  // Ids start at 1 and are not reused, so 0 can mean no window and an id kept by a caller cannot
  // come to name a later toplevel.
  const std::uint64_t id = nextId_++;
  handles_.emplace_back(handle, id);
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandle, this);
  focus_.Added(id);
}

std::uint64_t WlrKeyboard::IdOf(zwlr_foreign_toplevel_handle_v1* handle) const {
  for (const auto& [h, id] : handles_)
    if (h == handle) return id;
  return 0;
}

void WlrKeyboard::ToplevelGone(zwlr_foreign_toplevel_handle_v1* handle) {
  // The id has to be looked up while the handle is still in handles_. Dropping the entry then
  // keeps the destructor from destroying the handle a second time.
  focus_.Closed(IdOf(handle));
  std::erase_if(handles_, [handle](const auto& h) { return h.first == handle; });
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void WlrKeyboard::ToplevelsFinished() {
  focus_.Lost();
  zwlr_foreign_toplevel_manager_v1_destroy(toplevels_);
  // Null keeps the destructor from calling stop on the destroyed manager. Send does not need the
  // list and goes on working, but ScreenLocked answers true, as a lost list has no active window.
  toplevels_ = nullptr;
}

void WlrKeyboard::UploadKeymap() {
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const std::string& text = keymap_.Text();
  if (xkb_)
    xkbKeymap_ = xkb_keymap_new_from_string(xkb_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // A local copy of the keyboard's state, built from the same text the compositor gets; without it
  // Key sends keys and no modifiers.
  if (xkbKeymap_) xkbState_ = xkb_state_new(xkbKeymap_);
  // The compositor maps the file; a memory file needs no name in the file system.
  const int fd = memfd_create("postclock-keymap", MFD_CLOEXEC);
  if (fd < 0) return;
  const std::size_t size = text.size() + 1;
  if (write(fd, text.c_str(), size) == static_cast<ssize_t>(size))
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
  // libwayland duplicates the descriptor when the request is queued, so ours can be closed before
  // the flush.
  close(fd);
  wl_display_flush(display_);
  keymapAtMs_ = NowMs();
}

bool WlrKeyboard::Alive() { return display_ && wl_display_get_error(display_) == 0; }

int WlrKeyboard::Descriptor() const { return display_ && Usable() ? wl_display_get_fd(display_) : -1; }

// Preparing a read succeeds only with the queue empty, so queued events are dispatched until it
// does. Each successful prepare must then be ended by a read or a cancel, and the zero timeout
// picks one without blocking. What was read reaches the listeners in the last dispatch.
void WlrKeyboard::Poll() {
  if (!Alive()) {
    if (!focus_.IsLost()) focus_.Lost();
    return;
  }
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  wl_display_flush(display_);
  pollfd p{wl_display_get_fd(display_), POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
  if (!Alive()) focus_.Lost();
}

// Takes an evdev code and adds 8 for the XKB state: space is code 1 here and keycode 9 there.
// Pressing a plain character changes no modifier and sends the key alone; Shift_L changes the
// depressed set, so a modifiers request follows its key.
void WlrKeyboard::Key(std::uint32_t code, bool down) {
  zwp_virtual_keyboard_v1_key(keyboard_, static_cast<std::uint32_t>(NowMs()), code,
                              down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  if (!xkbState_) return;
  // The modifiers the keys hold, as the compositor would work them out from the keymap.
  const auto changed = xkb_state_update_key(xkbState_, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  if (changed == 0) return;
  zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(xkbState_, XKB_STATE_MODS_DEPRESSED),
                                    xkb_state_serialize_mods(xkbState_, XKB_STATE_MODS_LATCHED),
                                    xkb_state_serialize_mods(xkbState_, XKB_STATE_MODS_LOCKED),
                                    xkb_state_serialize_layout(xkbState_, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool WlrKeyboard::Send(const std::vector<platform::KeyAction>& actions) {
  Poll();
  // The settling time is not slept through: 250 ms after the upload this gives false at once.
  if (!Alive() || !keyboard_ || NowMs() - keymapAtMs_ < kKeymapSettleMs) return false;
  // All codes are found before the first key goes out, since stopping halfway could leave a
  // modifier held down.
  std::vector<std::uint32_t> codes;
  for (const auto& a : actions) {
    const auto keysym = KeysymOf(a);
    const auto code = keysym ? keymap_.KeyOf(*keysym) : std::nullopt;
    if (!code) return false;
    codes.push_back(*code);
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    switch (actions[i].kind) {
      case platform::KeyAction::Kind::Down:
        Key(codes[i], true);
        break;
      case platform::KeyAction::Kind::Up:
        Key(codes[i], false);
        break;
      case platform::KeyAction::Kind::Char:
        Key(codes[i], true);
        Key(codes[i], false);
        break;
    }
  }
  // True means the bytes went to the socket with no error known, not that a window took the keys.
  return wl_display_flush(display_) >= 0 && Alive();
}

std::optional<platform::FocusInfo> WlrKeyboard::Focused() {
  Poll();
  return focus_.Focused();
}

void WlrKeyboard::MarkFocus() {
  // Reads the waiting events first, so that a change from before the mark is not recorded as one
  // after it.
  Poll();
  focus_.Mark();
}

std::optional<std::vector<platform::FocusEntry>> WlrKeyboard::TakeFocusHistory() {
  Poll();
  return focus_.Take();
}

std::optional<std::vector<platform::FocusEntry>> WlrKeyboard::FocusHistory() {
  Poll();
  return focus_.History();
}

std::optional<std::string> WlrKeyboard::WindowTitle(std::uint64_t window) {
  Poll();
  return focus_.WindowTitle(window);
}

bool WlrKeyboard::ScreenLocked() {
  Poll();
  // Leans towards locked: a dead connection or a lost toplevel list also gives true. busSaysLocked
  // is only read here; its value comes from whoever holds the instance.
  return busSaysLocked || !Alive() || !focus_.SomeWindowActive();
}

}  // namespace postclock::wayland
