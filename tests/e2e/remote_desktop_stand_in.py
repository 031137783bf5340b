"""A stand-in for the desktop portal's RemoteDesktop on a private session bus, answering as the
real one does: each call is a Request object whose Response signal comes after the method
returned; Start shows a "dialog" (a line in the log) unless the session restores a token it
handed out earlier; a granted session passes each keysym on into headless mutter through
mutter's own remote desktop, which no dialog guards (a test's stand-in only).

Logs one line per event to LOG: create, select TYPES persist=MODE token=TOKEN, start, dialog,
granted TOKEN, refused, key KEYSYM down|up, close. Writes READY once it owns the portal's name.

Usage: remote_desktop_stand_in.py LOG READY TOKENS MODE VERSION
  TOKENS   a file of the tokens still valid, one a line, kept across runs
  MODE     granted | refused: what the user answers at the dialog
  VERSION  the interface's version: 1 (no persistence) or 2
"""
import secrets
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
log = open(sys.argv[1], "a", buffering=1)
tokens_file, mode, version = sys.argv[3], sys.argv[4], int(sys.argv[5])
bus = dbus.SessionBus()
PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD = 1


def valid_tokens():
    try:
        with open(tokens_file) as f:
            return [line.strip() for line in f if line.strip()]
    except FileNotFoundError:
        return []


def keep_tokens(tokens):
    with open(tokens_file, "w") as f:
        f.write("".join(t + "\n" for t in tokens))


class Mutter:
    """Mutter's own remote desktop: one session, started when the portal's is granted."""

    def __init__(self):
        self.session = None

    def start(self):
        if self.session:
            return
        rd = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = rd.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
        self.session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                      "org.gnome.Mutter.RemoteDesktop.Session")
        self.session.Start()

    def key(self, keysym, pressed):
        self.session.NotifyKeyboardKeysym(dbus.UInt32(keysym), dbus.Boolean(pressed))

    def stop(self):
        if self.session:
            self.session.Stop()
            self.session = None


mutter = Mutter()


class Request(dbus.service.Object):
    def __init__(self, sender, token):
        self.path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        super().__init__(bus, self.path)

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()

    def answer(self, response, results):
        # After the method's reply, as the real portal answers once its dialog is done.
        def send():
            self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            self.remove_from_connection()
            return False
        GLib.timeout_add(50, send)


class Session(dbus.service.Object):
    def __init__(self, sender, token):
        self.path = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        super().__init__(bus, self.path)
        self.types = 0
        self.persist = 0
        self.token = ""
        self.granted = False

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        log.write("close\n")
        self.end()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass

    def end(self):
        self.granted = False
        mutter.stop()
        self.remove_from_connection()
        sessions.pop(self.path, None)


sessions = {}


class Portal(dbus.service.Object):
    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        log.write("create\n")
        session = Session(sender, str(options["session_handle_token"]))
        sessions[session.path] = session
        request = Request(sender, str(options["handle_token"]))
        request.answer(0, {"session_handle": dbus.String(session.path)})
        return dbus.ObjectPath(request.path)

    @dbus.service.method(IFACE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, handle, options, sender=None):
        session = sessions[str(handle)]
        session.types = int(options.get("types", 0))
        if version >= 2:
            session.persist = int(options.get("persist_mode", 0))
            session.token = str(options.get("restore_token", ""))
        log.write("select %d persist=%d token=%s\n" % (session.types, session.persist, session.token or "-"))
        request = Request(sender, str(options["handle_token"]))
        request.answer(0, {})
        return dbus.ObjectPath(request.path)

    @dbus.service.method(IFACE, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, handle, parent, options, sender=None):
        log.write("start\n")
        session = sessions[str(handle)]
        request = Request(sender, str(options["handle_token"]))
        tokens = valid_tokens()
        restored = session.token != "" and session.token in tokens
        if session.token in tokens:
            tokens.remove(session.token)  # a token restores one session only
        if not restored:
            log.write("dialog\n")
            if mode != "granted":
                keep_tokens(tokens)
                log.write("refused\n")
                request.answer(1, {})
                return dbus.ObjectPath(request.path)
        results = {"devices": dbus.UInt32(session.types & KEYBOARD)}
        new_token = ""
        if session.persist:
            new_token = secrets.token_hex(8)
            tokens.append(new_token)
            results["restore_token"] = dbus.String(new_token)
        keep_tokens(tokens)
        session.granted = True
        mutter.start()
        log.write("granted %s\n" % (new_token or "-"))
        request.answer(0, results)
        return dbus.ObjectPath(request.path)

    @dbus.service.method(IFACE, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeysym(self, handle, options, keysym, state):
        session = sessions.get(str(handle))
        if not session or not session.granted:
            raise dbus.exceptions.DBusException("no such session", name="org.freedesktop.DBus.Error.AccessDenied")
        log.write("key %d %s\n" % (keysym, "down" if state else "up"))
        mutter.key(keysym, state != 0)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != IFACE:
            raise dbus.exceptions.DBusException("No such interface " + interface,
                                                name="org.freedesktop.DBus.Error.UnknownInterface")
        return {"version": dbus.UInt32(version), "AvailableDeviceTypes": dbus.UInt32(3)}


Portal(bus, PATH)
name = dbus.service.BusName(PORTAL, bus)
with open(sys.argv[2], "w") as ready:
    ready.write("ready\n")
GLib.MainLoop().run()
