#include "desktop/qt/ScreenSaverWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace postclock::qt {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

ScreenSaverWatch::ScreenSaverWatch(std::function<void(bool active)> onChange) : onChange_(std::move(onChange)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // From any sender: some lockers emit the signal under a name of their own.
  bus.connect(QString(), kPath, kInterface, QStringLiteral("ActiveChanged"), this, SLOT(ActiveChanged(bool)));
  services_.setConnection(bus);
  services_.addWatchedService(kService);
  services_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  connect(&services_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            if (newOwner.isEmpty()) {
              ++asked_;  // an answer still on its way is from the saver that left
              onChange_(false);
            } else {
              Ask();
            }
          });
  Ask();
}

void ScreenSaverWatch::ActiveChanged(bool active) {
  ++asked_;  // the signal is newer than any answer on its way
  onChange_(active);
}

void ScreenSaverWatch::Ask() {
  const unsigned asked = ++asked_;
  const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetActive"));
  // A blocking call would hold the event loop while a slow desktop answers.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<bool> reply = *w;
    if (asked != asked_) return;
    // No saver on the bus (the common case on a bare X session) says nothing of a lock.
    onChange_(reply.isValid() && reply.value());
  });
}

}  // namespace postclock::qt
