#pragma once

#include <cstdint>
#include <string_view>
#include <string>

#include "platform/Controls.h"
#include "platform/Folders.h"

namespace postclock::platform {

enum class WindowState { Normal, Minimized, Maximized };

// The border the layout was drawn for: 60 twips on each side, 450 twips of title bar and upper
// border. A desktop keeps the client area of the designed outer size less these whole.
inline constexpr Twips kFrameWidth = 120;
inline constexpr Twips kFrameHeight = 510;

// The program's one window as the toolkit gives it. Size changes and state changes raise the
// window's resize event before the call returns, also while it runs.
class Window {
 public:
  virtual ~Window() = default;
  // The outer size as designed for a 60-twip border and a 450-twip title bar and upper border.
  // False when refused (the window is minimised or maximised).
  virtual bool SetOuterWidth(Twips width) = 0;
  virtual bool SetOuterHeight(Twips height) = 0;
  virtual Twips OuterWidth() const = 0;
  virtual Twips OuterHeight() const = 0;
  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  virtual bool IsVisible() const = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  // Puts the shown window above the others and asks for the keyboard focus.
  virtual void Activate() = 0;
  // Stable while the window exists (the X11 window id on Linux).
  virtual std::uint64_t NativeHandle() const = 0;
  // The handle of the window's icon; 0 when there is none.
  virtual std::uint64_t IconHandle() const = 0;
  virtual float TwipsPerPixelX() const = 0;
  // Where the program's files are, as chosen when it started.
  virtual const Folders& ProgramFolders() const = 0;
  // Shows the user a short message beside the window; the program runs on meanwhile.
  virtual void Tell(std::string_view message) = 0;
};

}  // namespace postclock::platform
