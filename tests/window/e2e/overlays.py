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

from desktop import (box, checked, click, click_centre, close, configure, fail, find, find_all,
                     park_pointer, shot_until, start, status, step, tick_every_mesh, wait_for, wait_for_picture,
                     wait_for_same_picture, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")
ANVARA = os.path.join(os.path.dirname(PROGRAM), "anvara")

# The overlays' colours, as the view draws them.
BONE = "rgb(255,214,0)"
SELECTED = "rgb(255,0,255)"
GRID = "rgb(128,128,128)"

configure("e2e-overlays", SHOTS)


def count(path, colour):
    """How many pixels of the view in the screenshot are exactly colour."""
    x, y, w, h = view_box
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fill", "black", "+opaque",
                          colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return int(out)


def key(name):
    xdotool("key", name)


def same_as(earlier, name):
    """Takes screenshots until the view equals earlier's view again; its path."""
    return wait_for_same_picture(f"the view as it was ({name})", earlier, view_box, name=name)


def view_item(text):
    """The View menu's item for an overlay; its state says whether the overlay is on."""
    return wait_for(f"the View menu's {text!r}", lambda: find(app, "menu item", text))


step("start with the sample character and tick every mesh")
process, app = start(PROGRAM, HERO)
view = wait_for("the 3D view", lambda: find(app, "filler", "3D view"))
view_box = box(view)
vx, vy, vw, vh = view_box
tick_every_mesh(app)
# The keys go to the view; a click without a drag turns nothing.
click(vx + vw - 20, vy + vh - 20)
park_pointer()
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
    ("b", "the skeleton", "뼈대(B)\tB", "o02-skeleton.png", lambda path: count(path, BONE) > 300),
    ("w", "the wireframe", "와이어프레임(R)\tW", "o03-wireframe.png",
     lambda path: count(path, "rgb(51,51,51)") > count(plain, "rgb(51,51,51)") + 1000),
    ("g", "the ground grid", "바닥 격자(G)\tG", "o04-grid.png", lambda path: count(path, GRID) > 300),
]
for name, what, item, picture, shows in rows:
    step(f"{name.upper()} shows {what} and ticks its View menu item; {name.upper()} again takes both away")
    if checked(view_item(item)):
        fail(f"the View menu's {item!r} should start unticked")
    key(name)
    on = wait_for_picture(f"{what} to show after {name.upper()} (the pointer off the window)", plain, view_box,
                          least=300, name=picture)
    if not shows(on):
        fail(f"{name.upper()} should show {what} (see {picture})")
    wait_for(f"the View menu's {item!r} ticked while {what} shows", lambda: checked(view_item(item)))
    key(name)
    same_as(plain, picture.replace(".png", "-off.png"))
    wait_for(f"the View menu's {item!r} unticked again", lambda: not checked(view_item(item)))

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
park_pointer()
marked = shot_until("the marked node", "o06-selected.png", lambda path: count(path, SELECTED) >= 49)
step(f"  {count(marked, SELECTED)} pixels mark l_hand")

step("G, quit, start again: the skeleton and the grid are still on")
click_centre(find(app, "page tab", "Mesh"))
click(vx + vw - 20, vy + vh - 20)
key("g")
park_pointer()
both = shot_until("the grid and the skeleton", "o07-both.png",
                  lambda path: count(path, GRID) > 300 and count(path, BONE) > 300)
close(process, app)
process, app = start(PROGRAM, HERO)
tick_every_mesh(app)
park_pointer()
again = shot_until("the overlays after a restart", "o08-restarted.png",
                   lambda path: count(path, GRID) > 300 and count(path, BONE) > 300)
close(process, app)
print("e2e-overlays: 1 passed, 0 failed")
