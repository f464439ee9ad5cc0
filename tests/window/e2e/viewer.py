"""Drives the viewer's own keys in the real window as a user would: F frames
the figure, Space plays and stops, F12 saves the view as a PNG into the
pictures folder, F1 lists the bindings, the window comes back as it was left,
and Ctrl+Q ends the program. Keys and clicks go through xdotool; what the
window shows is read from screenshots and from the accessibility tree.

    viewer.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh, with E2E_DRIVER=viewer.py). Exits non-zero, saying why, at the first
step that does not do what a user would expect; the screenshots stay in
SHOTS_DIR to look at.
"""
import os
import re
import sys

from desktop import (add_key_file, box, checked, choose, click, click_centre, close, configure, differing_pixels, exits,
                     fail, figure_box, find, park_pointer, pressed, run, shot, shot_until, start, status, step,
                     tick_every_mesh, wait_for, window_of, window_size, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")
WALK = os.path.join(SAMPLES, "walk.key")
PICTURES = os.path.join(SHOTS, "pictures")

configure("e2e-viewer", SHOTS)
# The desktop's own word on where pictures go; run.sh gives each run a fresh
# configuration folder, which the settings store also lives in.
with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
    dirs.write(f'XDG_PICTURES_DIR="{PICTURES}"\n')
if os.path.isdir(PICTURES):
    for name in os.listdir(PICTURES):
        os.remove(os.path.join(PICTURES, name))


def figure_height(path):
    """The figure's rows as a share of the view's height, and how far its middle
    lies from the view's middle (as a share of the height)."""
    figure = figure_box(path, (vx, vy, vw, vh))
    if figure is None:
        return 0.0, 1.0
    return figure[3] / vh, abs(figure[1] + figure[3] / 2 - vh / 2) / vh


step("start with the sample character and tick every mesh")
process, app = start(PROGRAM, HERO)
view = wait_for("the 3D view", lambda: find(app, "filler", "3D view"))
vx, vy, vw, vh = box(view)
tick_every_mesh(app)
park_pointer()
before = shot_until("the figure", "v01-ticked.png", lambda path: figure_height(path)[0] > 0)
unframed, _ = figure_height(before)
step(f"  the figure fills {unframed:.0%} of the view's height")

step("F: the figure fills most of the view's height, centred")
xdotool("key", "f")
framed = shot_until("the framed figure", "v02-framed.png", lambda path: figure_height(path)[0] > unframed + 0.05)
height, off_centre = figure_height(framed)
step(f"  now {height:.0%}, its middle {off_centre:.1%} off the view's")
if not 0.7 <= height <= 0.85:
    fail(f"F should make the figure fill about 80 % of the view's height, not {height:.0%}")
if off_centre > 0.03:
    fail(f"the framed figure should stand in the middle, not {off_centre:.1%} off")

step("add walk.key on the Key tab and tick it")
row = add_key_file(app, WALK)
x, y, w, h = box(row)
click(x + 10, y + h // 2)

step("Space in the view plays; Space again stops")
click(vx + vw - 20, vy + vh - 20)  # the keys go to the view now, not to the key list
play = find(app, "check box", "시작")
if play is None or pressed(play):
    fail("the Play button should be there, released")
xdotool("key", "space")
wait_for("Play pressed", lambda: pressed(play))
wait_for("the state pane to read 동작중", lambda: status(app, "playback state") == "동작중")
first = status(app, "frame counter")
wait_for("the counter to move", lambda: status(app, "frame counter") != first)
if not re.fullmatch(r" \d+/31", status(app, "frame counter")):
    fail("the counter should read ' n/31', not " + repr(status(app, "frame counter")))
xdotool("key", "space")
wait_for("Play released", lambda: not pressed(play))
wait_for("the state pane to read 동작 정지", lambda: status(app, "playback state") == "동작 정지")
if find(app, "table cell", "walk.key") is None:
    fail("Space in the view must leave the key list alone")

step("F12 saves the view as a PNG into the pictures folder, equal to the view")
park_pointer()
xdotool("key", "F12")
prompt = wait_for("the prompt to say where",
                  lambda: (lambda t: t if t.startswith("화면을 저장했습니다: ") else None)(status(app, "prompt")))
saved = prompt[len("화면을 저장했습니다: "):]
if os.path.dirname(saved) != PICTURES or not re.fullmatch(r"hero-\d+\.png", os.path.basename(saved)):
    fail(f"the picture should be {PICTURES}/hero-FRAME.png, not {saved}")
screen = shot("v03-saved.png")
size = run(["identify", "-format", "%w %h", saved], check=True, capture_output=True, text=True).stdout.split()
if [int(v) for v in size] != [vw, vh]:
    fail(f"the picture should be the view's size {vw}x{vh}, not {size}")
different = differing_pixels(saved, screen, (0, 0, vw, vh), (vx, vy, vw, vh))
step(f"  {saved}: {different} pixels differ from the screen's view")
if different > vw * vh // 1000:
    fail(f"the picture should equal the view on the screen; {different} pixels differ")
xdotool("key", "F12")
again = wait_for("the second picture",
                 lambda: (lambda t: t if t.endswith("-2.png") else None)(status(app, "prompt")))
if not os.path.isfile(saved) or not os.path.isfile(again[len("화면을 저장했습니다: "):]):
    fail("a second picture of the frame must not replace the first")

step("F1 lists the mouse and the keys")
xdotool("key", "F1")
wait_for("the F1 window's row for F", lambda: find(app, "table cell", "모델 맞추기"))
if find(app, "table cell", "왼쪽 단추 끌기") is None:
    fail("the F1 window should list the view's mouse too")
shot("v04-keys.png")
xdotool("key", "Escape")
wait_for("the F1 window to close", lambda: find(app, "table cell", "왼쪽 단추 끌기") is None)

step("resize the window and hide the work pane, quit, start again: both stay")
window = window_of(process)
xdotool("windowsize", window, 900, 560)
wait_for("the new size", lambda: window_size(window) == (900, 560))
pane_item = find(app, "menu item", "작업창 (W)")
pane_button = find(app, "check box", "작업창 (W)")
if not checked(pane_item) or not checked(pane_button):
    fail("the View menu's 작업창 (W) and its toolbar button should be ticked while the work pane shows")
choose(app, "보기(V)", "작업창 (W)")
# Without the pane the view spans the window from its left edge.
wait_for("the work pane to hide", lambda: box(find(app, "filler", "3D view"))[0] < vx // 2)
wait_for("the View menu's 작업창 (W) and its toolbar button unticked with the pane hidden",
         lambda: not checked(pane_item) and not checked(pane_button))
close(process, app)
process, app = start(PROGRAM, HERO)
window = window_of(process)
shot("v05-restarted.png")
if window_size(window) != (900, 560):
    fail(f"the window should come back at 900x560, not {window_size(window)}")
view = wait_for("the 3D view", lambda: find(app, "filler", "3D view"))
if box(view)[0] >= vx // 2:
    fail("the work pane should stay hidden after a restart, the view spanning the window")
if checked(find(app, "menu item", "작업창 (W)")):
    fail("the View menu's 작업창 (W) should come back unticked with the pane hidden")

step("Ctrl+Q ends the program with status 0")
click_centre(view)
xdotool("key", "ctrl+q")
code = exits(process)
if code != 0:
    fail(f"Ctrl+Q should end the program with status 0, not {code}")
print("e2e-viewer: 1 passed, 0 failed")
