#include "desktop/qt/AccessibleDocuments.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QStringList>

#include <chrono>

namespace postclock::qt {

namespace {

// An accessible object: the bus name of its program and its path.
struct Accessible {
  QString service;
  QDBusObjectPath path;
};

}  // namespace
}  // namespace postclock::qt

Q_DECLARE_METATYPE(postclock::qt::Accessible)

namespace postclock::qt {

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const Accessible& a) {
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

// The numbers AT-SPI gives its states and roles.
constexpr int kActive = 1, kEditable = 7, kFocused = 12, kShowing = 25, kReadOnly = 43;
constexpr unsigned kRoleDocumentWeb = 95;
// Bounds on one look: a browser's own controls are some tens of objects, a page's a few
// thousand; past these the look gives up rather than hold the answer back.
constexpr int kMostInFrame = 2000, kMostInDocument = 20000;
constexpr auto kCallTimeoutMs = 1000;
// How often a followed program is looked at: the page wait ticks four times a second.
constexpr auto kLookEvery = std::chrono::milliseconds(200);

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

bool Has(const QList<unsigned>& states, int state) {
  const auto word = static_cast<qsizetype>(state / 32);
  return word < states.size() && (states[word] & (1u << (state % 32))) != 0;
}

// One blocking call; nullopt when it failed.
std::optional<QList<QVariant>> Call(const QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method, const QList<QVariant>& args = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(args);
  // Asking must not start the bus's launcher where the desktop has not.
  message.setAutoStartService(false);
  const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  return reply.arguments();
}

template <typename T>
std::optional<T> First(const std::optional<QList<QVariant>>& args) {
  if (!args || args->isEmpty()) return std::nullopt;
  QVariant v = args->front();
  if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  if (v.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<T>(v.value<QDBusArgument>());
  if (!v.canConvert<T>()) return std::nullopt;
  return v.value<T>();
}

QList<Accessible> Children(const QDBusConnection& bus, const Accessible& of) {
  return First<QList<Accessible>>(Call(bus, of.service, of.path.path(), kAccessible, QStringLiteral("GetChildren")))
      .value_or(QList<Accessible>{});
}

QList<unsigned> States(const QDBusConnection& bus, const Accessible& of) {
  return First<QList<unsigned>>(Call(bus, of.service, of.path.path(), kAccessible, QStringLiteral("GetState")))
      .value_or(QList<unsigned>{});
}

unsigned Role(const QDBusConnection& bus, const Accessible& of) {
  return First<unsigned>(Call(bus, of.service, of.path.path(), kAccessible, QStringLiteral("GetRole"))).value_or(0);
}

enum class Step { Take, Pass, Enter };

// The first object under `top`, breadth first, that `step` takes, looking under those it
// enters; nullopt past `most` objects. (The browsers' Collection interface does not reach into
// their pages, so the tree is walked.)
template <typename StepFor>
std::optional<Accessible> Find(const QDBusConnection& bus, const Accessible& top, int most, StepFor step) {
  QList<Accessible> queue = Children(bus, top);
  for (qsizetype next = 0; next < queue.size() && next < most; ++next) {
    const Accessible object = queue[next];
    switch (step(object)) {
      case Step::Take:
        return object;
      case Step::Enter:
        queue.append(Children(bus, object));
        break;
      case Step::Pass:
        break;
    }
  }
  return std::nullopt;
}

// Whether the desktop has the bus on; asking never starts it.
bool BusIsOn() {
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.isConnected()) return false;
  for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
    const auto on = First<bool>(Call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {QStringLiteral("org.a11y.Status"), QString::fromLatin1(property)}));
    if (on.value_or(false)) return true;
  }
  return false;
}

// One look, on the accessibility bus, at program `pid`: nullopt when it tells nothing. A
// program's tree is read afresh each look.
class Look {
 public:
  explicit Look(QDBusConnection bus) : bus_(std::move(bus)) {}

  std::optional<platform::DocumentFacts> At(std::int64_t pid) {
    const auto app = Application(pid);
    if (!app) return std::nullopt;
    platform::DocumentFacts facts;
    for (const Accessible& frame : Children(bus_, *app)) {
      if (!Has(States(bus_, frame), kActive)) continue;
      // Each tab has its document; the one in front is showing.
      const auto document = Find(bus_, frame, kMostInFrame, [this](const Accessible& o) {
        if (Role(bus_, o) != kRoleDocumentWeb) return Step::Enter;
        return Has(States(bus_, o), kShowing) ? Step::Take : Step::Pass;
      });
      if (!document) break;
      told_ = true;
      facts.address = Address(*document).toStdString();
      QList<unsigned> focusedStates;
      Find(bus_, *document, kMostInDocument, [&](const Accessible& o) {
        focusedStates = States(bus_, o);
        return Has(focusedStates, kFocused) ? Step::Take : Step::Enter;
      });
      facts.editableFocus =
          Has(focusedStates, kFocused) && Has(focusedStates, kEditable) && !Has(focusedStates, kReadOnly);
      break;
    }
    // A program that never showed a document (Chromium without its renderer's accessibility)
    // tells nothing; one that did and shows none now, in front, has none there.
    if (!told_) return std::nullopt;
    return facts;
  }

 private:
  std::optional<Accessible> Application(std::int64_t pid) {
    if (app_) return app_;
    const Accessible root{QStringLiteral("org.a11y.atspi.Registry"),
                          QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const Accessible& app : Children(bus_, root)) {
      const auto owner = First<unsigned>(
          Call(bus_, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {app.service}));
      if (owner && static_cast<std::int64_t>(*owner) == pid) return app_ = app;
    }
    return std::nullopt;
  }

  QString Address(const Accessible& document) {
    const auto attributes =
        First<QMap<QString, QString>>(Call(bus_, document.service, document.path.path(),
                                           QStringLiteral("org.a11y.atspi.Document"), QStringLiteral("GetAttributes")));
    if (!attributes) return {};
    // Firefox names it DocURL, Chromium URI.
    for (const char* key : {"DocURL", "URI"})
      if (const auto it = attributes->find(QString::fromLatin1(key)); it != attributes->end()) return it.value();
    return {};
  }

  QDBusConnection bus_;
  std::optional<Accessible> app_;
  bool told_ = false;
};

// The bus as the desktop has it now; nothing when it is off.
std::optional<Look> OpenLook() {
  if (!BusIsOn()) return std::nullopt;
  const auto address = First<QString>(Call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"),
                                           QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                           QStringLiteral("GetAddress")));
  if (!address || address->isEmpty()) return std::nullopt;
  QDBusConnection bus = QDBusConnection::connectToBus(*address, QStringLiteral("postclock-accessibility"));
  if (!bus.isConnected()) return std::nullopt;
  return Look(bus);
}

}  // namespace

AccessibleDocuments::AccessibleDocuments(const platform::Clock& clock) : clock_(clock) {
  qDBusRegisterMetaType<Accessible>();
  qDBusRegisterMetaType<QList<Accessible>>();
  qDBusRegisterMetaType<QList<unsigned>>();
  qDBusRegisterMetaType<QMap<QString, QString>>();
  thread_ = std::thread([this] { Run(); });
}

AccessibleDocuments::~AccessibleDocuments() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AccessibleDocuments::Follow(std::int64_t pid) {
  {
    std::lock_guard lock(mutex_);
    pid_ = pid;
    ++follow_;
    latest_.reset();
  }
  wake_.notify_all();
}

std::optional<platform::DocumentFacts> AccessibleDocuments::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

void AccessibleDocuments::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    wake_.wait(lock, [this] { return stop_ || pid_ != 0; });
    if (stop_) break;
    const std::uint64_t follow = follow_;
    const std::int64_t pid = pid_;
    lock.unlock();
    std::optional<Look> look = OpenLook();
    lock.lock();
    while (!stop_ && follow_ == follow && look) {
      const std::int64_t askedAt = clock_.NowMs();
      lock.unlock();
      std::optional<platform::DocumentFacts> facts = look->At(pid);
      if (facts) facts->askedAtMs = askedAt;
      lock.lock();
      if (follow_ != follow) break;
      latest_ = facts;
      wake_.wait_for(lock, kLookEvery, [this, follow] { return stop_ || follow_ != follow; });
    }
    // Without the bus, nothing to do until the next follow.
    if (!look) wake_.wait(lock, [this, follow] { return stop_ || follow_ != follow; });
  }
}

}  // namespace postclock::qt
