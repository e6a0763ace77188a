"""Swatchling as a screen reader sees it through AT-SPI.

Run by accessibility_test.sh with the window's client area at (X, Y) and the
text the clipboard holds before anything is copied. Moves and clicks are made
with xdotool, the clipboard read with xclip.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BORDER = 2  # the palette's border, around its drawing surface
window_x, window_y, untouched = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


pointer_at = None


def point_at_surface(x, y):
    global pointer_at
    pointer_at = (x, y)
    xdotool("mousemove", window_x + BORDER + x, window_y + BORDER + y)


def copy_hovered():
    shown = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{window_x + 8}+{window_y + 152}",
                            "-depth", "8", "txt:-"], capture_output=True, text=True).stdout
    return "(0,136,255)" in shown.replace(" ", "")


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                            capture_output=True, text=True, timeout=5)
    return result.stdout if result.returncode == 0 else "<no clipboard>"


# Description changes of the palette, as they reach a screen reader.
described = []
context = GLib.MainContext.default()


def on_description(event):
    if event.source is not None and event.source.name == "Palette":
        described.append(event.source.description)


def pump():
    while context.iteration(False):
        pass


# Looks again every 50 ms, the pace of the looking, for up to the given time.
def wait_for(predicate, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        if predicate():
            return True
        time.sleep(0.05)
    pump()
    return predicate()


def caught_up():
    """Returns once the program has handled everything asked of it so far and
    every notice it sent meanwhile has been taken in here. The program
    handles input in order: once the pointer's move onto Copy shows, so has
    everything before it, and the move changes no description. A question
    put to the program then comes back after every notice it sent before
    the answer."""
    xdotool("mousemove", window_x + 66, window_y + 160)
    check(wait_for(copy_hovered), "Copy takes its hover colour as the pointer arrives")
    palette.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pump()


def back_on_palette():
    """Puts the pointer back where it was on the palette, on the swatch
    selected there, which changes no description either."""
    point_at_surface(*pointer_at)
    check(wait_for(lambda: not copy_hovered()), "the pointer's move back onto the palette is taken")


def states(accessible):
    return set(accessible.getState().getStates())


# The tree: one application with one window, the palette and the button in it.
desktop = pyatspi.Registry.getDesktop(0)
apps = [app for app in desktop if app is not None and app.name == "swatchling"]
check(len(apps) == 1, f"one swatchling application on the bus ({len(apps)})")
app = apps[0]
check(app.childCount == 1, f"the application has one window ({app.childCount})")
window = app[0]
check(window.getRole() == pyatspi.ROLE_FRAME and window.name == "Swatchling",
      f"the window is a frame named Swatchling ({window.getRoleName()} {window.name!r})")
# By role, not by the role's name: libatspi 2.56 names a push button "button".
children = [(child.getRole(), child.name) for child in window]
check(children == [(pyatspi.ROLE_CANVAS, "Palette"), (pyatspi.ROLE_PUSH_BUTTON, "Copy")],
      "in it a canvas Palette and a push button Copy "
      f"({[(child.getRoleName(), child.name) for child in window]})")
palette, copy = window[0], window[1]
check(palette.description == "No swatch selected",
      f"nothing selected at start ({palette.description!r})")

# The description follows the selection and says when it is held. Each group
# of steps ends in one that changes it: the change must reach the listener
# exactly once, and the steps before it (moves within a swatch, moves while
# held) not at all. Events arrive in order, so the last step's event also
# shows that none of the earlier ones came.
pyatspi.Registry.registerEventListener(on_description,
                                       "object:property-change:accessible-description")
caught_up()
described.clear()
click = ("click",)
groups = [
    ([(70, 40)], "Cyan, level 6: rgb<0,0.75,0.75>"),
    ([(68, 36), (78, 46), (66, 44), (70, 60)], "Cyan, level 5: rgb<0,0.625,0.625>"),
    ([click], "Cyan, level 5: rgb<0,0.625,0.625> (held)"),
    ([(5, 5), (100, 100), (127, 143), click], "Cyan, level 5: rgb<0,0.625,0.625>"),
    ([(126, 142), (120, 130)], "Grey, level 0: rgb 0"),
    ([click], "Grey, level 0: rgb 0 (held)"),
]
for steps, expected in groups:
    for step in steps:
        if step == click:
            if copy_hovered():
                back_on_palette()
            xdotool("click", 1)
        else:
            point_at_surface(*step)
    wait_for(lambda: described)
    caught_up()  # where a second, wrong, notice would have shown
    check(described == [expected] and palette.description == expected,
          f"after {steps}: told once, {expected!r} ({described}, {palette.description!r})")
    described.clear()

# The Copy button's actions each do what they say, and none copies; only a
# mouse release on the button does (the check below that it then copies is
# what shows this one could see a copy).
action = copy.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
check(not {"press", "click", "activate"} & {name.lower() for name in names},
      f"Copy offers no press action ({names})")
effects = {"SetFocus": lambda: pyatspi.STATE_FOCUSED in states(copy)}
for i, name in enumerate(names):
    check(name in effects, f"Copy's action {name!r} is one whose effect is known")
    done = action.doAction(i)
    check(done and wait_for(effects.get(name, lambda: False), 5),
          f"Copy's action {name!r} reports success and does it")
    caught_up()
    check(clipboard() == untouched, f"Copy's action {name!r} copies nothing ({clipboard()!r})")
if pyatspi.STATE_FOCUSED in states(copy):
    xdotool("key", "space")
    caught_up()
    check(clipboard() == untouched, f"space on the focused Copy copies nothing ({clipboard()!r})")
xdotool("mousemove", window_x + 66, window_y + 160)
xdotool("click", 1)
check(wait_for(lambda: clipboard() == "rgb 0", 5),
      f"a mouse click on Copy copies the held swatch ({clipboard()!r})")

sys.exit(1 if failures else 0)
