#!/usr/bin/env python3
"""The screen and pointer of a headless mutter, as the tests use an Xvfb's.

mutter 49 and later run only as a display server or headless; headless, its
screen is seen through a screen cast (PipeWire) and its pointer moved through
a remote desktop session, both on the session bus. Reads one command a line
on standard input and answers each with one line, "ok" or "error: WHY":
    shot PATH     the whole screen, as a binary PPM file
    move X Y      the pointer to X, Y on the screen, arriving as a mouse does
    button N 1|0  button N (1 left, 2 middle, 3 right) pressed or released
Prints "ready" first, once the cast has started. Its first argument is
the screen_cast_shot that takes each image (as a binary PPM). With a scale
as its second, it first sets the monitor to it, as GNOME's display settings
do (through mutter's display configuration), where mutter offers that scale.
"""
import subprocess
import sys

from gi.repository import Gio, GLib

MUTTER = "org.gnome.Mutter"
# Linux's input event codes of the left, middle and right buttons.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
KEY_LEFTSHIFT = 42


def call(bus, dest, path, iface, method, args=None):
    return bus.call_sync(dest, path, iface, method, args, None, 0, 5000, None).unpack()


def set_scale(bus, scale):
    def display_config(method, args=None):
        return call(bus, MUTTER + ".DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                    MUTTER + ".DisplayConfig", method, args)
    serial, monitors, _logical, _properties = display_config("GetCurrentState")
    # Each monitor: (connector, vendor, product, serial), its modes, its properties.
    (connector, _vendor, _product, _serial), modes, _ = monitors[0]
    mode = next(mode for mode in modes if mode[6].get("is-current"))
    if not any(abs(offered - scale) < 0.01 for offered in mode[5]):
        raise RuntimeError(f"mutter offers the scales {mode[5]} for {mode[0]}, not {scale}")
    # A temporary configuration (method 1), one logical monitor at 0,0.
    display_config("ApplyMonitorsConfig", GLib.Variant(
        "(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, [(0, 0, scale, 0, True, [(connector, mode[0], {})])], {})))


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    shot_taker = sys.argv[1]
    if len(sys.argv) > 2:
        try:
            set_scale(bus, float(sys.argv[2]))
        except (GLib.Error, RuntimeError) as error:
            print(f"error: {error}", flush=True)
            return 1
    remote = call(bus, MUTTER + ".RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                  MUTTER + ".RemoteDesktop", "CreateSession")[0]
    remote_id = call(bus, MUTTER + ".RemoteDesktop", remote, "org.freedesktop.DBus.Properties",
                     "Get", GLib.Variant("(ss)", (MUTTER + ".RemoteDesktop.Session", "SessionId")))[0]
    cast = call(bus, MUTTER + ".ScreenCast", "/org/gnome/Mutter/ScreenCast", MUTTER + ".ScreenCast",
                "CreateSession",
                GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", remote_id)},)))[0]
    # The pointer is left out of the picture, as an X server's screen image
    # leaves it out.
    stream = call(bus, MUTTER + ".ScreenCast", cast, MUTTER + ".ScreenCast.Session", "RecordMonitor",
                  GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 0)})))[0]
    loop = GLib.MainLoop()
    node = []

    def added(_connection, _sender, _path, _iface, _signal, parameters, _data):
        node.append(parameters.unpack()[0])
        loop.quit()

    bus.signal_subscribe(None, MUTTER + ".ScreenCast.Stream", "PipeWireStreamAdded", stream, None, 0,
                         added, None)
    call(bus, MUTTER + ".RemoteDesktop", remote, MUTTER + ".RemoteDesktop.Session", "Start")
    GLib.timeout_add(10000, loop.quit)
    loop.run()
    if not node:
        print("error: the screen cast never started", flush=True)
        return 1
    # A seat with no keyboard gives no client the keyboard focus, and then
    # none may read the clipboard: a press and release of Shift makes the
    # session's keyboard, as a person's first key does.
    for pressed in (True, False):
        call(bus, MUTTER + ".RemoteDesktop", remote, MUTTER + ".RemoteDesktop.Session",
             "NotifyKeyboardKeycode", GLib.Variant("(ub)", (KEY_LEFTSHIFT, pressed)))
    print("ready", flush=True)

    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "shot" and len(words) == 2:
                # A consumer of its own for each image: mutter draws the
                # screen afresh for a consumer that starts.
                shot = subprocess.run([shot_taker, str(node[0]), words[1]], capture_output=True, text=True,
                                      timeout=10)
                if shot.returncode != 0:
                    raise RuntimeError(shot.stderr.strip()[-200:] or "screen_cast_shot failed")
            elif words[0] == "move" and len(words) == 3:
                # A jump to a pixel beside the place and a mouse's one-pixel
                # step onto it. mutter's X server takes a motion with no
                # relative part through a device other than the one whose
                # moves it checks when the compositor says the pointer left
                # its windows, and would then keep the pointer on the window
                # it left; a mouse's motions all have one.
                x, y = float(words[1]), float(words[2])
                step = -1.0 if x >= 1 else 1.0
                call(bus, MUTTER + ".RemoteDesktop", remote, MUTTER + ".RemoteDesktop.Session",
                     "NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (stream, x - step, y)))
                call(bus, MUTTER + ".RemoteDesktop", remote, MUTTER + ".RemoteDesktop.Session",
                     "NotifyPointerMotionRelative", GLib.Variant("(dd)", (step, 0.0)))
            elif words[0] == "button" and len(words) == 3:
                call(bus, MUTTER + ".RemoteDesktop", remote, MUTTER + ".RemoteDesktop.Session",
                     "NotifyPointerButton",
                     GLib.Variant("(ib)", (BUTTONS[int(words[1])], words[2] == "1")))
            else:
                raise RuntimeError("no such command: " + line.strip())
            print("ok", flush=True)
        except (GLib.Error, RuntimeError, KeyError, ValueError, subprocess.TimeoutExpired) as error:
            print(f"error: {error}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
