"""Files in the real window, as a user meets them: the open model rewritten
on disk while it is watched (saved by a rename, as editors save) changes the
view within seconds with its meshes still ticked; a broken rewrite keeps the
old picture and says why in the status bar; with watching turned off in the
View menu, F5 reads the file; a model and two motions dropped on the window
(through the X drag-and-drop protocol, by the xdnd_drop helper client) open
and join the key list; Page Down steps through the folder's models in
natural order (a1, a2, a10) and says so at the end.

    files.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR     (E2E_XDND_DROP: the helper)

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh, with E2E_DRIVER=files.py). Exits non-zero, saying why, at the first
step that does not do what a user would expect; the screenshots stay in
SHOTS_DIR to look at.
"""
import os
import shutil
import struct
import sys
from pathlib import Path

from desktop import (box, checked, choose, click, click_centre, click_leading, close, configure, differing_pixels, fail,
                     find, park_pointer, run, shot, start, status, stays, step, title, wait_for, wait_for_picture,
                     xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
XDND_DROP = os.environ["E2E_XDND_DROP"]
RELOADED = "a2.mby 파일을 다시 읽었습니다."


def moved(model, dx):
    """The model file with its first root node moved dx along x: the same
    meshes, drawn elsewhere."""
    data = bytearray(model)
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from(fmt, data, at)
        at += struct.calcsize(fmt)
        return values

    def string():
        nonlocal at
        length = data[at]
        at += 1 + length
        return length

    (materials,) = take("<i")
    for _ in range(materials):
        if string():
            take("<13f")  # three colours of four floats, and the shininess
            string()      # the texture's name
    (nodes,) = take("<i")
    for _ in range(nodes):
        string()
        (parent,) = take("<i")
        if parent == -1:
            (x,) = struct.unpack_from("<f", data, at)
            struct.pack_into("<f", data, at, x + dx)
            return bytes(data)
        take("<7f")
    fail("the sample has no root node")


def save_by_rename(path, data):
    temporary = path.with_name(path.name + ".saving")
    temporary.write_bytes(data)
    os.replace(temporary, path)


configure("e2e-files", SHOTS)
work = Path(SHOTS) / "models"
shutil.rmtree(work, ignore_errors=True)
keys = work / "keys"
keys.mkdir(parents=True)
hero = Path(SAMPLES, "hero.mby").read_bytes()
for texture in Path(SAMPLES).glob("*.tga"):
    shutil.copy(texture, work)
for motion in ("walk.key", "wave.key"):
    shutil.copy(Path(SAMPLES, motion), keys)
A2 = work / "a2.mby"
for name in ("a1.mby", "a2.mby", "a10.mby"):
    (work / name).write_bytes(hero)

step("start with a2.mby and tick every mesh")
process, app = start(PROGRAM, str(A2))
view = wait_for("the 3D view", lambda: find(app, "filler", "3D view"))
vx, vy, vw, vh = region = box(view)
meshes = [wait_for("the mesh rows", lambda: find(app, "table cell", name)) for name in ("body", "clothes")]
park_pointer()
grey = shot("f00-grey.png")
click_centre(meshes[0])
xdotool("key", "ctrl+a")
click_leading(meshes[0])
park_pointer()
ticked = wait_for_picture("the figure", grey, region, name="f01-ticked.png")

step("rewrite a2.mby on disk, saved by a rename: the view follows")
save_by_rename(A2, moved(hero, 1.5))
wait_for("the reload's note", lambda: status(app, "prompt") == RELOADED)
park_pointer()
shifted = wait_for_picture("the moved figure", ticked, region, name="f02-rewritten.png")
cells = [wait_for("the mesh rows again", lambda: find(app, "table cell", name)) for name in ("body", "clothes")]
if not all(checked(cell) for cell in cells):
    fail("the meshes should stay ticked through a reload")

step("break a2.mby: the picture stays and the status bar says why")
with open(A2, "r+b") as f:
    f.truncate(40)
wait_for("the reason", lambda: (status(app, "prompt") or "").startswith("a2.mby: "))
step("  prompt: " + status(app, "prompt"))
park_pointer()
kept = shot("f03-broken.png")
if differing_pixels(shifted, kept, region) > 20:
    fail("a broken file should leave the picture as it was")

step("turn watching off (보기 > 파일 변경 감시); a rewrite then waits for F5")
watch = find(app, "menu item", "파일 변경 감시(C)")
if not checked(watch):
    fail("the View menu's 파일 변경 감시(C) should be ticked: watching is on at first")
choose(app, "보기(V)", "파일 변경 감시(C)")
wait_for("the View menu's 파일 변경 감시(C) unticked after it was chosen", lambda: not checked(watch))
A2.write_bytes(hero)
park_pointer()
if not stays(lambda: status(app, "prompt") == RELOADED, 2.0):
    fail("with watching off, a change on disk should not reload by itself")
if differing_pixels(kept, shot("f04-unwatched.png"), region) > 20:
    fail("with watching off, the picture should stay")
xdotool("key", "F5")
wait_for("F5's note", lambda: status(app, "prompt") == RELOADED)
park_pointer()
back = wait_for_picture("the figure back in its place", kept, region, name="f05-f5.png")
if differing_pixels(ticked, back, region) > 20:
    fail("after F5 the figure should stand where the file puts it again")

step("drop a1.mby with walk.key and wave.key on the window")
run([XDND_DROP, vx + vw // 2, vy + vh // 2, (work / "a1.mby").as_uri(), (keys / "walk.key").as_uri(),
     (keys / "wave.key").as_uri()], check=True, timeout=30)
wait_for("a1.mby's title", lambda: title(app) == "a1.mby - Anvara")
wait_for("the prompt at rest", lambda: status(app, "prompt") == "준비")
click_centre(find(app, "page tab", "Key"))
for name in ("walk.key", "wave.key"):
    wait_for(name + " in the key list", lambda: find(app, "table cell", name))
park_pointer()
shot("f06-dropped.png")

step("Page Down: a2.mby, then a10.mby, then the end of the folder")
click(vx + vw // 2, vy + vh // 2)  # the view takes the keys; a click without a drag leaves the camera
for expected in ("a2.mby", "a10.mby"):
    xdotool("key", "Next")
    wait_for(expected + "'s title", lambda: title(app) == expected + " - Anvara")
xdotool("key", "Next")
wait_for("the end of the folder", lambda: status(app, "prompt") == "폴더의 마지막 모델입니다.")
if title(app) != "a10.mby - Anvara":
    fail("at the end of the folder the model should stay")
for name in ("walk.key", "wave.key"):
    if find(app, "table cell", name) is None:
        fail("the key list should keep " + name + " across the models")
park_pointer()
shot("f07-last-model.png")

close(process, app)
print("e2e-files: 1 passed, 0 failed")
