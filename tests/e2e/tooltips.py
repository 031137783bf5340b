#!/usr/bin/python3
"""Prints the tooltip of every widget of the application whose process id is given, as the
accessibility bus (AT-SPI) shows it to screen readers: one "NAME<TAB>TOOLTIP" line each, with
line ends in a tooltip written as "\\n". Qt gives a widget without an accessible description its
tooltip as the description. Needs the session bus the program runs on.

Usage: tooltips.py PID
"""
import sys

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


def walk(bus, name, path, depth=0):
    if depth > 20:
        return
    try:
        description = str(prop(bus, name, path, "Description"))
        label = str(prop(bus, name, path, "Name"))
    except dbus.DBusException:
        return
    if description:
        print(label + "\t" + description.replace("\n", "\\n"))
    try:
        kids = children(bus, name, path)
    except dbus.DBusException:
        return
    for child_name, child_path in kids:
        walk(bus, str(child_name), str(child_path), depth + 1)


def main():
    pid = int(sys.argv[1])
    bus = a11y_bus()
    driver = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for app_name, app_path in children(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"):
        try:
            owner_pid = int(driver.GetConnectionUnixProcessID(app_name, dbus_interface="org.freedesktop.DBus"))
        except dbus.DBusException:
            continue
        if owner_pid == pid:
            walk(bus, str(app_name), str(app_path))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
