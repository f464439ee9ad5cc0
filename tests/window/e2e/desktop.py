"""What the end-to-end drivers share: finding the window's widgets through the
accessibility tree (AT-SPI, as screen readers find them), clicking and typing
with xdotool at the places it reports, and taking and comparing screenshots of
the X screen with ImageMagick.

A driver calls configure() first, with the prefix of its messages and the
folder its screenshots go to.

Nothing here sleeps for a fixed time: every wait polls a condition (a widget
in the tree, a state, a picture) until a deadline, and a wait that runs out
fails the check naming what it waited for. Pictures that judge a redraw are
taken with the pointer parked in the screen's corner, off the window, so that
only the program itself can have drawn them: a move over the view draws it at
once and would hide a missing redraw.

Every program a driver runs has a time limit: run() fails the check when a
tool hangs, and a window started with launch() or start() is killed when the
driver ends, however it ends.
"""
import atexit
import os
import subprocess
import sys
import time

import pyatspi

_prefix = "e2e"
_shots = "."


def configure(prefix, shots):
    global _prefix, _shots
    _prefix, _shots = prefix, shots
    os.makedirs(shots, exist_ok=True)


def fail(message):
    print(f"{_prefix}: FAILED: {message}")
    sys.exit(1)


def run(args, timeout=60, **options):
    """subprocess.run with a time limit: a tool that hangs fails the check."""
    try:
        return subprocess.run([str(a) for a in args], timeout=timeout, **options)
    except subprocess.TimeoutExpired:
        fail(f"{args[0]} was still running after {timeout} s")


_launched = []


def _end_launched():
    for process in _launched:
        if process.poll() is None:
            process.kill()
            process.wait()


atexit.register(_end_launched)


def launch(program, *arguments, **options):
    """Starts the window (subprocess.Popen's options: cwd, env, stderr...); it is
    killed when the driver ends, if it is still running then."""
    process = subprocess.Popen([program] + list(arguments), **options)
    _launched.append(process)
    return process


def step(message):
    print(f"{_prefix}: {message}", flush=True)


def wait_for(what, probe, timeout=15.0, poll=0.2, detail=None):
    """probe()'s first true answer, asked until timeout seconds have passed;
    fails naming what (and detail(), what was last seen) when none comes."""
    end = time.time() + timeout
    while True:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the window builds
            found = None
        if found:
            return found
        if time.time() >= end:
            fail(f"timed out after {timeout:g} s waiting for {what}" + (f": {detail()}" if detail else ""))
        time.sleep(poll)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Anvara":
            return app
    return None


def find_all(root, roles, name, description=None, depth=0, found=None):
    """Every accessible below root with one of roles, the name (None: any) and
    the description (None: any), in tree order."""
    found = [] if found is None else found
    if root is None or depth > 14:
        return found
    try:
        if (root.getRoleName() in roles and (name is None or root.name == name) and
                (description is None or root.description == description)):
            found.append(root)
        for i in range(root.childCount):
            find_all(root.getChildAtIndex(i), roles, name, description, depth + 1, found)
    except Exception:
        pass
    return found


def find(root, role, name, description=None):
    hits = find_all(root, (role,), name, description)
    return hits[0] if hits else None


def box(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def xdotool(*args):
    global _parked
    if any(str(a).startswith("mouse") or str(a) == "click" for a in args):
        _parked = False
    run(["xdotool"] + list(args), check=True)


def click(x, y, button=1):
    """Moves the pointer to x, y and clicks. The server takes the move, the
    click and any later key or click in the order sent, so no pause is needed
    between them; what the click opens is waited for by the caller. (No
    --sync: it waits 15 s when the pointer is already there.)"""
    xdotool("mousemove", x, y, "click", button)


def click_centre(accessible, button=1):
    x, y, w, h = box(accessible)
    click(x + w // 2, y + h // 2, button)


def click_leading(row, button=1):
    """Clicks what a row starts with (a check box or an icon), a few pixels in."""
    x, y, w, h = box(row)
    click(x + 10, y + h // 2, button)


def shot(name):
    path = os.path.join(_shots, name)
    run(["import", "-window", "root", path], check=True)
    return path


def differing_pixels(a, b, region, region_b=None):
    """How many pixels of a's region differ from b's region_b (the same region
    when not given), exactly."""
    def crop(region):
        x, y, w, h = region
        return ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    ca, cb = os.path.join(_shots, "a.crop.png"), os.path.join(_shots, "b.crop.png")
    run(["convert", a] + crop(region) + [ca], check=True)
    run(["convert", b] + crop(region_b or region) + [cb], check=True)
    result = run(["compare", "-metric", "AE", ca, cb, "null:"], capture_output=True, text=True)
    os.remove(ca)
    os.remove(cb)
    return int(float(result.stderr.split()[0]))


def close(process, app):
    """File > 종료(X), as a user quits; the program must end with status 0."""
    choose(app, "파일(F)", "종료(X)")
    try:
        code = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the window did not close from File > 종료(X)")
    if code != 0:
        fail(f"the window exited with status {code}")


def start(program, *arguments, **options):
    """Starts the window (launch()) and waits until its status bar is in the tree."""
    process = launch(program, *arguments, **options)
    app = wait_for("the window", application)
    wait_for("the status bar", lambda: find(app, "label", None, "playback state"))
    return process, app


def status(app, description):
    """The text of the status pane described so ("prompt", "frame counter",
    "playback state"); a label's name is the text it shows."""
    label = find(app, "label", None, description)
    return label.name if label is not None else None


def title(app):
    """The main window's title, e.g. "hero.mby - Anvara"."""
    for frame in find_all(app, ("frame",), None):
        if frame.name.endswith(" - Anvara"):
            return frame.name
    return None


def states(accessible):
    """The names of the accessible's AT-SPI states, e.g. {"checked", "showing"}."""
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def holds(accessible, state):
    """True when the accessible is there and has the AT-SPI state (pyatspi.STATE_...)."""
    return accessible is not None and accessible.getState().contains(state)


def checked(accessible):
    """A box ticked, a toggle or a menu toggle on."""
    return holds(accessible, pyatspi.STATE_CHECKED)


def pressed(accessible):
    """A toolbar button held down: pressed while the mouse holds it, checked
    while a toggle stays on."""
    return holds(accessible, pyatspi.STATE_PRESSED) or holds(accessible, pyatspi.STATE_CHECKED)


def showing(accessible):
    """True while the widget is on the screen (an item of an open menu, a shown dialog)."""
    return holds(accessible, pyatspi.STATE_SHOWING)


def menu_item(app, name, start=False):
    """The item called name (by its start when start is true) of a menu open
    on the screen, once it shows; items of closed menus stay in the tree."""
    def probe():
        for item in find_all(app, ("menu item", "check menu item", "radio menu item"), None):
            if (item.name.startswith(name) if start else item.name == name) and showing(item) and box(item)[2] > 0:
                return item
        return None
    return wait_for(f"the menu item {name!r} to show", probe)


def choose(app, menu, name, start=False):
    """Clicks the menu bar's menu, then its item called name once it shows."""
    click_centre(find(app, "menu item", menu))
    click_centre(menu_item(app, name, start))


def context_menu(x, y, what):
    """Right-clicks at x, y and waits until the menu (named what in a failure)
    is drawn there. Context menus are not in the accessibility tree: the
    screen shows them, opening down and right of the click."""
    region = (x + 2, y + 2, 60, 20)
    before = shot("menu-before.png")
    click(x, y, button=3)
    wait_for_picture(what + " to open at the click", before, region, least=20, name="menu-open.png", parked=False)
    for name in ("menu-before.png", "menu-open.png"):
        os.remove(os.path.join(_shots, name))


def choose_key_add(app):
    """Shows the Key tab and chooses "Key Add" from the key list's menu."""
    click_centre(find(app, "page tab", "Key"))
    x, y, w, h = box(wait_for("the key list", lambda: (lambda k: k if shows(k) else None)(
        find(app, "tree", "Key files"))))
    context_menu(x + w // 2, y + h // 2, "the key list's menu")
    xdotool("key", "Down", "Return")  # the menu's first entry, "Key Add"


def add_key_file(app, path):
    """Adds path to the key list through Key Add's file dialog; returns its row."""
    choose_key_add(app)
    file_dialog(app, "the key file dialog")
    xdotool("type", "--delay", "20", path)
    xdotool("key", "Return")
    name = os.path.basename(path)
    return wait_for(f"the {name} row", lambda: find(app, "table cell", name))


def file_dialog(app, what):
    """Waits for the file dialog (named what in a failure) to show with the
    keyboard in its file name box, where typed text goes."""
    def probe():
        for dialog in find_all(app, ("dialog", "file chooser"), None):
            if showing(dialog) and any(holds(t, pyatspi.STATE_FOCUSED) for t in find_all(dialog, ("text",), None)):
                return dialog
        return None
    return wait_for(what + " with its file name box focused", probe)


def overlaps(a, b):
    """True when the boxes (x, y, w, h) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def move_window(accessible, x, y):
    """Moves the top-level window the accessible (a dialog) shows in to x, y
    and waits until the accessibility tree reports it there. Without a window
    manager nothing else moves it back."""
    window = wait_for(f"the X window of {accessible.name!r}", lambda: run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{accessible.name}$"], capture_output=True,
        text=True).stdout.split())[0]
    xdotool("windowmove", window, x, y)
    wait_for(f"{accessible.name!r} to move to {x},{y}", lambda: box(accessible)[:2] == (x, y))


PARKED = (1279, 799)  # the screen's corner; the window lies at its top left
_parked = False


def park_pointer():
    """Moves the pointer to the screen's corner, off the window, so that it
    neither draws the view nor raises a tooltip or a prompt."""
    global _parked
    run(["xdotool", "mousemove", *PARKED], check=True)
    _parked = True


def pointer_parked():
    """Fails unless the pointer has stayed in its corner since park_pointer():
    a picture taken so shows only what the program drew by itself."""
    out = run(["xdotool", "getmouselocation", "--shell"], check=True, capture_output=True, text=True).stdout
    where = dict(line.split("=", 1) for line in out.split())
    if not _parked or (int(where["X"]), int(where["Y"])) != PARKED:
        fail(f"the pointer should be parked at {PARKED} for this picture, not at {where['X']},{where['Y']}")


def _wait_for_difference(what, earlier, region, accept, detail, timeout, name, parked):
    """Takes screenshots until the count of pixels in region that differ from
    earlier is accepted; returns that picture's path. With parked, the
    pointer must stay in its corner throughout, so a change is the program's
    own redraw."""
    if parked:
        pointer_parked()
    seen = [None]

    def probe():
        path = shot(name)
        seen[0] = differing_pixels(earlier, path, region)
        return path if accept(seen[0]) else None
    found = wait_for(what, probe, timeout, poll=0.1,
                     detail=lambda: f"the last picture, {name}, differs from {os.path.basename(earlier)} in "
                                    f"{seen[0]} pixels, {detail}")
    if parked:
        pointer_parked()
    return found


def wait_for_picture(what, earlier, region, least=50, timeout=10.0, name="changed.png", parked=True):
    """Waits for a picture that differs from earlier in region by at least
    least pixels; returns its path."""
    return _wait_for_difference(what, earlier, region, lambda n: n >= least,
                                f"fewer than {least}: nothing was drawn there", timeout, name, parked)


def wait_for_same_picture(what, earlier, region, most=0, timeout=10.0, name="same.png", parked=True):
    """Waits for a picture that differs from earlier in region by at most
    most pixels; returns its path."""
    return _wait_for_difference(what, earlier, region, lambda n: n <= most, f"more than {most}",
                                timeout, name, parked)


def settled_shot(what, name, region, timeout=10.0):
    """Takes screenshots until two in a row are equal in region (the view has
    finished what it was drawing); the later one's path."""
    earlier = [shot(name.replace(".png", "-0.png"))]

    def probe():
        path = shot(name)
        if differing_pixels(earlier[0], path, region) == 0:
            return path
        os.replace(path, earlier[0])
        return None
    found = wait_for(what, probe, timeout, poll=0.1)
    os.remove(earlier[0])
    return found


def mean_rgb(path, region):
    """The mean red, green and blue (0 to 255) over region of the picture."""
    x, y, w, h = region
    out = run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format",
               "%[fx:mean.r*255] %[fx:mean.g*255] %[fx:mean.b*255]", "info:"],
              check=True, capture_output=True, text=True).stdout
    return [float(v) for v in out.split()]


def stays(probe, seconds):
    """True when probe stays false for the given seconds: for what must not
    happen, such as a reload while watching is off. Here a fixed time is the
    point: nothing can show that something did not happen."""
    end = time.time() + seconds
    while time.time() < end:
        if probe():
            return False
        time.sleep(0.2)
    return True


def shot_until(what, name, true_of):
    """Takes screenshots until true_of(path) is true for one; its path."""
    return wait_for(what, lambda: (lambda path: path if true_of(path) else None)(shot(name)), poll=0.1)


def shows(accessible):
    """True while the widget lies on the screen with some size."""
    return accessible is not None and box(accessible)[2] > 0 and box(accessible)[3] > 0


def tick_every_mesh(app):
    """Selects every row of the mesh list with Ctrl+A and ticks one box: all follow."""
    meshes = [wait_for("the mesh rows", lambda: find(app, "table cell", name)) for name in ("body", "clothes")]
    click_centre(meshes[0])
    xdotool("key", "ctrl+a")
    click_leading(meshes[0])


def figure_box(path, region, background="#333333"):
    """The smallest box (x, y, w, h), relative to region, holding every pixel of
    the region that is not the background; None when all of it is background."""
    x, y, w, h = region
    out = run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-bordercolor", background,
                          "-border", "1", "-format", "%@", "info:"], check=True, capture_output=True,
                         text=True).stdout.strip()
    size, fx, fy = out.split("+")[0], int(out.split("+")[1]), int(out.split("+")[2])
    fw, fh = (int(v) for v in size.split("x"))
    if fw == 0 or fh == 0:  # the background alone
        return None
    return fx - 1, fy - 1, fw, fh


def window_of(process):
    """The X window of the program started as process."""
    out = wait_for("the program's X window", lambda: run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)], capture_output=True,
        text=True).stdout.split())
    return out[0]


def window_size(window):
    out = run(["xdotool", "getwindowgeometry", window], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split()[-1].split("x")
            return int(w), int(h)
    return None


def exits(process, timeout=10):
    """The program's exit status, once it has ended by itself; fails when it does not."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the window did not end")
