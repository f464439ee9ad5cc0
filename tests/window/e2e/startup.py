"""What the window promises at start-up, checked on the real program as a
user meets it (anvara-window started as a process, its settings in a private
configuration folder):

- the folders stored in the settings are in effect from the start: File >
  Open's dialog opens in the MBY folder and the Key tab's "Key Add" dialog in
  the KEY folder, not in the folder the program was started from;
- a FILE on the command line that cannot be opened ends the program with
  status 1 and its reason on standard error, as `anvara --info` words it;
- without a display (DISPLAY and WAYLAND_DISPLAY unset, or only a Wayland
  one) it ends with status 1 and says why;
- a file refused through File > Open leaves its reason in the prompt pane;
- an entry of the recent-file list opens its file; an entry that is refused
  (a file gone, a broken file) leaves the list, in the File menu at once and
  in the settings file at exit.

    startup.py ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR     (E2E_ANVARA: the anvara command)

Run under an X server and a D-Bus session with the accessibility bus (see
run.sh, with E2E_DRIVER=startup.py). Exits non-zero, saying why, at the first
promise that does not hold; the screenshots stay in SHOTS_DIR to look at.
"""
import os
import shutil
import sys
from pathlib import Path

from desktop import (box, choose, choose_key_add, close, configure, fail, find, find_all, park_pointer, run, shot,
                     start, status, step, title, wait_for, xdotool)

PROGRAM, SAMPLES, SHOTS = (os.path.abspath(a) for a in sys.argv[1:4])
ANVARA = os.environ["E2E_ANVARA"]  # the command line, whose words for a refusal the window must use
HERO = os.path.join(SAMPLES, "hero.mby")
REGISTRY = Path(os.environ["XDG_CONFIG_HOME"], "anvara", "registry")
SETTINGS = r"HKEY_CURRENT_USER\Software\Taldo\Anvara\Settings"
RECENT = r"HKEY_CURRENT_USER\Software\Taldo\Anvara\Recent File List"
configure("e2e-startup", SHOTS)
work = Path(SHOTS, "work").resolve()
shutil.rmtree(work, ignore_errors=True)
models, motions, elsewhere = work / "models", work / "motions", work / "elsewhere"
for folder in (models, motions, elsewhere):
    folder.mkdir(parents=True)
shutil.copy(HERO, models / "in-models.mby")
shutil.copy(os.path.join(SAMPLES, "walk.key"), motions / "in-motions.key")
shutil.copy(HERO, elsewhere / "in-elsewhere.mby")
shutil.copy(os.path.join(SAMPLES, "walk.key"), elsewhere / "in-elsewhere.key")
BROKEN = work / "broken.mby"
# Cut inside the first material's name: refused before any texture is looked
# for (a missing one would open a message box).
BROKEN.write_bytes(Path(HERO).read_bytes()[:7])
GONE = work / "gone.mby"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_settings(keys):
    """The settings file holding keys: {key path: {value name: text}}."""
    REGISTRY.parent.mkdir(parents=True, exist_ok=True)
    lines = ["Anvara registry 1", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        lines += [f"{quoted(name)} = sz:{quoted(text)}" for name, text in values.items()]
        lines.append("")
    REGISTRY.write_text("\n".join(lines), encoding="utf-8")


def stored_values(key):
    """The values of key in the settings file, as {name: text}."""
    values, inside = {}, False
    for line in REGISTRY.read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            inside = line.lower() == f"[{key}]".lower()
        elif inside and " = sz:" in line:
            name, text = line.split(" = sz:", 1)
            values[name.strip('"')] = text.strip('"').replace("\\\\", "\\")
    return values


def refusal(path):
    """The reason `anvara --info` gives for a file: the words the window must use."""
    result = run([ANVARA, "--info", path], capture_output=True, text=True)
    prefix = f"anvara: {path}: "
    if result.returncode != 1 or not result.stderr.startswith(prefix):
        fail(f"anvara --info should refuse {path}, not answer {result.returncode} {result.stderr!r}")
    return result.stderr[len(prefix):].rstrip("\n")


def dialog(app):
    """The file dialog the window has open, or None."""
    return find(app, "dialog", None)


def dialog_folder(app):
    """The folder a file dialog shows: the text of its folder box ("Look in")."""
    box = find(dialog(app), "combo box", None)
    return box.name if box is not None else None


def dialog_starts_in(opens, folder, what):
    """Opens a file dialog with opens(), checks the folder it shows first, and
    cancels it."""
    opens()
    wait_for(what + "'s dialog", lambda: dialog_folder(app))
    shot(f"s-{what.replace(' > ', '-').replace(' ', '-').lower()}.png")
    if dialog_folder(app) != str(folder):
        fail(f"{what}'s dialog should open in {folder}, the stored folder, not in {dialog_folder(app)}")
    xdotool("key", "Escape")
    wait_for(what + "'s dialog to close", lambda: dialog(app) is None)


def menu_command(app, menu, name):
    """Chooses the command called name (by its start) from the menu bar's menu."""
    choose(app, menu, name, start=True)


def recent_entries(app):
    """The recent-file entries of the File menu, e.g. ["1 /a/hero.mby"]."""
    names = [item.name for item in find_all(app, ("menu item",), None)]
    return [name for name in names if len(name) > 2 and name[0] in "1234" and name[1] == " "]


step("stored folders are in effect: File > Open starts in MBY, Key Add in KEY")
write_settings({SETTINGS: {"MBY": str(models), "KEY": str(motions)}})
# Started in another folder, which a dialog with no folder of its own shows.
process, app = start(PROGRAM, cwd=str(elsewhere))
dialog_starts_in(lambda: menu_command(app, "파일(F)", "열기(O)"), models, "File > Open")


dialog_starts_in(lambda: choose_key_add(app), motions, "Key Add")
close(process, app)

step("a FILE on the command line that cannot be opened: status 1 and its reason on standard error")
(work / "notes.txt").write_text("not a model\n")
for path, reason in ((BROKEN, refusal(str(BROKEN))),
                     (GONE, "cannot be opened (No such file or directory)"),
                     (Path(SAMPLES, "walk.key"), "no model is loaded"),
                     (work / "notes.txt", "is not a .mby model or .key motion")):
    result = run([PROGRAM, path], capture_output=True, text=True, timeout=30)
    said = f"anvara: {path}: {reason}\n"
    if result.returncode != 1 or result.stderr != said:
        fail(f"starting on {path.name} should end with status 1 and {said!r}, "
             f"not {result.returncode} and {result.stderr!r}")
    step(f"  {path.name}: {reason}")

step("no display: status 1 and why")
bare = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
for extra, said in (({}, "anvara: no display to show the window on (DISPLAY is not set)\n"),
                    ({"WAYLAND_DISPLAY": "wayland-0"},
                     "anvara: no X display (DISPLAY is not set; the view needs X11 or XWayland)\n")):
    result = run([PROGRAM, HERO], capture_output=True, text=True, timeout=30, env={**bare, **extra})
    if result.returncode != 1 or result.stderr != said:
        fail(f"with {extra or 'no display variable'} the window should end with status 1 and {said!r}, "
             f"not {result.returncode} and {result.stderr!r}")

step("a file refused through File > Open: its reason in the prompt pane")
write_settings({SETTINGS: {"MBY": str(work)}})
process, app = start(PROGRAM)
menu_command(app, "파일(F)", "열기(O)")
wait_for("the open dialog", lambda: dialog_folder(app) == str(work))
xdotool("type", "--delay", "20", str(BROKEN))
xdotool("key", "Return")
park_pointer()  # a button under the pointer would show its own prompt
expected = f"broken.mby: {refusal(str(BROKEN))}"
wait_for(f"the prompt to read {expected!r}", lambda: status(app, "prompt") == expected)
shot("s-refused.png")
close(process, app)

step("the recent-file list: an entry opens; a refused one leaves the list")
write_settings({RECENT: {"File1": HERO, "File2": str(GONE), "File3": str(BROKEN)}})
process, app = start(PROGRAM)
listed = [f"1 {HERO}", f"2 {GONE}", f"3 {BROKEN}"]
wait_for(f"the File menu to list {listed}", lambda: recent_entries(app) == listed)
menu_command(app, "파일(F)", f"1 {HERO}")
wait_for("hero.mby's title", lambda: title(app) == "hero.mby - Anvara")
wait_for("hero.mby's meshes", lambda: find(app, "table cell", "body"))
for path, reason in ((GONE, "cannot be opened (No such file or directory)"), (BROKEN, refusal(str(BROKEN)))):
    menu_command(app, "파일(F)", f"2 {path}")  # the one before it has left
    park_pointer()
    wait_for(f"{path.name}'s reason", lambda: status(app, "prompt") == f"{path.name}: {reason}")
    if any(entry.endswith(" " + str(path)) for entry in recent_entries(app)):
        fail(f"the refused {path.name} should leave the File menu, which lists {recent_entries(app)}")
if recent_entries(app) != [f"1 {HERO}"]:
    fail(f"the File menu should list hero.mby alone now, not {recent_entries(app)}")
shot("s-recent.png")
close(process, app)
if stored_values(RECENT) != {"File1": HERO}:
    fail(f"at exit the settings file's recent-file list should hold hero.mby alone, not {stored_values(RECENT)}")
print("e2e-startup: 1 passed, 0 failed")
