"""Drives the real window as a user would: clicks and keys through xdotool at
the places the accessibility tree reports, screenshots of the X screen, and
the texts and states the window shows read back from the accessibility tree.

    drive.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh). Exits non-zero, saying why, at the first step that does not do what
a user would expect; the screenshots stay in SHOTS_DIR to look at.

Every picture that judges a redraw is taken with the pointer parked off the
window: the view must redraw by itself after a tick, a key or a step, not
when the mouse next passes over it.
"""
import os
import re
import sys

from desktop import (add_key_file, box, checked, click, click_centre, click_leading, close, configure, fail, find,
                     mean_rgb, park_pointer, pressed, run, settled_shot, shot, shot_until, start, states, step,
                     wait_for, wait_for_picture, wait_for_same_picture, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")
WALK = os.path.join(SAMPLES, "walk.key")
BACKGROUND = [51.0, 51.0, 51.0]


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


def boxes(cells, ticked, why):
    """Waits until every mesh row's box is ticked (or not), as the
    accessibility tree reports it."""
    wait_for(f"the boxes of {', '.join(c.name for c in cells)} to be {'ticked' if ticked else 'clear'} {why}",
             lambda: all(checked(cell) == ticked for cell in cells),
             detail=lambda: "; ".join(f"{c.name} is {', '.join(sorted(states(c)))}" for c in cells))


configure("e2e", SHOTS)

step("start with the sample character on the command line")
process, app = start(PROGRAM, HERO)
view = find(app, "filler", "3D view")
if view is None:
    fail("no 3D view in the accessibility tree")
vx, vy, vw, vh = region = box(view)
centre = (vx + vw // 3, vy + vh // 4, vw // 3, vh // 2)
park_pointer()
# Before its first frame the view may show anything; the wait ends at the
# background's grey.
opened = shot_until("the view's first frame: the background's grey", "01-opened.png",
                    lambda path: mean_rgb(path, centre) == BACKGROUND)
if region_spread(opened, centre) > 0.001:
    fail("the view should be plain grey before any mesh is ticked")

step("tick every mesh: select all rows with Ctrl+A, then tick one box")
meshes = [find(app, "table cell", name) for name in ("body", "clothes")]
if None in meshes:
    fail("the mesh list does not list body and clothes")
if any(checked(cell) for cell in meshes):
    fail("the meshes' boxes should start clear")
click_centre(meshes[0])
xdotool("key", "ctrl+a")
click_leading(meshes[0])
park_pointer()
boxes(meshes, True, "after a click on a selected row's box")
ticked = wait_for_picture("the view to show the figure after the boxes were ticked (the pointer off the window)",
                          opened, region, name="02-meshes-ticked.png")
ticked = settled_shot("the figure drawn whole", "02-meshes-ticked.png", region)
if region_spread(ticked, centre) < 0.02:
    fail("ticking the meshes should show the figure")

step("Space in the mesh list clears the selected rows' boxes, and ticks them again")
xdotool("key", "space")
boxes(meshes, False, "after Space")
wait_for_same_picture("the view to go back to the plain background after Space cleared the boxes", opened, region,
                      name="02a-space-cleared.png")
xdotool("key", "space")
boxes(meshes, True, "after a second Space")
wait_for_same_picture("the figure to come back after a second Space", ticked, region, name="02b-space-ticked.png")

step("camera keys in the view: Left pans, Right pans back; Home zooms in, End back out")
click(vx + vw - 20, vy + vh - 20)  # the view takes the keys; a click without a drag turns nothing
park_pointer()
wait_for_same_picture("the view as it was: a click without a drag moves no camera", ticked, region,
                      name="02c-view-clicked.png")
for there, back, what in (("Left", "Right", "pan"), ("Home", "End", "zoom")):
    xdotool("key", there)
    moved = wait_for_picture(f"the view to {what} after {there} (the pointer off the window)", ticked, region,
                             least=500, name=f"02d-{there.lower()}.png")
    xdotool("key", back)
    wait_for_same_picture(f"the view as before after {there} then {back}", ticked, region,
                          name=f"02e-{there.lower()}-{back.lower()}.png")

step("add walk.key on the Key tab and tick it")
row = add_key_file(app, WALK)
if checked(row):
    fail("a key file should join the list with its box clear")
click_leading(row)
wait_for("walk.key's box ticked after a click on it", lambda: checked(row))

step("play: the Play button stays pressed, the figure moves and the counter counts")
play = find(app, "check box", "시작")
if pressed(play):
    fail("the Play button should be released before playing")
click_centre(play)
park_pointer()
counter, state = "frame counter", "playback state"
wait_for("the Play button pressed while playing", lambda: pressed(play))
wait_for("the state pane to read 동작중", lambda: text_of(state) == "동작중")
first = shot("03-playing.png")
first_count = text_of(counter)
second = wait_for_picture("two moments of playback to differ where the figure is", first, region,
                          name="04-playing-later.png")
wait_for("the counter to move on", lambda: text_of(counter) != first_count)
second_count = text_of(counter)
if text_of(state) != "동작중":
    fail("the state pane should read 동작중 while playing, not " + text_of(state))
for count in (first_count, second_count):
    if not re.fullmatch(r" \d+/31", count):
        fail(f"the counter should read ' n/31', not {count!r}")
if not pressed(play):
    fail("the Play button should stay pressed while playing")

step("stop and step: the Play button comes up, the picture follows")
click_centre(find(app, "push button", "정지"))
park_pointer()
wait_for("the state pane to read 동작 정지 after Stop", lambda: text_of(state) == "동작 정지")
wait_for("the Play button released after Stop", lambda: not pressed(play))
stopped = settled_shot("the view at rest after Stop", "05-stopped.png", region)
click_centre(find(app, "push button", "뒤칸"))
park_pointer()
wait_for("Next after Stop to show frame 1", lambda: text_of(counter) == " 1/31")
stepped = wait_for_picture("a step to change the picture (the pointer off the window)", stopped, region,
                           name="06-stepped.png")
if pressed(play):
    fail("a step should leave the Play button released")

step("close, start again: the recent-file list holds the sample")
close(process, app)
process, app = start(PROGRAM)
recent = wait_for("the recent file", lambda: find(app, "menu item", "1 " + HERO))
shot("07-restarted.png")
close(process, app)
print("e2e: 1 passed, 0 failed")
