#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace postclock::platform {

// One step of a keystroke sequence.
struct KeyAction {
  enum class Kind { Down, Up, Char };
  Kind kind;
  // Down/Up: an X keysym name ("Control_L", "Tab", "Return", "w"); Char: one character (UTF-8)
  // typed as that character whatever key the layout has for it.
  std::string name;
  bool operator==(const KeyAction&) const = default;
};

// A top-level window as the desktop describes it.
struct FocusInfo {
  std::uint64_t window = 0;  // 0: no window
  std::string title;
  std::int64_t pid = 0;               // the process the window says it belongs to; 0 when it does not say
  std::string instance, windowClass;  // the two names of its class (X11 WM_CLASS)
  bool operator==(const FocusInfo&) const = default;
};

// One state of the keyboard focus in a history.
struct FocusEntry {
  FocusInfo focus;
  // Whether the window was there when the history began, and whether its title has changed
  // since then (up to this entry).
  bool existedAtMark = false;
  bool retitled = false;
  // Whether the window showed this very title when the history began: a tab of the user's.
  bool titleAtMark = false;
  // The window announced more titles since its last entry than the history holds: one it
  // showed went by unread (the program was held up), and this title followed it.
  bool titleMissed = false;
  bool operator==(const FocusEntry&) const = default;
};

// What the desktop tells of its windows and which one has the keyboard focus.
class FocusSource {
 public:
  virtual ~FocusSource() = default;
  // The window that has the keyboard focus now; nullopt when it cannot be told.
  virtual std::optional<FocusInfo> Focused() = 0;
  // Begins a focus history, dropping any earlier one: the windows there now are noted with
  // their titles, and from now on each change of the focused window, or of its title, is.
  virtual void MarkFocus() = 0;
  // Ends the history begun by MarkFocus and returns it, oldest first: the focus at the mark,
  // then each change, the last being the focus now. Nullopt when there was no mark or the
  // focus could not be told at it.
  virtual std::optional<std::vector<FocusEntry>> TakeFocusHistory() = 0;
  // The history so far, as TakeFocusHistory would return it now, without ending it.
  virtual std::optional<std::vector<FocusEntry>> FocusHistory() = 0;
  // The title of a top-level window now; nullopt when the window is gone or cannot be looked at.
  virtual std::optional<std::string> WindowTitle(std::uint64_t window) = 0;
  // The user started the schedule: a source that needs the user's leave asks for it now.
  virtual void Started() {}
};

// Keystroke injection into the window that has the keyboard focus, and what it knows of the
// focus.
class Keyboard : public FocusSource {
 public:
  // Sends the actions in order to the focused window without waiting for them to be handled.
  virtual bool Send(const std::vector<KeyAction>& actions) = 0;
  // Whether keys sent now could reach something else than the focused window: the screen is
  // locked or its saver is on, or another client holds the keyboard (as a locker does).
  virtual bool ScreenLocked() = 0;
  // The user started the schedule: a keyboard the desktop must grant is asked for now (the
  // desktop may show its consent dialog), never in between.
  virtual void AskForKeys() {}
  // Why no key can go now whatever window has the focus (the desktop refused the keyboard, or
  // has not granted it yet); empty while keys can go.
  virtual std::string_view WhyNoKeys() { return {}; }
};

}  // namespace postclock::platform
