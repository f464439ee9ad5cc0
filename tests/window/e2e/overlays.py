"""Drives the view's overlays in the real window as a user would: B shows the
skeleton, W the wireframe, G the ground grid, each gone again at a second
press; a node picked in the Node tab is named in the prompt pane and marked in
the skeleton; the statistics pane counts the sample's triangles as `anvara
--info` does; the overlays come back after a restart. Keys and clicks go
through xdotool; what the window shows is read from screenshots (the pointer
parked off the view) and from the accessibility tree.

    overlays.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh, with E2E_DRIVER=overlays.py). Exits non-zero, saying why, at the first
step that does not do what a user would expect; the screenshots stay in
SHOTS_DIR to look at.
"""
import json
import os
import re
import subprocess
import sys

from desktop import (box, click, click_centre, close, configure, differing_pixels, fail, find, find_all, shot,
                     shot_until, start, status, step, tick_every_mesh, wait_for, wait_for_picture)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")
ANVARA = os.path.join(os.path.dirname(PROGRAM), "anvara")

# The overlays' colours, as the view draws them.
BONE = "rgb(255,214,0)"
SELECTED = "rgb(255,0,255)"
GRID = "rgb(128,128,128)"

configure("e2e-overlays", SHOTS)


def pointer_off_the_view():
    xdotool_move(5, 795)  # below the window: the pointer draws nothing in the view


def xdotool_move(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)


def count(path, colour):
    """How many pixels of the view in the screenshot are exactly colour."""
    x, y, w, h = view_box
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fill", "black", "+opaque",
                          colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return int(out)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def same_as(earlier, name):
    """Takes screenshots until the view equals earlier's view again; its path."""
    return shot_until(f"the view as it was ({name})", name,
                      lambda path: differing_pixels(earlier, path, view_box) == 0)


step("start with the sample character and tick every mesh")
process, app = start(PROGRAM, HERO)
view = wait_for("the 3D view", lambda: find(app, "filler", "3D view"))
view_box = box(view)
vx, vy, vw, vh = view_box
tick_every_mesh(app)
# The keys go to the view; a click without a drag turns nothing.
click(vx + vw - 20, vy + vh - 20)
pointer_off_the_view()
plain = shot_until("the figure", "o01-plain.png", lambda path: count(path, "rgb(51,51,51)") < vw * vh - 2000)

step("the statistics pane counts the triangles of both meshes, as anvara --info does")
info = json.loads(subprocess.run([ANVARA, "--info", HERO, "--json"], check=True, capture_output=True,
                                 text=True).stdout)
triangles = sum(mesh["triangleCount"] for mesh in info["meshes"])
vertices = sum(mesh["vertexCount"] for mesh in info["meshes"])
wanted = f"메시 {len(info['meshes'])} · 삼각형 {triangles} · 정점 {vertices} · "
text = wait_for(f"the statistics pane to read '{wanted}...'",
                lambda: (lambda t: t if t and t.startswith(wanted) else None)(status(app, "statistics")))
if not re.fullmatch(r"메시 \d+ · 삼각형 \d+ · 정점 \d+ · \d+\.\d ms", text):
    fail(f"the statistics pane should end in the frame's milliseconds, not {text!r}")
step(f"  {text}")

rows = [
    ("b", "the skeleton", "o02-skeleton.png", lambda path: count(path, BONE) > 300),
    ("w", "the wireframe", "o03-wireframe.png",
     lambda path: count(path, "rgb(51,51,51)") > count(plain, "rgb(51,51,51)") + 1000),
    ("g", "the ground grid", "o04-grid.png", lambda path: count(path, GRID) > 300),
]
for name, what, picture, shows in rows:
    step(f"{name.upper()} shows {what}; {name.upper()} again takes it away")
    key(name)
    on = wait_for_picture(f"{what} to show", plain, view_box, least=300, name=picture)
    if not shows(on):
        fail(f"{name.upper()} should show {what} (see {picture})")
    key(name)
    same_as(plain, picture.replace(".png", "-off.png"))

step("B, then the Node tab's l_hand: named in the prompt pane, marked in the skeleton")
key("b")
wait_for_picture("the skeleton", plain, view_box, least=300, name="o05-skeleton.png")
click_centre(find(app, "page tab", "Node"))
tree = wait_for("the node tree", lambda: find(app, "tree", "Nodes") or find(app, "tree table", "Nodes"))
# The skeleton's root, then '*' opens every branch under it.
click_centre(wait_for("the pelvis row", lambda: next((r for r in find_all(tree, ("table cell", "tree item"), "pelvis")
                                                       if box(r)[2] > 0), None)))
key("asterisk")
hand = wait_for("the l_hand row", lambda: next((r for r in find_all(tree, ("table cell", "tree item"), "l_hand")
                                                if box(r)[2] > 0), None))
click_centre(hand)
wait_for("the prompt to name l_hand", lambda: status(app, "prompt") == "선택한 노드: l_hand")
pointer_off_the_view()
marked = shot_until("the marked node", "o06-selected.png", lambda path: count(path, SELECTED) >= 49)
step(f"  {count(marked, SELECTED)} pixels mark l_hand")

step("G, quit, start again: the skeleton and the grid are still on")
click_centre(find(app, "page tab", "Mesh"))
click(vx + vw - 20, vy + vh - 20)
key("g")
pointer_off_the_view()
both = shot_until("the grid and the skeleton", "o07-both.png",
                  lambda path: count(path, GRID) > 300 and count(path, BONE) > 300)
close(process, app)
process, app = start(PROGRAM, HERO)
tick_every_mesh(app)
pointer_off_the_view()
again = shot_until("the overlays after a restart", "o08-restarted.png",
                   lambda path: count(path, GRID) > 300 and count(path, BONE) > 300)
close(process, app)
print("e2e-overlays: 1 passed, 0 failed")
