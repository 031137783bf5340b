#!/usr/bin/python3
"""Stands in for a panel's tray on the session bus: the StatusNotifierWatcher that programs
register their tray icons with (org.kde.StatusNotifierWatcher, with a host registered, so that
Qt shows its icons through it), and the reading a panel does of an icon: its tooltip, as the
panel shows it on hover, and a click on it.

Usage: status_notifier_host.py serve     the watcher, until it is ended
       status_notifier_host.py tip       prints the tooltip of the newest icon still there
                                          (its title, then its text when it has one)
       status_notifier_host.py activate  clicks that icon as a panel does
       status_notifier_host.py menu      right-clicks it (asks for its menu)
Exit status 1 when no icon is there.
"""
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
PROPERTIES = "org.freedesktop.DBus.Properties"
INTROSPECTABLE = "org.freedesktop.DBus.Introspectable"
INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or only its path on the sender's connection.
        item = sender + service if service.startswith("/") else service + "/StatusNotifierItem"
        self.items.append(str(item))
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    def values(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    # Qt reads the properties through an interface that it builds from this description, which
    # dbus-python would give without them.
    @dbus.service.method(INTROSPECTABLE, in_signature="", out_signature="s")
    def Introspect(self):
        return INTROSPECTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.values()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.values()


def serve():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    name = dbus.service.BusName(WATCHER, bus)
    print("serving", flush=True)
    GLib.MainLoop().run()
    del watcher, name


def newest_item(bus):
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES)
    for item in reversed([str(i) for i in items]):
        name, path = item[: item.index("/")], item[item.index("/") :]
        try:
            obj = bus.get_object(name, path, introspect=False)
            obj.Get(ITEM, "Id", dbus_interface=PROPERTIES)
            return obj
        except dbus.DBusException:
            continue
    return None


def main():
    if sys.argv[1:] == ["serve"]:
        serve()
        return 0
    bus = dbus.SessionBus()
    item = newest_item(bus)
    if item is None:
        return 1
    if sys.argv[1:] == ["tip"]:
        _icon, _pixmaps, title, text = item.Get(ITEM, "ToolTip", dbus_interface=PROPERTIES)
        print(str(title) + ("\n" + str(text) if text else ""))
    elif sys.argv[1:] == ["activate"]:
        item.Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)
    elif sys.argv[1:] == ["menu"]:
        item.ContextMenu(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
