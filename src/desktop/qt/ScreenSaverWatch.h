#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

#include <functional>

namespace postclock::qt {

// What the session bus says of the desktop's screen saver or locker
// (org.freedesktop.ScreenSaver): asked once without waiting for the answer, asked again when a
// saver service appears, and then kept from its ActiveChanged signal. Nothing polls: a
// scheduler waiting all day must not wake for it. Nothing at all without a session bus.
class ScreenSaverWatch : public QObject {
  Q_OBJECT

 public:
  // `onChange` receives each answer: true while the saver or locker is active.
  explicit ScreenSaverWatch(std::function<void(bool active)> onChange);

 private slots:
  void ActiveChanged(bool active);

 private:
  void Ask();

  std::function<void(bool)> onChange_;
  QDBusServiceWatcher services_;
  unsigned asked_ = 0;
};

}  // namespace postclock::qt
