#include "desktop/qt/ScreenSaverWatch.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace postclock::qt {

namespace {

// A bus that does not answer in this time says nothing of a lock.
constexpr int kAnswerMs = 2000;

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

platform::LockWord WordOf(bool locked) { return locked ? platform::LockWord::Locked : platform::LockWord::Free; }

}  // namespace

ScreenSaverWatch::ScreenSaverWatch(const QString& name, std::function<void(platform::LockWord)> onChange)
    : name_(name),
      path_(QLatin1Char('/') + QString(name).replace(QLatin1Char('.'), QLatin1Char('/'))),
      onChange_(std::move(onChange)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // From any sender: some lockers emit the signal under a name of their own.
  bus.connect(QString(), path_, name_, QStringLiteral("ActiveChanged"), this, SLOT(ActiveChanged(bool)));
  services_.setConnection(bus);
  services_.addWatchedService(name_);
  services_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  connect(&services_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            if (newOwner.isEmpty()) {
              ++asked_;  // an answer still on its way is from the saver that left
              onChange_(platform::LockWord::Unknown);
            } else {
              Ask();
            }
          });
  Ask();
}

void ScreenSaverWatch::ActiveChanged(bool active) {
  ++asked_;  // the signal is newer than any answer on its way
  onChange_(WordOf(active));
}

void ScreenSaverWatch::Ask() {
  const unsigned asked = ++asked_;
  const QDBusMessage ask = QDBusMessage::createMethodCall(name_, path_, name_, QStringLiteral("GetActive"));
  // A blocking call would hold the event loop while a slow desktop answers.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask, kAnswerMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<bool> reply = *w;
    if (asked != asked_) return;
    // No saver on the bus (the common case on a bare X session) says nothing of a lock.
    onChange_(reply.isValid() ? WordOf(reply.value()) : platform::LockWord::Unknown);
  });
}

LockedHintWatch::LockedHintWatch(std::function<void(platform::LockWord)> onChange) : onChange_(std::move(onChange)) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  const QDBusMessage find = QDBusMessage::createMethodCall(kLogin, QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                                           QStringLiteral("GetSessionByPID"))
                            << static_cast<quint32>(getpid());
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(find, kAnswerMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (!reply.isValid()) return;  // outside a session: nothing to follow
    session_ = reply.value().path();
    QDBusConnection::systemBus().connect(kLogin, session_, kProperties, QStringLiteral("PropertiesChanged"), this,
                                         SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    Ask();
  });
}

void LockedHintWatch::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                        const QStringList& invalidated) {
  if (interface != kSession) return;
  if (const auto hint = changed.find(QStringLiteral("LockedHint")); hint != changed.end())
    onChange_(WordOf(hint->toBool()));
  else if (invalidated.contains(QStringLiteral("LockedHint")))
    Ask();
}

void LockedHintWatch::Ask() {
  const QDBusMessage ask = QDBusMessage::createMethodCall(kLogin, session_, kProperties, QStringLiteral("Get"))
                           << kSession << QStringLiteral("LockedHint");
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(ask, kAnswerMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    onChange_(reply.isValid() ? WordOf(reply.value().variant().toBool()) : platform::LockWord::Unknown);
  });
}

}  // namespace postclock::qt
