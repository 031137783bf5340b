#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <functional>

#include "platform/LockWord.h"

namespace postclock::qt {

// What the session bus says of the desktop's screen saver or locker (org.freedesktop.ScreenSaver,
// or GNOME's under its own names): asked once without waiting for the answer, asked again when
// the saver's service appears, and then kept from its ActiveChanged signal. Nothing polls: a
// scheduler waiting all day must not wake for it. Nothing at all without a session bus.
class ScreenSaverWatch : public QObject {
  Q_OBJECT

 public:
  // `name` is the service, its interface, and (dots as slashes) its path. `onChange` receives
  // each answer: Locked while the saver is active, Unknown while no saver answers.
  ScreenSaverWatch(const QString& name, std::function<void(platform::LockWord)> onChange);

 private slots:
  void ActiveChanged(bool active);

 private:
  void Ask();

  QString name_, path_;
  std::function<void(platform::LockWord)> onChange_;
  QDBusServiceWatcher services_;
  unsigned asked_ = 0;
};

// logind's LockedHint for this program's session, on the system bus, which desktops set while
// their locker holds the screen: asked once, then kept from PropertiesChanged. Unknown while
// no login manager answers or the program runs outside a session.
class LockedHintWatch : public QObject {
  Q_OBJECT

 public:
  explicit LockedHintWatch(std::function<void(platform::LockWord)> onChange);

 private slots:
  void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void Ask();

  QString session_;
  std::function<void(platform::LockWord)> onChange_;
};

}  // namespace postclock::qt
