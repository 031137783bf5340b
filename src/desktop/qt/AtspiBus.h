#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// The accessibility bus (AT-SPI) as the desktop has it: finding it, and the few blocking calls
// its readers make. Each call waits at most a second; callers make them off the event loop.
namespace postclock::qt::atspi {

// An accessible object: the bus name of its program and its path.
struct Accessible {
  QString service;
  QDBusObjectPath path;
};
QDBusArgument& operator<<(QDBusArgument& out, const Accessible& a);
const QDBusArgument& operator>>(const QDBusArgument& in, Accessible& a);

// The numbers AT-SPI gives its states and roles.
constexpr int kActive = 1, kEditable = 7, kFocused = 12, kShowing = 25, kReadOnly = 43;
constexpr unsigned kRoleDocumentWeb = 95;

inline const QString kAccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
inline const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
inline const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The types above as D-Bus arguments; once, before any call.
void RegisterTypes();

bool Has(const QList<unsigned>& states, int state);

// One blocking call; nullopt when it failed. It starts no service the desktop has not started,
// unless `start` (the registry, once the desktop has the bus on).
std::optional<QList<QVariant>> Call(const QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method, const QList<QVariant>& args = {},
                                    bool start = false);

// The first answer as T; nullopt when there is none of that type.
template <typename T>
std::optional<T> First(const std::optional<QList<QVariant>>& args) {
  if (!args || args->isEmpty()) return std::nullopt;
  QVariant v = args->front();
  if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  if (v.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<T>(v.value<QDBusArgument>());
  if (!v.canConvert<T>()) return std::nullopt;
  return v.value<T>();
}

QList<Accessible> Children(const QDBusConnection& bus, const Accessible& of);
QList<unsigned> States(const QDBusConnection& bus, const Accessible& of);
unsigned Role(const QDBusConnection& bus, const Accessible& of);
QString Name(const QDBusConnection& bus, const Accessible& of);
// The programs registered on the bus, each as its root object.
QList<Accessible> Applications(const QDBusConnection& bus);
// The process that holds a bus name; 0 when the bus does not say.
std::int64_t ProcessOf(const QDBusConnection& bus, const QString& service);

// Whether the desktop has the bus on (org.a11y.Status IsEnabled, or a screen reader); asking
// never starts it.
bool BusIsOn();
// A connection of its own, `name`, to the bus where the desktop has it on; nullopt otherwise.
std::optional<QDBusConnection> Connect(const QString& name);

}  // namespace postclock::qt::atspi

Q_DECLARE_METATYPE(postclock::qt::atspi::Accessible)
