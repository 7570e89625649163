"""A desktop notification service on the session bus for the launcher's test: writes the app name,
summary, body and urgency of every Notify call to the file named as its argument, and creates
FILE.bereit once it owns its name."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

protokoll = sys.argv[1]


class Dienst(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, ersetzt, symbol, titel, text, aktionen, hinweise, dauer):
        with open(protokoll, "a", encoding="utf-8") as f:
            f.write(f"{app}\n{titel}\n{text}\nurgency {int(hinweise.get('urgency', -1))}\n")
        return dbus.UInt32(1)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.Notifications", bus)
Dienst(bus, "/org/freedesktop/Notifications")
open(protokoll + ".bereit", "w").close()
GLib.MainLoop().run()
