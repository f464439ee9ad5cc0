"""Edits the sample character in the real window as a user would: recolours a
mesh through its swatch's colour popup, switches chrome mapping on a textured
material, blends a material one-and-one through the SRC and DST menus, and
replaces a shared texture through the texture dialog. Clicks and keys go
through xdotool at the places the accessibility tree reports; each step is
checked on a screenshot of the X screen, taken with the pointer parked off
the window so that the view must redraw by itself after each edit, and on the
texts and states the tree shows.

    edit.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh, with E2E_DRIVER=edit.py). Exits non-zero, saying why, at the first
step that does not do what a user would expect; the screenshots stay in
SHOTS_DIR to look at.
"""
import os
import struct
import sys

from desktop import (box, checked, click, click_centre, click_leading, close, configure, context_menu, differing_pixels,
                     fail, file_dialog, find, find_all, mean_rgb, move_window, overlaps, park_pointer, run, settled_shot,
                     shot, shot_until, start, step, wait_for, wait_for_picture, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
HERO = os.path.join(SAMPLES, "hero.mby")


ROW_ROLES = ("table cell", "tree item")


def rows(name):
    """The visible rows of the material tree with this text, top to bottom."""
    tree = find(app, "tree", "Materials") or find(app, "tree table", "Materials")
    if tree is None:
        return []
    return sorted((r for r in find_all(tree, ROW_ROLES, name) if box(r)[2] > 0), key=lambda r: box(r)[1])


def pixel(path, x, y):
    out = run(["convert", path, "-crop", f"1x1+{x}+{y}", "+repage", "-format",
               "%[fx:int(r*255)] %[fx:int(g*255)] %[fx:int(b*255)]", "info:"],
              check=True, capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.split())


def redrawn(what, earlier, name):
    """Parks the pointer off the window and waits until the view differs from
    earlier where the figure stands: the edit must redraw the view by itself,
    not at the next move of the mouse over it."""
    park_pointer()
    return wait_for_picture(f"{what} (the pointer off the window)", earlier, figure, name=name)


def write_stripes_tga(path):
    """A 64 x 64 24-bit image of green and yellow stripes."""
    pixels = bytearray()
    for y in range(64):
        for x in range(64):
            pixels += bytes((0, 220, 0) if (x // 8) % 2 == 0 else (0, 230, 230))  # blue, green, red
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 64, 64, 24, 0)
    with open(path, "wb") as f:
        f.write(header + pixels)


configure("e2e-edit", SHOTS)
textures = os.path.join(SHOTS, "textures")
os.makedirs(textures, exist_ok=True)
STRIPES = os.path.join(textures, "Stripes.TGA")  # an upper-case extension on purpose
write_stripes_tga(STRIPES)

step("start with the sample character and tick every mesh")
process, app = start(PROGRAM, HERO)
view = find(app, "filler", "3D view")
if view is None:
    fail("no 3D view in the accessibility tree")
# The work pane widened by its splitter, so that the blend factor menus,
# which open at the tree's rows, lie beside the view, not over it: closing a
# menu over the view would redraw it and hide a missing redraw.
x, y, w, h = box(view)
xdotool("mousemove", x - 4, y + h // 2, "mousedown", "1")
# The splitter follows the pointer a part of the way at each move: the
# pointer moves again until the view's edge has come along.
nudge = [0]


def dragged():
    nudge[0] ^= 1
    xdotool("mousemove", x + 120 + nudge[0], y + h // 2)
    return box(view)[0] >= x + 100


wait_for("the work pane to widen past the blend factor menus", dragged)
xdotool("mouseup", "1")
vx, vy, vw, vh = box(view)
figure = (vx + vw // 4, vy, vw // 2, vh)
park_pointer()
grey = shot_until("the view's first frame: the background's grey", "e00-grey.png",
                  lambda path: mean_rgb(path, figure) == [51.0, 51.0, 51.0])
meshes = [wait_for("the mesh rows", lambda: find(app, "table cell", name)) for name in ("body", "clothes")]
click_centre(meshes[0])
xdotool("key", "ctrl+a")
x, y, w, h = box(meshes[0])
click(x + 10, y + h // 2)  # the check box: every selected row follows
wait_for("both meshes' boxes ticked", lambda: all(checked(cell) for cell in meshes))
redrawn("the figure to show once the boxes are ticked", grey, "e01-ticked.png")
ticked = settled_shot("the figure drawn whole", "e01-ticked.png", figure)

step("recolour the clothes red through their swatch")
x, y, w, h = box(meshes[1])
# The swatch follows the check box; the popup opens with its corner at the
# click, its first box (black) there. Popups are not in the accessibility
# tree: the screen shows it.
px, py = x + 32, y + h // 2
if px + 200 > vx:
    fail(f"the colour popup at {px} could cover the view at {vx}: widen the work pane further")
click(px, py)
shot_until("a click on the clothes' swatch to open the colour popup, black box first", "e02-popup.png",
           lambda path: pixel(path, px + 9, py + 9) == (0, 0, 0))
park_pointer()
xdotool("key", "Down", *(["Right"] * 6), "Return")  # from black: one row down, six right is Red
red = redrawn("the clothes to turn red at once", ticked, "e03-clothes-red.png")
before, after = mean_rgb(ticked, figure), mean_rgb(red, figure)
step(f"  mean colour over the figure {before} -> {after}")
if differing_pixels(ticked, red, figure) < 50:
    fail("recolouring the clothes should change the picture at once")
if not (after[1] < before[1] - 0.5 and after[2] < before[2] - 0.5):
    fail("red clothes should take green and blue out of the picture")

step("the Meterial tab: expand the shirt material")
click_centre(find(app, "page tab", "Meterial"))
shirt = wait_for("the shirt row", lambda: (rows("shirt") or [None])[0])
click_centre(shirt)
xdotool("key", "asterisk")  # expands the row and everything under it
chrome = wait_for("the Chrome mapping row", lambda: (rows("Chrome mapping") or [None])[0])
if len(rows("hero_cloth")) != 1:
    fail("the shirt's texture row should read hero_cloth")
shot("e04-tree-expanded.png")

step("switch chrome mapping on for the shirt")
click_leading(chrome)
chromed = redrawn("chrome mapping to change how the shirt's texture lies", red, "e05-chrome.png")
changed = differing_pixels(red, chromed, figure)
step(f"  {changed} pixels of the figure changed")
if changed < 50:
    fail("chrome mapping should change how the shirt's texture lies")

step("blend the shirt one-and-one: Blend Func on, SRC GL_ONE, DST GL_ONE")


def factor_menu(row):
    x, y, w, h = box(row)
    # The menu is not in the accessibility tree; it opens right of the click
    # and is some 220 pixels wide (GL_ONE_MINUS_DST_COLOR).
    if x + 10 + 230 > vx:
        fail(f"the blend factor menu at {x + 10} could cover the view at {vx}: widen the work pane further")
    context_menu(x + 10, y + h // 2, "the blend factor menu")


click_leading(wait_for("the Blend Func row", lambda: (rows("Blend Func") or [None])[0]))
factors = rows("GL_ZERO")
if len(factors) != 2:
    fail(f"the shirt should show two GL_ZERO factors, not {len(factors)}")
# GL_ZERO, GL_ZERO draws the shirt black; each factor changed after it
# changes the picture again.
redrawn("Blend Func on to draw the shirt with GL_ZERO, GL_ZERO", chromed, "e06a-blend-zero-zero.png")
zeroed = settled_shot("the shirt blended GL_ZERO, GL_ZERO", "e06a-blend-zero-zero.png", figure)
factor_menu(factors[0])
xdotool("key", "Down", "Down", "Return")  # GL_ZERO, GL_ONE
wait_for("the source factor to read GL_ONE", lambda: len(rows("GL_ONE")) == 1)
redrawn("the source factor GL_ONE to change the shirt", zeroed, "e06b-blend-one-zero.png")
one_zero = settled_shot("the shirt blended GL_ONE, GL_ZERO", "e06b-blend-one-zero.png", figure)
factor_menu(wait_for("the destination factor", lambda: (rows("GL_ZERO") or [None])[0]))
xdotool("key", "Down", "Down", "Return")
wait_for("both factor rows to read GL_ONE", lambda: len(rows("GL_ONE")) == 2)
redrawn("the destination factor GL_ONE to change the shirt", one_zero, "e06-blended.png")
blended = settled_shot("the shirt blended GL_ONE, GL_ONE", "e06-blended.png", figure)
b0, b1 = mean_rgb(chromed, figure), mean_rgb(blended, figure)
step(f"  mean colour over the figure {b0} -> {b1}")
if differing_pixels(chromed, blended, figure) < 50 or sum(b1) <= sum(b0):
    fail("one-and-one blending should brighten the shirt over what lies behind it")

step("replace the shirt's texture (shared with the trousers) with Stripes.TGA")
click_leading(rows("hero_cloth")[0], button=3)
dialog = file_dialog(app, "the texture dialog")
# Closed over the view, the dialog would redraw it: it waits below the
# window, its top part showing, while the path is typed.
move_window(dialog, 0, 610)
if overlaps(box(dialog), (vx, vy, vw, vh)):
    fail("the texture dialog should lie off the view")
xdotool("type", "--delay", "20", STRIPES)
xdotool("key", "Return")
wait_for("the texture row to read Stripes", lambda: rows("Stripes"))
replaced = redrawn("the new texture to show on the shirt and the trousers", blended, "e07-texture-replaced.png")
r0, r1 = mean_rgb(blended, figure), mean_rgb(replaced, figure)
step(f"  mean colour over the figure {r0} -> {r1}")
if differing_pixels(blended, replaced, figure) < 50:
    fail("the new texture should show on the shirt and the trousers")

close(process, app)
print("e2e-edit: 1 passed, 0 failed")
