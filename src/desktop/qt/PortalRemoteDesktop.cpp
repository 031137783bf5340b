/*
 * Carries the steps of a remote desktop session to the portal and its answers back to `session`.
 * CreateSession, SelectDevices and Start go through Request, which notes the step under the path
 * where the answer will appear; Response finds it there and Answer tells the session. Version
 * questions and key strokes are answered by the call's own reply instead. The owner sets `session`
 * after construction, and each callback checks it for null first.
 */
#include "desktop/qt/PortalRemoteDesktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

namespace postclock::qt {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Only the start's question, whether the portal is there at all, waits, and not for long.
constexpr int kOfferedMs = 2000;

// Shared by the blocking question and the asynchronous one. Reading a property of the interface
// does nothing to the portal and gives an error where the interface is absent.
QDBusMessage GetVersion() {
  return QDBusMessage::createMethodCall(kPortal, kPath, kProperties, QStringLiteral("Get"))
         << kInterface << QStringLiteral("version");
}

// Where the portal puts a request made with `token`: it is known before the call, so its
// answer cannot come before the program listens for it.
QString RequestPath(const QString& token) {
  QString sender = QDBusConnection::sessionBus().baseService();
  // A bus name such as :1.42 loses its colon and has its dots replaced, so with token postclock2
  // the path ends in /request/1_42/postclock2.
  sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Takes the handle as an object path or as plain text. A missing value gives an empty string,
// which Answer treats as no session.
QString PathText(const QVariant& value) {
  if (value.canConvert<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
  return value.toString();
}

}  // namespace

PortalRemoteDesktop::PortalRemoteDesktop() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus nothing is watched, and Offered answers false for the same reason.
  if (!bus.isConnected()) return;
  portal_.setConnection(bus);
  portal_.addWatchedService(kPortal);
  portal_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&portal_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    if (session) session->PortalGone();
  });
}

bool PortalRemoteDesktop::Offered() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // An error and a timeout both come back as something other than a reply message, so either one
  // means not offered.
  const QDBusMessage reply = bus.call(GetVersion(), QDBus::Block, kOfferedMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

void PortalRemoteDesktop::AskVersion() {
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(GetVersion()), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    if (!session) return;
    if (reply.isError())
      session->NotOffered(reply.error().message().toStdString());
    else
      session->Offered(reply.value().variant().toUInt());
  });
}

void PortalRemoteDesktop::CreateSession() {
  // The session and the request each take a token from the same counter. In the first call the
  // session is postclock1 and the request, numbered inside Request, postclock2.
  const QString token = QStringLiteral("postclock%1").arg(++tokens_);
  Request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), token}}, Step::Create);
}

void PortalRemoteDesktop::SelectDevices(const std::string& handle, std::uint32_t types, bool persist,
                                        const std::string& restoreToken) {
  // The explicit uint fixes the D-Bus type of the option, which the portal reads as an unsigned
  // 32-bit number.
  QVariantMap options{{QStringLiteral("types"), QVariant::fromValue(static_cast<uint>(types))}};
  if (persist) {
    // Kept until the user revokes it, not only for this run.
    options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(2U));
    // A restore token goes out only together with persist_mode; with `persist` false it is ignored
    // even when given.
    if (!restoreToken.empty()) options.insert(QStringLiteral("restore_token"), QString::fromStdString(restoreToken));
  }
  Request(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(handle)))},
          options, Step::Select);
}

void PortalRemoteDesktop::Start(const std::string& handle) {
  // No parent window: a Wayland window has no name another client could give.
  Request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(handle))), QString()},
          {}, Step::Start);
}

void PortalRemoteDesktop::Close(const std::string& handle) {
  const QString path = QString::fromStdString(handle);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Stops listening before the close is sent, so a Closed signal that follows the program's own
  // close is not reported to the session as a loss.
  if (path == closedWatched_) {
    bus.disconnect(kPortal, path, kSession, QStringLiteral("Closed"), this, SLOT(SessionClosed(QDBusMessage)));
    closedWatched_.clear();
  }
  bus.send(QDBusMessage::createMethodCall(kPortal, path, kSession, QStringLiteral("Close")));
}

// Sends one press (1) or release (0) without waiting, so a stroke needs two calls. Success is
// silent; only a refusal reaches the session.
void PortalRemoteDesktop::Keysym(const std::string& handle, std::uint32_t keysym, bool pressed) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortal, kPath, kInterface, QStringLiteral("NotifyKeyboardKeysym"));
  // The casts set the argument types of the call: the keysym is a signed number there and the key
  // state an unsigned one.
  call << QVariant::fromValue(QDBusObjectPath(QString::fromStdString(handle))) << QVariantMap()
       << static_cast<int>(keysym) << static_cast<uint>(pressed ? 1 : 0);
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<> reply = *w;
    if (reply.isError() && session) session->KeysRefused(reply.error().message().toStdString());
  });
}

// Sends one portal call whose real result comes later as a Response signal; the call's reply only
// names the request's path. Listening and the entry in requests_ come before the sending, so even
// an immediate answer finds its step.
void PortalRemoteDesktop::Request(const QString& method, QList<QVariant> arguments, QVariantMap options, Step step) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = QStringLiteral("postclock%1").arg(++tokens_);
  const QString expected = RequestPath(token);
  options.insert(QStringLiteral("handle_token"), token);
  bus.connect(kPortal, expected, kRequest, QStringLiteral("Response"), this, SLOT(Response(QDBusMessage)));
  requests_[expected] = step;
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPath, kInterface, method);
  // The options come last in each of these methods, after the arguments the caller gave.
  arguments.append(options);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, expected, step](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      // A call that failed gets no Response, so its entry and its signal connection are dropped
      // here.
      Forget(expected);
      if (session) session->CallFailed(reply.error().message().toStdString());
      return;
    }
    // A portal older than the predictable paths answers on the one it returns.
    const QString actual = reply.value().path();
    // No entry under the expected path means that Response has already handled the answer;
    // listening again would leave an entry that nothing removes.
    if (actual == expected || requests_.count(expected) == 0) return;
    Forget(expected);
    QDBusConnection::sessionBus().connect(kPortal, actual, kRequest, QStringLiteral("Response"), this,
                                          SLOT(Response(QDBusMessage)));
    requests_[actual] = step;
  });
}

void PortalRemoteDesktop::Forget(const QString& request) {
  // Requests already answered or moved to another path are no longer in the map, so forgetting
  // twice is harmless.
  if (requests_.erase(request) == 0) return;
  QDBusConnection::sessionBus().disconnect(kPortal, request, kRequest, QStringLiteral("Response"), this,
                                           SLOT(Response(QDBusMessage)));
}

void PortalRemoteDesktop::Response(const QDBusMessage& message) {
  // The signal's path tells which request it answers. Signals for unknown paths, or without both a
  // response code and a results map, are dropped.
  const auto found = requests_.find(message.path());
  const QList<QVariant> arguments = message.arguments();
  if (found == requests_.end() || arguments.size() < 2) return;
  // Copied out first, because Forget erases the entry `found` points to.
  const Step step = found->second;
  Forget(message.path());
  const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
  Answer(step, arguments.at(0).toUInt(), results);
}

void PortalRemoteDesktop::Answer(Step step, std::uint32_t response, const QVariantMap& results) {
  if (!session) return;
  switch (step) {
    case Step::Create: {
      const QString handle = PathText(results.value(QStringLiteral("session_handle")));
      // Zero is the portal's code for success. Other codes are not judged here but handed on for
      // the session to decide.
      if (response == 0 && !handle.isEmpty()) {
        // Set before the session is told, so that a Close made from within SessionCreated already
        // finds the watch to remove.
        closedWatched_ = handle;
        QDBusConnection::sessionBus().connect(kPortal, handle, kSession, QStringLiteral("Closed"), this,
                                              SLOT(SessionClosed(QDBusMessage)));
      }
      session->SessionCreated(response, handle.toStdString());
      return;
    }
    case Step::Select:
      session->DevicesSelected(response);
      return;
    case Step::Start: {
      // Stays empty when the portal sent no token, which the session can tell apart from an empty
      // one.
      std::optional<std::string> token;
      if (results.contains(QStringLiteral("restore_token")))
        token = results.value(QStringLiteral("restore_token")).toString().toStdString();
      session->Started(response, results.value(QStringLiteral("devices")).toUInt(), token);
      return;
    }
  }
}

void PortalRemoteDesktop::SessionClosed(const QDBusMessage& message) {
  // The signal's path is the session's handle, so the receiver can tell which session ended.
  if (session) session->Closed(message.path().toStdString());
}

}  // namespace postclock::qt
