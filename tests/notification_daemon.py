#!/usr/bin/python3
"""A desktop's notification server on the session bus, for the tests: it takes each
notification as a server does, writes it as a line of JSON to a file, and clicks the latest one
when asked (a file named `click` beside it, holding the action's key), as a person would.
   notification_daemon.py NOTIFICATIONS_FILE [CAPABILITIES]
CAPABILITIES, comma-separated, are what it says it can do (actions, body and body-markup unless
given). It writes NOTIFICATIONS_FILE.ready once it owns the server's name on the bus."""
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, out, caps):
        super().__init__(bus, PATH)
        self.out = out
        self.caps = caps
        self.latest = 0

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self.caps

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-notifications", "lystrel", "1", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.latest = int(replaces) if replaces else self.latest + 1
        with open(self.out, "a", encoding="utf-8") as f:
            f.write(json.dumps({"id": self.latest, "app": str(app), "summary": str(summary),
                                "body": str(body), "actions": [str(a) for a in actions],
                                "replaces": int(replaces)}) + "\n")
        return dbus.UInt32(self.latest)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.NotificationClosed(nid, 3)

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    def poll(self):
        click = os.path.join(os.path.dirname(self.out), "click")
        if os.path.exists(click):
            with open(click, encoding="utf-8") as f:
                key = f.read().strip()
            os.remove(click)
            self.ActionInvoked(dbus.UInt32(self.latest), key)
        return True


def main():
    out = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    caps = sys.argv[2].split(",") if len(sys.argv) > 2 else ["actions", "body", "body-markup"]
    server = Server(bus, out, caps)
    # Kept: the name is let go once the object goes.
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    open(out + ".ready", "w").close()
    GLib.timeout_add(50, server.poll)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
