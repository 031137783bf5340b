#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/win32/TimerDriver.h"
#include "platform/Window.h"

namespace postclock {
class MainWindow;
}

namespace postclock::win32 {

// The program's window on Windows: real Win32 controls mirroring the form's controls, the
// form's timers on SetTimer, and clicks, resizes, state changes and mouse moves handed to the
// form's procedures. It keeps no state of the program's own.
class Win32Window : public platform::Window {
 public:
  explicit Win32Window(platform::Folders folders);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Builds the controls and timers for `form`. Call once, before the form's load event.
  void Attach(MainWindow& form);
  // Shows the window for the first time, centred, with the focus on "&Connect".
  void FirstShow(int showCommand);
  // Dialog keys (Tab, access keys, Enter and Space on buttons) for a message of the loop.
  bool PreTranslate(MSG& msg);

  bool SetOuterWidth(Twips width) override;
  bool SetOuterHeight(Twips height) override;
  Twips OuterWidth() const override;
  Twips OuterHeight() const override;
  platform::WindowState State() const override;
  void SetState(platform::WindowState state) override;
  bool IsVisible() const override;
  void Hide() override;
  void Show() override;
  void Activate() override;
  std::uint64_t NativeHandle() const override;
  std::uint64_t IconHandle() const override;
  float TwipsPerPixelX() const override;
  const platform::Folders& ProgramFolders() const override { return folders_; }
  void Tell(std::string_view message) override;

 private:
  struct Mirror;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  float TwipsPerPixelY() const;
  int PixelsX(Twips t) const;
  int PixelsY(Twips t) const;
  bool ApplyClientSize(int width, int height);
  void RaiseResize();
  // Tells the form when the window comes into sight or leaves it: shown and not minimised.
  void NoteSeen(bool shown);
  void CentreOnScreen();
  void MirrorProperty(const Mirror& m, Property p);
  std::unique_ptr<Mirror> CreateMirror(Control& c, UINT_PTR id, HINSTANCE instance);
  bool Command(WPARAM wParam, LPARAM lParam);
  bool FireTimer(WPARAM id);
  LRESULT ControlColours(const Mirror& m, UINT message, HDC dc);
  void Destroyed();
  // The clock box's font: its own size, or a smaller one when its text would not fit whole.
  void FitClockFont(HWND clock);
  const Mirror* MirrorOf(HWND control) const;

  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HFONT buttonFont_ = nullptr;
  HFONT clockFont_ = nullptr;
  HFONT smallClockFont_ = nullptr;  // the smaller size the clock's text last needed, if any
  int smallClockHeight_ = 0;        // its height in pixels
  HFONT defaultFont_ = nullptr;
  HBRUSH windowBrush_ = nullptr;
  int dpiX_ = 96, dpiY_ = 96;
  int ownChanges_ = 0;  // size or state changes of the program's own in progress
  bool seen_ = true;    // as the form was last told
  MainWindow* form_ = nullptr;
  platform::Folders folders_;
  std::vector<std::unique_ptr<Mirror>> mirrors_;
  std::vector<std::unique_ptr<TimerDriver>> timers_;
};

}  // namespace postclock::win32
