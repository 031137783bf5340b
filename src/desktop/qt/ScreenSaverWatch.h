#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace postclock::qt {

// What the desktop's session bus says of its screen saver or locker
// (org.freedesktop.ScreenSaver.GetActive), asked without waiting for the answer: every two
// seconds while the desktop offers the service, every thirty while it does not, so that a
// locker started later is found. Nothing at all when there is no session bus.
class ScreenSaverWatch : public QObject {
 public:
  // `onChange` receives each answer: true while the saver or locker is active.
  explicit ScreenSaverWatch(std::function<void(bool active)> onChange);

 private:
  void Ask();

  std::function<void(bool)> onChange_;
  QTimer timer_;
  bool asking_ = false;
};

}  // namespace postclock::qt
