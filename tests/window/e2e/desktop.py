"""What the end-to-end drivers share: finding the window's widgets through the
accessibility tree (AT-SPI, as screen readers find them), clicking and typing
with xdotool at the places it reports, and taking and comparing screenshots of
the X screen with ImageMagick.

A driver calls configure() first, with the prefix of its messages and the
folder its screenshots go to.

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


def wait_for(what, probe, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the window builds
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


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
    run(["xdotool"] + list(args), check=True)


def click(x, y, button=1):
    xdotool("mousemove", x, y)
    time.sleep(0.1)
    xdotool("click", button)
    time.sleep(0.4)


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
    click_centre(find(app, "menu item", "파일(F)"))
    click_centre(wait_for("the File menu", lambda: find(app, "menu item", "종료(X)")))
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


def checked(accessible):
    return accessible.getState().contains(pyatspi.STATE_CHECKED)


def park_pointer():
    """Moves the pointer to the screen's corner, off the window, so that it
    neither draws over a picture nor raises a tooltip or a prompt."""
    xdotool("mousemove", 1279, 799)
    time.sleep(0.1)


def wait_for_picture(what, earlier, region, least=50, timeout=10.0, name="changed.png"):
    """Takes screenshots until one differs from earlier in region by at least
    least pixels; returns its path."""
    def probe():
        path = shot(name)
        return path if differing_pixels(earlier, path, region) >= least else None
    return wait_for(what, probe, timeout)


def stays(probe, seconds):
    """True when probe stays false for the given seconds: for what must not
    happen, such as a reload while watching is off."""
    end = time.time() + seconds
    while time.time() < end:
        if probe():
            return False
        time.sleep(0.2)
    return True


def shot_until(what, name, holds):
    """Takes screenshots until holds(path) is true for one; its path."""
    return wait_for(what, lambda: (lambda path: path if holds(path) else None)(shot(name)))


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
