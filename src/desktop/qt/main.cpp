#include <QApplication>
#include <QSocketNotifier>
#include <clocale>
#include <csignal>
#include <iostream>
#include <memory>

#include "app/MainWindow.h"
#include "cli/CommandLine.h"
#include "desktop/qt/DBusSleepGuard.h"
#include "desktop/qt/EndSignals.h"
#include "desktop/qt/QtNotifyArea.h"
#include "desktop/qt/QtWindow.h"
#include "desktop/qt/AccessibleDocuments.h"
#include "desktop/qt/AccessibleFocus.h"
#include "desktop/qt/PortalKeys.h"
#include "desktop/qt/ScreenSaverWatch.h"
#include "desktop/qt/SingleInstance.h"
#include "platform/Desktop.h"
#include "platform/ThreadWorker.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixShell.h"
#include "platform/posix/PosixTextFiles.h"
#include "platform/posix/DataFolder.h"
#include "platform/posix/StderrDiagnostics.h"
#include "platform/posix/WaylandSession.h"
#include "platform/wayland/WlrKeyboard.h"
#include "platform/x11/XdoKeyboard.h"

using namespace postclock;

namespace {

// Options are handled before the toolkit starts, so that they need no display.
std::optional<int> RunOptions(int argc, char** argv, const platform::Folders& folders, cli::WindowStart& start) {
  if (argc <= 1) return std::nullopt;
  // The clock's time format comes from the user's locale, as in the window.
  std::setlocale(LC_ALL, "");
  posix::PosixClock clock;
  posix::PosixTextFiles files;
  posix::PosixByteFile bytes;
  cli::Services services{clock, files, bytes, folders.data};
  return cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), services, std::cout, std::cerr, &start);
}

// In a Wayland session, the compositor's virtual keyboard and list of windows where it offers
// both (the wlroots ones); else nullptr, and `why` says what it lacks.
std::unique_ptr<wayland::WlrKeyboard> CompositorKeyboard(std::string& why) {
  if (!posix::IsWaylandSession() || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
  auto keyboard = std::make_unique<wayland::WlrKeyboard>();
  if (keyboard->Usable()) return keyboard;
  why = keyboard->Missing();
  return nullptr;
}

// GNOME and KDE offer no wlroots protocols: keys through the desktop portal where it offers
// them, the focus from the accessibility bus.
bool PortalOffered() {
  return posix::IsWaylandSession() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qt::PortalKeys::Offered();
}

// The focus history is read as the display server reports it, never by waiting for it.
std::unique_ptr<QSocketNotifier> WatchFocus(wayland::WlrKeyboard* wlr, x11::XdoKeyboard& xdo) {
  const int fd = wlr ? wlr->Descriptor() : xdo.FocusDescriptor();
  if (fd < 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [wlr, &xdo] {
    if (wlr)
      wlr->Poll();
    else
      xdo.PollFocus();
  });
  return notifier;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails instead of ending the program: a log line that cannot
  // be written then waits in memory like any other. Programs it starts get the default back.
  std::signal(SIGXFSZ, SIG_IGN);
  const platform::Folders folders = posix::ProgramFolders();
  cli::WindowStart start;
  if (const auto status = RunOptions(argc, argv, folders, start)) return *status;
  // An installed program keeps its data in the user's folder, made at the first start.
  std::string why;
  if (!posix::PrepareDataFolder(folders, why)) std::cerr << "postclock: cannot make the data folder: " << why << "\n";

  // The light repaints a few hundred pixels 64 times a second. Through shared memory each
  // repaint also brings back an event that wakes Qt's X reader thread; over the socket the
  // pixels cost less than that wake-up.
  qputenv("QT_XCB_NO_MITSHM", "1");
  // Qt's own event dispatcher rather than glib's: nothing here needs a glib main loop, and
  // measured running shown, glib's costs about a tenth of the program's time at 64 wake-ups a
  // second.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  // In a Wayland session keys and the focus come from the compositor where it offers a
  // virtual keyboard and its list of windows (the wlroots ones); elsewhere they are X11's, and
  // the window runs under Xwayland, where the X11 focus can see it.
  std::string x11Why;
  std::unique_ptr<wayland::WlrKeyboard> wlrKeyboard = CompositorKeyboard(x11Why);
  const bool portal = !wlrKeyboard && PortalOffered();
  // Without Qt's wayland plugin, Xwayland still shows the window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", wlrKeyboard || portal ? "wayland;xcb" : "xcb");
  // Also sets the C locale from the environment, which the clock's time format comes from.
  QApplication app(argc, argv);

  qt::QtWindow window(folders);
  // One scheduler per data folder: a later start brings the running copy's window forward and
  // ends here, before it has a window of its own.
  qt::SingleInstance instance(folders.data);
  switch (instance.Claim()) {
    case qt::SingleInstance::Outcome::Forwarded:
      return 0;
    case qt::SingleInstance::Outcome::NoAnswer:
      return 1;
    case qt::SingleInstance::Outcome::Run:
    case qt::SingleInstance::Outcome::Unguarded:
      break;
  }

  posix::PosixClock clock;
  posix::PosixTextFiles files;
  posix::PosixShell shell;
  x11::XdoKeyboard xdoKeyboard;
  posix::StderrDiagnostics diagnostics;
  std::unique_ptr<qt::AccessibleFocus> accessibleFocus;
  std::unique_ptr<qt::PortalKeys> portalKeys;
  if (portal) {
    accessibleFocus = std::make_unique<qt::AccessibleFocus>();
    portalKeys = std::make_unique<qt::PortalKeys>(*accessibleFocus, diagnostics);
  }
  platform::Keyboard& keyboard = wlrKeyboard  ? static_cast<platform::Keyboard&>(*wlrKeyboard)
                                 : portalKeys ? static_cast<platform::Keyboard&>(portalKeys->keyboard)
                                              : xdoKeyboard;
  // The window's icon: drawn once, and the one the tray record names (IconHandle).
  qt::QtNotifyArea notifyArea(window.windowIcon());
  qt::DBusSleepGuard sleepGuard(diagnostics);
  // The worker's results come back through the event loop; one posted as the program ends is
  // dropped with its context.
  QObject workDone;
  platform::ThreadWorker worker([] { return std::make_unique<posix::PosixTextFiles>(); },
                                [&workDone](std::function<void()> done) {
                                  QMetaObject::invokeMethod(&workDone, std::move(done), Qt::QueuedConnection);
                                });
  qt::AccessibleDocuments documents(clock);
  platform::Desktop desktop{window,     clock,       files,  shell,      keyboard,
                            notifyArea, diagnostics, worker, sleepGuard, documents};

  // The lockers' word, for the keys to wait on; the X server's answers do not wait for it. The
  // compositor's keyboard takes it whole.
  const auto heard = [&] {
    if (wlrKeyboard) wlrKeyboard->busSaysLocked = xdoKeyboard.BusSaysLocked();
    if (portalKeys) {
      portalKeys->keyboard.desktopSaver = xdoKeyboard.desktopSaver;
      portalKeys->keyboard.gnomeSaver = xdoKeyboard.gnomeSaver;
      portalKeys->keyboard.sessionHint = xdoKeyboard.sessionHint;
    }
  };
  qt::ScreenSaverWatch desktopSaver(QStringLiteral("org.freedesktop.ScreenSaver"), [&](platform::LockWord word) {
    xdoKeyboard.desktopSaver = word;
    heard();
  });
  qt::ScreenSaverWatch gnomeSaver(QStringLiteral("org.gnome.ScreenSaver"), [&](platform::LockWord word) {
    xdoKeyboard.gnomeSaver = word;
    heard();
  });
  qt::LockedHintWatch sessionHint([&](platform::LockWord word) {
    xdoKeyboard.sessionHint = word;
    heard();
  });
  const std::unique_ptr<QSocketNotifier> focusEvents = WatchFocus(wlrKeyboard.get(), xdoKeyboard);

  MainWindow form(desktop);
  form.Notes.waylandSession = posix::IsWaylandSession() && !wlrKeyboard && !portalKeys;
  if (portalKeys) diagnostics.Warn("keys through the desktop portal, the focus from the accessibility bus");
  if (form.Notes.waylandSession && !x11Why.empty()) diagnostics.Warn("keys through X11 (Xwayland): " + x11Why);
  // An opener that failed after it started is heard of as soon as it ends.
  std::unique_ptr<QSocketNotifier> openerEvents;
  if (const int fd = shell.FailureDescriptor(); fd >= 0) {
    openerEvents = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(openerEvents.get(), &QSocketNotifier::activated, [&form] { form.OpenerEnded(); });
  }
  notifyArea.onActivated = [&form, &window](const platform::NotifyIconData& data, platform::TrayActivation a) {
    if (data.hWnd == window.NativeHandle()) form.OnTrayActivated(a);
  };
  window.Attach(form);
  // The lock look falls on the clock's second, in the same wake-up.
  instance.Watch().KeepBeatOf(&form.ClockTimer);
  window.Ticks().Drive(instance.Watch());
  form.OnLoad();
  instance.OnOtherStart([&form] { form.BringForward(); });
  // A signal closes the window, which unloads the form and ends the event loop.
  qt::EndSignals endSignals([&window] { window.close(); });
  // The first show raises the first resize event, which gives the window its size.
  window.show();
  // As a press of Start would, once the window and its light are there.
  if (start.running) form.OnStart();
  // Closing the window, by hand or by a signal, unloads the form (OnClose), which gives
  // the log its last try before the loop ends.
  return app.exec();
}
