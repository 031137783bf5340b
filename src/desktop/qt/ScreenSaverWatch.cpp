#include "desktop/qt/ScreenSaverWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace postclock::qt {

namespace {

constexpr int kOfferedMs = 2000;
constexpr int kAbsentMs = 30000;

}  // namespace

ScreenSaverWatch::ScreenSaverWatch(std::function<void(bool active)> onChange) : onChange_(std::move(onChange)) {
  if (!QDBusConnection::sessionBus().isConnected()) return;
  connect(&timer_, &QTimer::timeout, this, [this] { Ask(); });
  Ask();
}

void ScreenSaverWatch::Ask() {
  if (asking_) return;
  asking_ = true;
  const QDBusMessage ask = QDBusMessage::createMethodCall(
      "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "GetActive");
  // A blocking call would hold the event loop while a slow desktop answers.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<bool> reply = *w;
    w->deleteLater();
    asking_ = false;
    if (reply.isValid()) onChange_(reply.value());
    else onChange_(false);
    timer_.start(reply.isValid() ? kOfferedMs : kAbsentMs);
  });
}

}  // namespace postclock::qt
