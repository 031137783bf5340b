/*
 * Keeps the computer awake with at most one suspend lock at a time, asked for over D-Bus without
 * waiting. Hold asks the desktop portal, and a portal failure leads on to login1, whose own
 * failure ends in a warning. What was won is kept as a portal request path or an open descriptor,
 * and Release gives back whichever is there. Each answer carries the number of the hold that
 * asked, because a Release or a new Hold may come before it.
 */
#include "desktop/qt/DBusSleepGuard.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <string>

namespace postclock::qt {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
constexpr unsigned kInhibitSuspend = 4;
const QString kReason = QStringLiteral("Postclock: posts are scheduled");

}  // namespace

DBusSleepGuard::DBusSleepGuard(platform::Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

DBusSleepGuard::~DBusSleepGuard() { Release(); }

// A second Hold without a Release does nothing, so one Release undoes any number of them. held_ is
// set before the asking, since Current accepts no answer without it.
void DBusSleepGuard::Hold() {
  if (held_) return;
  held_ = true;
  AskPortal(++request_);
}

void DBusSleepGuard::Release() {
  if (!held_) return;
  held_ = false;
  // Makes answers still on their way stale. Hold asks as 1, Release counts to 2 and the next Hold
  // asks as 3, so a late answer to 1 is turned away although held_ is true again.
  ++request_;
  // Empty while the portal's answer is still out; its handler then closes the request itself.
  if (!portalHandle_.isEmpty()) CloseRequest(portalHandle_);
  portalHandle_.clear();
  if (login1Fd_ >= 0) close(login1Fd_);
  login1Fd_ = -1;
}

void DBusSleepGuard::AskPortal(unsigned request) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return AskLogin1(request, QStringLiteral("no session bus"));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                     QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
  // No parent window: the request is the program's, not one window's.
  call << QString() << kInhibitSuspend << QVariantMap{{QStringLiteral("reason"), kReason}};
  // The watcher is a child of this object and goes with it, so no handler runs on a destroyed
  // guard.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      // A failure for an outdated hold must not go on to login1, where it would ask for a lock
      // nobody wants.
      if (Current(request)) AskLogin1(request, reply.error().message());
      return;
    }
    const QString handle = reply.value().path();
    if (Current(request))
      portalHandle_ = handle;
    else
      CloseRequest(handle);  // paused or ended meanwhile
  });
}

void DBusSleepGuard::AskLogin1(unsigned request, const QString& portalError) {
  auto cannot = [this, portalError](const QString& login1Error) {
    // warned_ is never reset, so repeated holds on a desktop with neither service give one
    // warning, not one each.
    if (warned_) return;
    warned_ = true;
    diagnostics_.Warn("cannot keep the computer from suspending while posts are scheduled: desktop portal: " +
                      portalError.toStdString() + "; login1: " + login1Error.toStdString());
  };
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return cannot(QStringLiteral("no system bus"));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("Postclock") << QStringLiteral("Posts are scheduled")
       << QStringLiteral("block");
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request, cannot](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    if (reply.isError()) {
      if (Current(request)) cannot(reply.error().message());
      return;
    }
    // The inhibitor lasts while the descriptor is open; the reply's copy closes with it.
    if (Current(request)) login1Fd_ = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
  });
}

void DBusSleepGuard::CloseRequest(const QString& handle) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
  // Closing a request must not start a portal that is not running.
  call.setAutoStartService(false);
  QDBusConnection::sessionBus().send(call);
}

}  // namespace postclock::qt
