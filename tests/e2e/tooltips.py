#!/usr/bin/python3
"""Prints the tooltip of every widget of the application whose process id is given, as the
accessibility bus (AT-SPI) shows it to screen readers: one "NAME<TAB>TOOLTIP" line each, with
line ends in a tooltip written as "\\n". Qt gives a widget without an accessible description its
tooltip as the description. Needs the session bus the program runs on.

Usage: tooltips.py PID
       tooltips.py PID --until TEXT SECONDS
The second form asks again and again, once connected, until a tooltip holds TEXT, and then prints
the time it was seen (nanoseconds since the epoch); it fails when SECONDS pass first. Started
before the change it waits for, it measures the program, not the start of this script.
"""
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"


def a11y_bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    address = dbus.Interface(launcher, "org.a11y.Bus").GetAddress()
    return dbus.bus.BusConnection(str(address))


def prop(bus, name, path, what):
    obj = bus.get_object(name, path, introspect=False)
    return obj.Get(ACCESSIBLE, what, dbus_interface="org.freedesktop.DBus.Properties")


def children(bus, name, path):
    obj = bus.get_object(name, path, introspect=False)
    return obj.GetChildren(dbus_interface=ACCESSIBLE)


def walk(bus, name, path, found, depth=0):
    if depth > 20:
        return
    try:
        description = str(prop(bus, name, path, "Description"))
        label = str(prop(bus, name, path, "Name"))
    except dbus.DBusException:
        return
    if description:
        found.append(label + "\t" + description.replace("\n", "\\n"))
    try:
        kids = children(bus, name, path)
    except dbus.DBusException:
        return
    for child_name, child_path in kids:
        walk(bus, str(child_name), str(child_path), found, depth + 1)


def application(bus, pid):
    driver = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for app_name, app_path in children(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"):
        try:
            owner_pid = int(driver.GetConnectionUnixProcessID(app_name, dbus_interface="org.freedesktop.DBus"))
        except dbus.DBusException:
            continue
        if owner_pid == pid:
            return str(app_name), str(app_path)
    return None


def tooltips(bus, app):
    found = []
    walk(bus, app[0], app[1], found)
    return found


def main():
    pid = int(sys.argv[1])
    bus = a11y_bus()
    if len(sys.argv) == 5 and sys.argv[2] == "--until":
        text, deadline = sys.argv[3], time.monotonic() + float(sys.argv[4])
        app = None
        while time.monotonic() < deadline:
            app = app or application(bus, pid)
            if app and any(text in line for line in tooltips(bus, app)):
                print(time.time_ns())
                return 0
            time.sleep(0.05)
        return 1
    app = application(bus, pid)
    if not app:
        return 1
    for line in tooltips(bus, app):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
