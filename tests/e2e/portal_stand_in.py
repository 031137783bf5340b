"""A stand-in for the desktop portal's Inhibit on a private session bus: logs each request and
each close, one a line, to LOG, and writes READY once it owns the portal's name.

Usage: portal_stand_in.py LOG READY
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
log = open(sys.argv[1], "a", buffering=1)
bus = dbus.SessionBus()
PORTAL = "org.freedesktop.portal.Desktop"


class Request(dbus.service.Object):
    def __init__(self, path):
        super().__init__(bus, path)
        self.path = path

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        log.write(f"close {self.path}\n")
        self.remove_from_connection()


class Portal(dbus.service.Object):
    count = 0

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="sua{sv}", out_signature="o",
                         sender_keyword="sender")
    def Inhibit(self, window, flags, options, sender=None):
        Portal.count += 1
        path = "/org/freedesktop/portal/desktop/request/%s/t%d" % (sender[1:].replace(".", "_"), Portal.count)
        Request(path)
        log.write(f"inhibit {int(flags)} {options.get('reason', '')} {path}\n")
        return dbus.ObjectPath(path)


name = dbus.service.BusName(PORTAL, bus)
Portal(bus, "/org/freedesktop/portal/desktop")
with open(sys.argv[2], "w") as ready:
    ready.write("ready\n")
GLib.MainLoop().run()
