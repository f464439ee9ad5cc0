"""Drives the real window as a user would: clicks and keys through xdotool at
the places the accessibility tree reports, screenshots of the X screen, and
the texts the window shows read back from the accessibility tree.

    drive.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh). Exits non-zero, saying why, at the first step that does not do what
a user would expect; the screenshots stay in SHOTS_DIR to look at.
"""
import os
import re
import sys
import time

from desktop import (application, box, click, click_centre, click_leading, close, configure, differing_pixels, fail,
                     find, launch, run, shot, step, wait_for, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")
WALK = os.path.join(SAMPLES, "walk.key")


def region_spread(path, region):
    x, y, w, h = region
    out = run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-format", "%[fx:standard_deviation]", "info:"],
              check=True, capture_output=True, text=True).stdout
    return float(out)


def pane(description):
    """A status pane's label; its name is the text it shows."""
    return wait_for("the " + description + " pane", lambda: find(app, "label", None, description))


def text_of(description):
    return pane(description).name


def start(*arguments):
    process = launch(PROGRAM, *arguments)
    app = wait_for("the window", application)
    wait_for("the status bar", lambda: find(app, "label", None, "playback state"))
    time.sleep(1.0)
    return process, app


configure("e2e", SHOTS)

step("start with the sample character on the command line")
process, app = start(HERO)
view = find(app, "filler", "3D view")
if view is None:
    fail("no 3D view in the accessibility tree")
vx, vy, vw, vh = box(view)
centre = (vx + vw // 3, vy + vh // 4, vw // 3, vh // 2)
opened = shot("01-opened.png")
if region_spread(opened, centre) > 0.001:
    fail("the view should be plain grey before any mesh is ticked")

step("tick every mesh: select all rows with Ctrl+A, then tick one box")
meshes = [find(app, "table cell", name) for name in ("body", "clothes")]
if None in meshes:
    fail("the mesh list does not list body and clothes")
click_centre(meshes[0])
xdotool("key", "ctrl+a")
time.sleep(0.3)
click_leading(meshes[0])
xdotool("mousemove", vx + vw // 2, vy + vh // 2)  # a move over the view draws at once
time.sleep(0.5)
ticked = shot("02-meshes-ticked.png")
if region_spread(ticked, centre) < 0.02:
    fail("ticking the meshes should show the figure")

step("add walk.key on the Key tab and tick it")
click_centre(find(app, "page tab", "Key"))
keys = wait_for("the key list to show",
                lambda: (lambda k: k if k is not None and box(k)[2] > 0 else None)(find(app, "tree", "Key files")))
kx, ky, kw, kh = box(keys)
click(kx + kw // 2, ky + kh // 2, button=3)
time.sleep(0.5)
xdotool("key", "Down", "Return")  # the menu's first entry, "Key Add"
time.sleep(1.5)
xdotool("type", "--delay", "20", WALK)
xdotool("key", "Return")
row = wait_for("the walk.key row", lambda: find(app, "table cell", "walk.key"))
click_leading(row)

step("play: the figure moves and the counter counts")
play = find(app, "check box", "시작")
click_centre(play)
counter, state = "frame counter", "playback state"
time.sleep(1.0)
first = shot("03-playing.png")
first_count = text_of(counter)
time.sleep(0.7)
second = shot("04-playing-later.png")
second_count = text_of(counter)
if text_of(state) != "동작중":
    fail("the state pane should read 동작중 while playing, not " + text_of(state))
for count in (first_count, second_count):
    if not re.fullmatch(r" \d+/31", count):
        fail(f"the counter should read ' n/31', not {count!r}")
if differing_pixels(first, second, (vx, vy, vw, vh)) < 50:
    fail("two moments of playback should differ where the figure is")

step("stop and step: the picture follows")
click_centre(find(app, "push button", "정지"))
if text_of(state) != "동작 정지":
    fail("the state pane should read 동작 정지 after Stop")
stopped = shot("05-stopped.png")
click_centre(find(app, "push button", "뒤칸"))
xdotool("mousemove", vx + vw // 2 + 5, vy + vh // 2)
time.sleep(0.5)
stepped = shot("06-stepped.png")
if text_of(counter) != " 1/31":
    fail("Next after Stop should show frame 1, not " + repr(text_of(counter)))
if differing_pixels(stopped, stepped, (vx, vy, vw, vh)) < 50:
    fail("a step should change the picture")

step("close, start again: the recent-file list holds the sample")
close(process, app)
process, app = start()
recent = wait_for("the recent file", lambda: find(app, "menu item", "1 " + HERO))
shot("07-restarted.png")
close(process, app)
print("e2e: 1 passed, 0 failed")
