/*
 * Keeps track of which window is in front from AT-SPI events and answers questions about it
 * without touching the bus. The listener lives on its own thread, makes the blocking D-Bus calls
 * and writes what it learns into the shared frame model; the focus object reads that model from
 * its callers' thread, and one mutex guards it on both sides. Listening subscribes first, then
 * lists every program, and later events correct that picture or cause one program to be listed
 * again. When the bus is off, a queued signal brings control back to the focus object, which may
 * ask the user, turn the bus on and queue another attempt.
 */
#include "desktop/qt/AccessibleFocus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <algorithm>

#include "desktop/qt/AtspiBus.h"

namespace postclock::qt {

namespace {

// Qt keeps connections by name and Stop closes this one by name, so it must differ from the name
// the document looks use, or stopping here would cut theirs.
const QString kConnectionName = QStringLiteral("postclock-accessibility-focus");
const QString kA11yBus = QStringLiteral("org.a11y.Bus");

// The events the listener needs.
const char* const kEvents[] = {"object:state-changed:active", "object:property-change:accessible-name",
                               "window:activate", "window:deactivate", "window:destroy"};

// Both texts are handed to the frame model by Stop as the reason nothing can be told: this one
// when the bus is found off, the next when it was there and left.
const std::string kOff = "the desktop's accessibility bus is off, so the window in front cannot be told";
const std::string kGone = "the desktop's accessibility bus went away, so the window in front cannot be told";

// The file name of a process's program, as the desktop entries name browsers.
std::string ExecutableOf(std::int64_t pid) {
  // ProcessOf gives 0 for a process it cannot tell, which ends here as an empty name; so does a
  // link that cannot be read. The kernel adds " (deleted)" to the link once the program's file is
  // replaced, as in an upgrade under a running browser: "/usr/lib/firefox/firefox (deleted)" must
  // still give "firefox".
  if (pid <= 0) return {};
  QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
  target.remove(QStringLiteral(" (deleted)"));
  return QFileInfo(target).fileName().toStdString();
}

// The variable is a colon-separated list, so "ubuntu:GNOME" counts as GNOME while a mere substring
// of another desktop's name does not.
bool OnGnome() {
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
  return std::any_of(desktops.begin(), desktops.end(),
                     [](const QString& d) { return d.compare(QStringLiteral("GNOME"), Qt::CaseInsensitive) == 0; });
}

// Where the user's answer is kept: the user's state folder.
QString AnswerFile() {
  // A relative XDG_STATE_HOME is ignored like an empty one, since it would make the file depend on
  // the folder the program was started from.
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty() || !QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/postclock/accessibility-bus");
}

// Three outcomes: true, false, or nullopt for not answered. A missing or unreadable file and
// unknown contents all count as not answered, so the question is put again rather than consent
// assumed. Trimming removes the newline Remember writes.
std::optional<bool> RememberedAnswer() {
  QFile file(AnswerFile());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray answer = file.readAll().trimmed();
  if (answer == "allowed") return true;
  if (answer == "refused") return false;
  return std::nullopt;
}

// The two words must stay the ones RememberedAnswer compares with. A failed write is silent and
// leaves the question open for the next Start.
void Remember(bool allowed) {
  const QString path = AnswerFile();
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(allowed ? "allowed\n" : "refused\n");
}

}  // namespace

// Lives on the focus's thread: every blocking call is made there, and the bus's events are
// delivered there.
class FrameListener : public QObject {
  Q_OBJECT

 public:
  FrameListener(std::mutex& mutex, wayland::FrameFocus& frames) : mutex_(mutex), frames_(frames) {}

 Q_SIGNALS:
  // Emitted by Listen alone, when it finds no bus to connect to. A bus that goes off later changes
  // the stated reason through Stop but does not raise the question by itself.
  void Off();

 public Q_SLOTS:
  // Listens where the desktop has the bus on and this is not listening yet; else says it is off.
  void Listen() {
    // Comes before the early returns, so that even with the bus off a later switch-on is noticed
    // and calls Listen again.
    WatchStatus();
    if (bus_ && bus_->isConnected()) return;
    // A dead connection has to be dropped by name first: connecting again under a name still in
    // use would hand back the old one.
    if (bus_) Stop(kGone);
    bus_ = atspi::Connect(kConnectionName);
    if (!bus_) {
      Stop(kOff);
      Q_EMIT Off();
      return;
    }
    // Subscribing before listing leaves no gap: an event that arrives during the listing waits in
    // this thread's queue and is applied on top of it. The other order would lose a window change
    // between the two.
    Subscribe();
    {
      std::lock_guard lock(mutex_);
      frames_.Listening();
    }
    for (const atspi::Accessible& app : atspi::Applications(*bus_)) ListProgram(app.service);
  }

 private Q_SLOTS:
  void StateChanged(const QDBusMessage& message) {
    // The arguments start with the state's name and its new value: ("active", 1) means the frame
    // came to the front, ("active", 0) that it left it.
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || args[0].toString() != QStringLiteral("active")) return;
    Activity(message.service(), message.path(), args[1].toInt() != 0);
  }

  void WindowChanged(const QDBusMessage& message) {
    // The three window signals share this slot, so the member name tells them apart; what is
    // neither Destroy nor Activate is Deactivate, hence active = false.
    if (message.member() == QStringLiteral("Destroy")) {
      WindowGone(message.service(), message.path());
      return;
    }
    Activity(message.service(), message.path(), message.member() == QStringLiteral("Activate"));
  }

  void PropertyChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 4 || args[0].toString() != QStringLiteral("accessible-name")) return;
    // Names change on every object of a page; only frames already known are worth a word.
    std::lock_guard lock(mutex_);
    frames_.Named(message.service().toStdString(), message.path().toStdString(),
                  args[3].value<QDBusVariant>().variant().toString().toStdString());
  }

  void ProgramsChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 4) return;
    // The child is a (service, path) structure inside a variant, which Qt leaves undecoded as a
    // QDBusArgument; qdbus_cast reads it with the operator registered by RegisterTypes.
    const auto app = qdbus_cast<atspi::Accessible>(args[3].value<QDBusVariant>().variant().value<QDBusArgument>());
    if (app.service.isEmpty()) return;
    if (args[0].toString().startsWith(QStringLiteral("add"))) {
      ListProgram(app.service);
    } else if (args[0].toString().startsWith(QStringLiteral("remove"))) {
      Forget(app.service);
    }
  }

  void NameOwnerChanged(const QString& name, const QString&, const QString& owner) {
    // Names beginning with a colon are the connections' unique names; an empty new owner means the
    // program left the bus, even if it never announced its removal.
    if (owner.isEmpty() && name.startsWith(QLatin1Char(':'))) Forget(name);
    // A restarted registry knows nothing of earlier requests, so the events are asked for again.
    if (name == atspi::kRegistry && !owner.isEmpty() && bus_) Register();
  }

  void StatusChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface != QStringLiteral("org.a11y.Status")) return;
    // The signal carries only the properties that changed, so a missing one reads as false here.
    // That is enough to start listening but not to stop: if IsEnabled turns false while a screen
    // reader keeps the bus on, BusIsOn asks for both before anything is torn down.
    const bool on = changed.value(QStringLiteral("IsEnabled")).toBool() ||
                    changed.value(QStringLiteral("ScreenReaderEnabled")).toBool();
    if (on) {
      Listen();
    } else if (!atspi::BusIsOn()) {
      Stop(kOff);
    }
  }

  void BusGone() { Stop(kGone); }

 private:
  void WatchStatus() {
    // The pointer doubles as the "already watching" mark, as Listen runs many times. The watcher
    // is made here and not in the constructor, so that it belongs to the listener's thread. Stop
    // leaves it in place, which is how a bus turned on later is noticed.
    if (statusWatch_) return;
    QDBusConnection session = QDBusConnection::sessionBus();
    session.connect(kA11yBus, QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this, SLOT(StatusChanged(QString, QVariantMap, QStringList)));
    statusWatch_ = new QDBusServiceWatcher(kA11yBus, session, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(statusWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &FrameListener::BusGone);
  }

  void Subscribe() {
    // An empty service or path matches every sender; the registry's and the daemon's signals below
    // are tied to their senders instead.
    const QString any;
    const QString object = QStringLiteral("org.a11y.atspi.Event.Object");
    const QString window = QStringLiteral("org.a11y.atspi.Event.Window");
    // The bus's daemon passes on only the details asked for: names change on every object.
    bus_->connect(any, any, object, QStringLiteral("StateChanged"), {QStringLiteral("active")}, QString(), this,
                  SLOT(StateChanged(QDBusMessage)));
    bus_->connect(any, any, object, QStringLiteral("PropertyChange"), {QStringLiteral("accessible-name")}, QString(),
                  this, SLOT(PropertyChanged(QDBusMessage)));
    for (const char* member : {"Activate", "Deactivate", "Destroy"})
      bus_->connect(any, any, window, QString::fromLatin1(member), this, SLOT(WindowChanged(QDBusMessage)));
    bus_->connect(atspi::kRegistry, atspi::kRootPath, object, QStringLiteral("ChildrenChanged"), this,
                  SLOT(ProgramsChanged(QDBusMessage)));
    bus_->connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                  SLOT(NameOwnerChanged(QString, QString, QString)));
    Register();
  }

  // Programs send only the events someone asked the registry for; a registry that starts
  // later is asked again.
  void Register() {
    const QString path = QStringLiteral("/org/a11y/atspi/registry");
    for (const char* event : kEvents) {
      const QString name = QString::fromLatin1(event);
      // Registries before 2.46 take the event's name alone.
      if (!atspi::Call(*bus_, atspi::kRegistry, path, atspi::kRegistry, QStringLiteral("RegisterEvent"),
                       {name, QStringList(), QString()}, true))
        atspi::Call(*bus_, atspi::kRegistry, path, atspi::kRegistry, QStringLiteral("RegisterEvent"), {name}, true);
    }
  }

  void Stop(const std::string& why) {
    // Also called with no connection, just to state the reason. The handle is released before the
    // name is dropped, and the list of non-frames goes too, because its keys are connection names
    // of the bus that is left.
    if (bus_) {
      bus_.reset();
      QDBusConnection::disconnectFromBus(kConnectionName);
    }
    notFrames_.clear();
    std::lock_guard lock(mutex_);
    frames_.Lost(why);
  }

  // A frame's `active` state changed; an object not known as a frame is looked at once, as it
  // may be a frame of a program or a window that came after the last listing.
  void Activity(const QString& service, const QString& path, bool active) {
    // Decides whether the event can be trusted to the current picture. A known frame is updated
    // directly. An object already found not to be a frame of a known program skips the listing,
    // which would otherwise cost a round of blocking calls for each of its events. Anything else
    // has its program listed, and is noted as a non-frame if it still does not appear.
    const std::string bus = service.toStdString(), object = path.toStdString();
    bool known = false, program = false;
    {
      // The lock is taken in separate short scopes because ListProgram takes it as well, and
      // std::mutex must not be locked twice by one thread.
      std::lock_guard lock(mutex_);
      known = frames_.IsFrame(bus, object);
      program = frames_.KnowsProgram(bus);
    }
    if (!known && !(program && notFrames_.value(service).contains(path))) {
      ListProgram(service);
      std::lock_guard lock(mutex_);
      if (!frames_.IsFrame(bus, object)) notFrames_[service].insert(path);
    }
    std::lock_guard lock(mutex_);
    frames_.Active(bus, object, active);
  }

  // Firefox destroys an object beside the frame, not the frame: its program is listed again.
  void WindowGone(const QString& service, const QString& path) {
    const std::string bus = service.toStdString(), object = path.toStdString();
    {
      std::lock_guard lock(mutex_);
      // A known frame is simply removed, and an unknown program is not worth listing. Only a stray
      // object of a known program leads to the new listing, which shows which frame is no longer
      // there.
      if (frames_.IsFrame(bus, object) || !frames_.KnowsProgram(bus)) {
        frames_.FrameGone(bus, object);
        return;
      }
    }
    ListProgram(service);
  }

  void ListProgram(const QString& service) {
    // Events already queued can still arrive after Stop has emptied the connection.
    if (!bus_) return;
    const atspi::Accessible root{service, QDBusObjectPath(atspi::kRootPath)};
    wayland::FrameFocus::Program program;
    // All questions to the program are asked before the lock is taken, so a program slow to answer
    // delays this thread and not those reading the focus.
    program.pid = atspi::ProcessOf(*bus_, service);
    program.executable = ExecutableOf(program.pid);
    program.name = atspi::Name(*bus_, root).toStdString();
    std::vector<wayland::FrameFocus::Frame> frames;
    for (const atspi::Accessible& frame : atspi::Children(*bus_, root)) {
      // A child may live in another process; its events come under that service's name, so it is
      // not counted as this program's frame.
      if (frame.service != service) continue;
      frames.push_back({frame.path.path().toStdString(), atspi::Name(*bus_, frame).toStdString(),
                        atspi::Has(atspi::States(*bus_, frame), atspi::kActive)});
    }
    std::lock_guard lock(mutex_);
    frames_.Listed(service.toStdString(), program, frames);
  }

  void Forget(const QString& service) {
    notFrames_.remove(service);
    std::lock_guard lock(mutex_);
    frames_.ProgramGone(service.toStdString());
  }

  // Both references point into the AccessibleFocus that owns this listener and deletes it before
  // its own members go.
  std::mutex& mutex_;
  wayland::FrameFocus& frames_;
  // Empty means not listening; used on the listener's thread alone, so it needs no lock.
  std::optional<QDBusConnection> bus_;
  QDBusServiceWatcher* statusWatch_ = nullptr;
  // Objects of each program that sent a frame's events and are not its frames.
  QMap<QString, QSet<QString>> notFrames_;
};

AccessibleFocus::AccessibleFocus() {
  atspi::RegisterTypes();
  // Made without a parent, because Qt does not move an object that has one to another thread; the
  // destructor therefore deletes it by hand.
  listener_ = new FrameListener(mutex_, frames_);
  listener_->moveToThread(&thread_);
  // Connected before the thread starts, so the first Off is not missed, and queued, so BusOff and
  // its message box run on this object's thread.
  connect(listener_, &FrameListener::Off, this, &AccessibleFocus::BusOff, Qt::QueuedConnection);
  thread_.start();
  QMetaObject::invokeMethod(listener_, &FrameListener::Listen, Qt::QueuedConnection);
}

AccessibleFocus::~AccessibleFocus() {
  // The order matters: once wait returns, no slot of the listener can be running, and it can be
  // deleted from this thread. A blocking call in progress is waited for.
  thread_.quit();
  thread_.wait();
  delete listener_;
}

// This and the following readers only lock and pass the question to the frame model, so they never
// wait on D-Bus.
std::optional<platform::FocusInfo> AccessibleFocus::Focused() {
  std::lock_guard lock(mutex_);
  return frames_.Focused();
}

void AccessibleFocus::MarkFocus() {
  std::lock_guard lock(mutex_);
  frames_.Mark();
}

std::optional<std::vector<platform::FocusEntry>> AccessibleFocus::TakeFocusHistory() {
  std::lock_guard lock(mutex_);
  return frames_.Take();
}

std::optional<std::vector<platform::FocusEntry>> AccessibleFocus::FocusHistory() {
  std::lock_guard lock(mutex_);
  return frames_.History();
}

std::optional<std::string> AccessibleFocus::WindowTitle(std::uint64_t window) {
  std::lock_guard lock(mutex_);
  return frames_.WindowTitle(window);
}

std::string AccessibleFocus::WhyUnseen() {
  std::lock_guard lock(mutex_);
  return frames_.Silent();
}

void AccessibleFocus::Started() {
  // Set before Listen is queued, so that the Off it may cause finds the flag. If the bus is on, no
  // Off comes and the flag stays set for the next one.
  askAtOff_ = true;
  QMetaObject::invokeMethod(listener_, &FrameListener::Listen, Qt::QueuedConnection);
}

void AccessibleFocus::BusOff() {
  // The Off from the attempt at construction is ignored: the user is troubled only after Start,
  // and once for each Start at most. A remembered refusal falls through below and does nothing.
  if (!askAtOff_) return;
  askAtOff_ = false;
  if (!OnGnome()) return;
  const std::optional<bool> answer = RememberedAnswer();
  if (!answer) {
    Ask();
  } else if (*answer) {
    Allow();
  }
}

void AccessibleFocus::Ask() {
  // The box is not modal, so Start can be pressed again while it is open; this keeps a second one
  // from appearing.
  if (asking_) return;
  asking_ = true;
  auto* box = new QMessageBox(
      QMessageBox::Question, QStringLiteral("Postclock"),
      QStringLiteral("Postclock types a post's keys only into the browser window in front, and this desktop tells "
                     "which window is in front only through its accessibility service, which is off.\n\n"
                     "Allow Postclock to turn the accessibility service on?"),
      QMessageBox::Yes | QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The strip may be in the tray: closing the question must not end the program.
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->setWindowModality(Qt::NonModal);
  // Consent is given by a choice, not by a key pressed on the way.
  box->setDefaultButton(QMessageBox::No);
  connect(box, &QMessageBox::buttonClicked, this, [this, box](QAbstractButton* button) {
    asking_ = false;
    const bool allowed = box->standardButton(button) == QMessageBox::Yes;
    Remember(allowed);
    if (allowed) Allow();
  });
  // A box that goes away without a button pressed stores no answer, so the flag is cleared here
  // and a later Start can ask again.
  connect(box, &QObject::destroyed, this, [this] { asking_ = false; });
  box->show();
}

void AccessibleFocus::Allow() {
  QDBusMessage set =
      QDBusMessage::createMethodCall(kA11yBus, QStringLiteral("/org/a11y/bus"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
  // Properties.Set takes its value as a variant, so the bool is wrapped in a QDBusVariant; a bare
  // one would give the call the wrong signature.
  set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(set), this);
  // Listen is queued whether the call succeeded or failed, as it checks the bus itself. If the bus
  // is still off, the resulting Off ends in BusOff, where askAtOff_ is already false, so this
  // cannot loop. If StatusChanged got there first, Listen finds the live connection and returns.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QMetaObject::invokeMethod(listener_, &FrameListener::Listen, Qt::QueuedConnection);
  });
}

}  // namespace postclock::qt

#include "AccessibleFocus.moc"
