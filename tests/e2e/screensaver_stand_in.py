"""A stand-in for a desktop's screen locker on a private session bus: owns
org.freedesktop.ScreenSaver, active from the start; logs each GetActive to LOG, and writes
READY once it owns the name. SIGUSR1 unlocks it: the state turns inactive and ActiveChanged
says so, as a locker does when the user is back.

Usage: screensaver_stand_in.py LOG READY
"""
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
log = open(sys.argv[1], "a", buffering=1)
bus = dbus.SessionBus()
NAME = "org.freedesktop.ScreenSaver"


class ScreenSaver(dbus.service.Object):
    active = True

    @dbus.service.method(NAME, in_signature="", out_signature="b")
    def GetActive(self):
        log.write(f"asked {self.active}\n")
        return self.active

    @dbus.service.signal(NAME, signature="b")
    def ActiveChanged(self, active):
        log.write(f"signal {active}\n")


saver = ScreenSaver(bus, "/org/freedesktop/ScreenSaver")
name = dbus.service.BusName(NAME, bus)


def unlock():
    saver.active = False
    saver.ActiveChanged(False)
    return False


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, unlock)
with open(sys.argv[2], "w") as ready:
    ready.write("ready\n")
GLib.MainLoop().run()
