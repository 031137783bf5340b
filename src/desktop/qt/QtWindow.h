#pragma once

#include <QIcon>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "desktop/qt/TickDriver.h"

namespace postclock {
class MainWindow;
}

class QLineEdit;

namespace postclock::qt {

// The program's window on a Qt desktop. It mirrors the form's controls into widgets, drives the
// form's timers, and hands clicks, resizes, state changes and mouse moves to the form's
// procedures. It keeps no state of the program's own.
class StatusBar;

class QtWindow : public QWidget, public platform::Window {
 public:
  explicit QtWindow(platform::Folders folders);
  ~QtWindow() override;

  // Builds the widgets and timers for `form`. Call once, before the form's load event, so
  // that everything the load event writes shows.
  void Attach(MainWindow& form);
  // What drives the form's timers, for others that tick on the same beat.
  TickDriver& Ticks() { return ticks_; }

  bool SetOuterWidth(Twips width) override;
  bool SetOuterHeight(Twips height) override;
  Twips OuterWidth() const override;
  Twips OuterHeight() const override;
  platform::WindowState State() const override;
  void SetState(platform::WindowState state) override;
  bool IsVisible() const override { return isVisible(); }
  void Hide() override { hide(); }
  void Show() override;
  void Activate() override;
  std::uint64_t NativeHandle() const override;
  std::uint64_t IconHandle() const override;
  float TwipsPerPixelX() const override;
  const platform::Folders& ProgramFolders() const override { return folders_; }
  void Tell(std::string_view message) override;

  float TwipsPerPixelY() const;
  // Twips to pixels at the screen's DPI, across and down.
  int PixelsX(Twips t) const;
  int PixelsY(Twips t) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Mirror;
  bool ApplyClientSize(int width, int height);
  void RaiseResize();
  void CentreOnScreen();
  void MirrorProperty(const Mirror& m, Property p);
  void AddMirror(Control& c);
  Button* StripButton(Control& c) const;
  void StyleClockBox();
  // The clock box's font: its own size, or a smaller one when its text would not fit whole.
  void FitClockFont(QLineEdit& clock);
  void SetTabOrder();
  // Tells the form when the window comes into sight or leaves it.
  void NoteSeen();

  MainWindow* form_ = nullptr;
  QIcon icon_;
  platform::Folders folders_;
  std::vector<std::unique_ptr<Mirror>> mirrors_;
  TickDriver ticks_;
  std::unique_ptr<StatusBar> statusBar_;
  platform::WindowState lastState_ = platform::WindowState::Normal;
  int ownChanges_ = 0;  // size or state changes of our own in progress
  bool shown_ = false;
  bool seen_ = true;  // as the form was last told
  bool centredWithFrame_ = false;
};

}  // namespace postclock::qt
