/*
 * Wraps the blocking D-Bus calls that the accessibility code is built on. Connect checks on the
 * session bus that accessibility is on, fetches the separate bus's address and opens it; the other
 * helpers put one question each over that connection through Call. Failures become empty lists,
 * zero or nullopt, so callers can walk a tree whose programs come and go without handling errors.
 * RegisterTypes has to run before replies holding the structured types are read.
 */
#include "desktop/qt/AtspiBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>

namespace postclock::qt::atspi {

namespace {

// Bounds each call, not a whole walk: a program that hangs costs its caller up to a second per
// question.
constexpr auto kCallTimeoutMs = 1000;

}  // namespace

QDBusArgument& operator<<(QDBusArgument& out, const Accessible& a) {
  // Service then path is the order of AT-SPI's object reference on the wire; the reading operator
  // below must keep the same order.
  out.beginStructure();
  out << a.service << a.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Accessible& a) {
  in.beginStructure();
  in >> a.service >> a.path;
  in.endStructure();
  return in;
}

void RegisterTypes() {
  qDBusRegisterMetaType<Accessible>();
  qDBusRegisterMetaType<QList<Accessible>>();
  qDBusRegisterMetaType<QList<unsigned>>();
  qDBusRegisterMetaType<QMap<QString, QString>>();
}

bool Has(const QList<unsigned>& states, int state) {
  // The states are a bit set spread over 32-bit words: state 33 is bit 1 of word 1. A list too
  // short to hold the word, including the empty one from a failed call, means the state is not
  // set.
  const auto word = static_cast<qsizetype>(state / 32);
  return word < states.size() && (states[word] & (1u << (state % 32))) != 0;
}

std::optional<QList<QVariant>> Call(const QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method, const QList<QVariant>& args,
                                    bool start) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(args);
  // Asking must not start the bus's launcher where the desktop has not.
  message.setAutoStartService(start);
  const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
  // Error replies and timeouts both give nullopt. A method that returns nothing gives an empty
  // list instead, so a caller can still tell success from failure.
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  return reply.arguments();
}

QList<Accessible> Children(const QDBusConnection& bus, const Accessible& of) {
  // A failed call looks the same as an object without children, so a walk just goes on past it.
  return First<QList<Accessible>>(
             Call(bus, of.service, of.path.path(), kAccessibleInterface, QStringLiteral("GetChildren")))
      .value_or(QList<Accessible>{});
}

QList<unsigned> States(const QDBusConnection& bus, const Accessible& of) {
  return First<QList<unsigned>>(Call(bus, of.service, of.path.path(), kAccessibleInterface, QStringLiteral("GetState")))
      .value_or(QList<unsigned>{});
}

unsigned Role(const QDBusConnection& bus, const Accessible& of) {
  return First<unsigned>(Call(bus, of.service, of.path.path(), kAccessibleInterface, QStringLiteral("GetRole")))
      .value_or(0);
}

QString Name(const QDBusConnection& bus, const Accessible& of) {
  return First<QString>(Call(bus, of.service, of.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("Get"), {kAccessibleInterface, QStringLiteral("Name")}))
      .value_or(QString{});
}

QList<Accessible> Applications(const QDBusConnection& bus) {
  // The registry's root object has the running programs as its children.
  return Children(bus, {kRegistry, QDBusObjectPath(kRootPath)});
}

std::int64_t ProcessOf(const QDBusConnection& bus, const QString& service) {
  // The bus's daemon is asked, not the program, so this works even when the program itself is not
  // answering. 0 stands for unknown.
  const auto pid = First<unsigned>(Call(bus, QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("GetConnectionUnixProcessID"), {service}));
  return pid ? static_cast<std::int64_t>(*pid) : 0;
}

bool BusIsOn() {
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected()) return false;
  // Either property is enough, and one that cannot be read counts as off.
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    const auto on = First<bool>(Call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {QStringLiteral("org.a11y.Status"), QString::fromLatin1(property)}));
    if (on.value_or(false)) return true;
  }
  return false;
}

std::optional<QDBusConnection> Connect(const QString& name) {
  if (!BusIsOn()) return std::nullopt;
  const auto address = First<QString>(Call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"),
                                           QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                           QStringLiteral("GetAddress")));
  if (!address || address->isEmpty()) return std::nullopt;
  // Qt keeps the connection under this name, and a name already in use gives back the existing
  // connection.
  QDBusConnection bus = QDBusConnection::connectToBus(*address, name);
  if (!bus.isConnected()) {
    // Without this the failed connection would stay under its name and the next attempt would get
    // it back.
    QDBusConnection::disconnectFromBus(name);
    return std::nullopt;
  }
  return bus;
}

}  // namespace postclock::qt::atspi
