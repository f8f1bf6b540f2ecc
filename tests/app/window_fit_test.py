#!/usr/bin/python3
"""The window on real display servers: under Xvfb with openbox and with icewm, and under weston's
XWayland, each mode's client area is the content's size (the same everywhere), nothing of the
view is cut, and a mode switch keeps the bottom-right corner; natively on Wayland a start and an
end leave the saved position as it was.

The program runs at the test clock (test_clock below): TAVRINE_TEST_CLOCK, or the test's own day.
Where the view puts things comes from the program: LAYOUT_TOOL prints the layout it computes.

Usage: window_fit_test.py RUN_DIR FAKETIME_LIB LAYOUT_TOOL
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

RUN = sys.argv[1]
FAKETIME_LIB = sys.argv[2] if len(sys.argv) > 2 else None
LAYOUT_TOOL = sys.argv[3] if len(sys.argv) > 3 else None
TOOLS = ["Xvfb", "openbox", "icewm", "weston", "Xwayland", "xdotool", "xwininfo", "xwd"]

# The colours the checks look for; the view's rectangles are the program's (Session.layout).
HEADER = (250, 240, 230)  # the year-and-month header's ground
OLD_DATE = (230, 250, 240)  # the old-date row's ground
LIST = (220, 250, 250)  # the lists' ground
MONTH_BUTTON = (0, 0, 128)  # the 1..12 buttons' ground
TEAL = (0, 128, 128)  # an enabled mode button's ground
EDGE_X = 4  # from the old-date row's left: a column inside its sunken edge, left of any text
DEFAULT_CLOCK = "2026-12-18 12:00:00"  # a day whose old date covers GRID_X in the old-date row

failures = []


def check(what, ok, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail else ""), flush=True)
    if not ok:
        failures.append(what)


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def test_clock():
    """The local time the programs start at: TAVRINE_TEST_CLOCK ("YYYY-MM-DD HH:MM:SS"), or the default."""
    return os.environ.get("TAVRINE_TEST_CLOCK") or DEFAULT_CLOCK


def clocked(env, clock=None):
    """The environment with libfaketime starting the clock at a local time; it runs on from there."""
    if not FAKETIME_LIB:
        raise RuntimeError("no libfaketime given")
    # libfaketime comes before the sanitizers' runtime in a sanitizer build: let it.
    asan = env.get("ASAN_OPTIONS", "")
    return dict(env, LD_PRELOAD=FAKETIME_LIB, FAKETIME="@" + (clock or test_clock()),
                FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS=asan + ":verify_asan_link_order=0")


def run(*args, env=None):
    return subprocess.run(args, env=env, capture_output=True, text=True).stdout


class Shot:
    """A window's picture (xwd), its pixels read as RGB."""

    def __init__(self, window, env):
        data = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True).stdout
        header = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        byte_order, bits_per_pixel, self.line = header[7], header[11], header[12]
        colours = header[19]
        if bits_per_pixel != 32:
            raise RuntimeError(f"xwd: {bits_per_pixel} bits per pixel")
        self.pixels = data[header_size + 12 * colours:]
        self.order = "<I" if byte_order == 0 else ">I"

    def at(self, x, y):
        (value,) = struct.unpack_from(self.order, self.pixels, y * self.line + 4 * x)
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)

    def rows(self, x, colour):
        return [y for y in range(self.height) if self.at(x, y) == colour]

    def runs(self, y, colour):
        """The starts of the horizontal runs of a colour on row y."""
        return [x for x in range(self.width) if self.at(x, y) == colour and (x == 0 or self.at(x - 1, y) != colour)]


class Session:
    """One display server with its window manager, and the program started in it."""

    def __init__(self, name, env):
        self.name, self.env = name, env
        self.processes = []
        self.work = tempfile.mkdtemp()
        shutil.copytree(RUN, os.path.join(self.work, "run"))
        self.ini = os.path.join(self.work, "run", "Tavrine.Ini")
        self.runtime = None
        self.layouts = None

    def layout(self, mode):
        """The view's layout in a mode as the program computes it on this display: the form, the
        mode's area and each control's rectangle [x, y, width, height] in the view."""
        if self.layouts is None:
            env = dict(self.env, ASAN_OPTIONS=self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
            out = subprocess.run([LAYOUT_TOOL], env=env, capture_output=True, text=True, check=True).stdout
            self.layouts = json.loads(out)["modes"]
        return self.layouts[str(mode)]

    def spawn(self, *args, env=None, stderr=subprocess.DEVNULL):
        process = subprocess.Popen(args, env=env or self.env, stdout=subprocess.DEVNULL, stderr=stderr)
        self.processes.append(process)
        return process

    def start(self, left, top, mode, env=None, stderr=subprocess.DEVNULL):
        with open(self.ini, "w") as ini:
            ini.write(f"[Frame]\n{left},{top},{mode}\n")
        return self.spawn(os.path.join(self.work, "run", "tavrine"), env=clocked(env or self.env), stderr=stderr)

    def stop(self, process):
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def saved_position(self):
        with open(self.ini, encoding="cp932") as ini:
            lines = ini.read().split("\n")
        return lines[lines.index("[Frame]") + 1]

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.work, ignore_errors=True)
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)

    # X11 (Xvfb or XWayland) from here on.
    def window_of(self, process):
        def visible():
            ids = run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid), env=self.env).split()
            return ids[0] if ids else None

        return wait_for(visible)

    def client(self, window):
        """The client area: left, top, width, height on the screen."""
        info = run("xwininfo", "-id", window, env=self.env)
        values = {key: int(value) for key, value in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])

    def settled(self, window):
        """The client area once it has stopped changing (the window manager frames it, the program fits it)."""
        last, since = None, time.monotonic()
        end = since + 10
        while time.monotonic() < end:
            now = self.client(window)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since > 0.6:
                break
            time.sleep(0.05)
        return last

    def click(self, window, x, y):
        run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1", env=self.env)


def view_top(shot, layout):
    """The first row of the view: the header's ground a few pixels below the header's top."""
    x, y, width, height = layout["header"]
    rows = shot.rows(x + width // 2, HEADER)
    return rows[0] - 2 - y if rows else None


def check_mode(session, window, mode, sizes):
    """The client area against the mode's content; returns the view's top in the client."""
    x, y, width, height = session.settled(window)
    shot = Shot(window, session.env)
    where = f"{session.name}, mode {mode}"
    layout = session.layout(mode)
    area_width, area_height = layout["area"]
    top = view_top(shot, layout)
    if top is None:
        check(f"{where}: the view's header is on screen", False)
        return None
    sizes.setdefault(mode, {})[session.name] = (width, height)
    check(f"{where}: the client is as wide as the content", width == area_width, f"{width} px")
    old_x, old_y, old_width, old_height = layout["old_date"]
    old_date_bottom = top + old_y + old_height - 1
    edge_x = old_x + EDGE_X
    if mode == 2:
        check(f"{where}: the client ends with the week row", height == top + area_height, f"{height} px, view at {top}")
    else:
        check(f"{where}: the old-date row's bottom edge is on screen", old_date_bottom < height
              and shot.at(edge_x, top + old_y + old_height // 2) == OLD_DATE
              and shot.at(edge_x, old_date_bottom) != OLD_DATE,
              f"client {height} px, view at {top}")
    if mode == 1:
        check(f"{where}: the client ends with the old-date row", height == top + area_height, f"{height} px, view at {top}")
    if mode == 0:
        # The lists' right borders: the list's ground, then a border pixel, in the client's last column.
        for name, key in (("event list", "event_list"), ("schedule list", "schedule_list")):
            row = top + layout[key][1] + layout[key][3] // 2
            check(f"{where}: the {name}'s right border is on screen",
                  shot.at(width - 2, row) == LIST and shot.at(width - 1, row) != LIST)
        # The month bar follows the view and ends the client: no band above or below its buttons.
        view_bottom = top + layout["form"][1]
        buttons = [row for row in range(view_bottom, height) if MONTH_BUTTON in (shot.at(c, row) for c in range(width))]
        check(f"{where}: the month buttons right below the view", bool(buttons) and buttons[0] - view_bottom <= 4,
              f"buttons from {buttons[0] if buttons else None}, view ends {view_bottom}")
        check(f"{where}: the client ends with the month bar", bool(buttons) and height - 1 - buttons[-1] <= 4,
              f"buttons to {buttons[-1] if buttons else None}, client {height}")
        # The twelfth button is whole: twelve runs of its ground on the buttons' middle row.
        if buttons:
            check(f"{where}: twelve month buttons", len(shot.runs(buttons[0], MONTH_BUTTON)) == 12,
                  str(len(shot.runs(buttons[0], MONTH_BUTTON))))
    return top


def mode_switches(session, window, top):
    """Switches full -> month -> week -> full with the mode buttons; the bottom-right corner stays."""
    x, y, width, height = session.settled(window)
    corner = (x + width, y + height)
    # The enabled mode buttons (teal) of the toolbar above the view, in order; full mode: 月, 週.
    for step, (pick, mode) in enumerate([(0, 1), (1, 2), (0, 0)]):
        shot = Shot(window, session.env)
        top = view_top(shot, session.layout(0))
        row = next((r for r in range(top - 1, 0, -1) if shot.runs(r, TEAL)), None)
        if row is None:
            check(f"{session.name}: mode buttons found before switch {step + 1}", False)
            return
        runs = shot.runs(row, TEAL)
        session.click(window, runs[pick] + 4, row)
        wait_for(lambda: session.layout(mode)["area"][0] == session.client(window)[2], 5)
        x, y, width, height = session.settled(window)
        check(f"{session.name}: switch to mode {mode} keeps the bottom-right corner", (x + width, y + height) == corner,
              f"{(x + width, y + height)}, was {corner}")


def x11_round(session, sizes, switches):
    for mode in (0, 1, 2):
        app = session.start(40, 40, mode)
        window = session.window_of(app)
        if not window:
            check(f"{session.name}: a window in mode {mode}", False)
            continue
        top = check_mode(session, window, mode, sizes)
        if mode == 0 and top is not None and switches:
            mode_switches(session, window, top)
        session.stop(app)


def free_display():
    for number in range(140, 240):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no free X display")


def xvfb_session(wm):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
        env.pop(name, None)
    env["DISPLAY"] = free_display()
    session = Session(wm, env)
    session.spawn("Xvfb", env["DISPLAY"], "-screen", "0", "1024x768x24", "-nolisten", "tcp")
    if not wait_for(lambda: subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0):
        raise RuntimeError("Xvfb did not start")
    session.spawn(wm)
    wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=env))
    time.sleep(0.3)
    return session


def weston_session(xwayland):
    """weston, headless, with or without XWayland; the session looks like a desktop's Wayland session."""
    env = dict(os.environ)
    for name in ("DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    runtime = tempfile.mkdtemp()
    env.update({"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-tavrine", "XDG_SESSION_TYPE": "wayland"})
    session = Session("weston" + (" XWayland" if xwayland else ""), env)
    session.runtime = runtime
    log = os.path.join(runtime, "weston.log")
    args = ["weston", "--backend=headless-backend.so", "--socket=wayland-tavrine", "--width=1024", "--height=768",
            "--idle-time=0", f"--log={log}"]
    if xwayland:
        args.append("--xwayland")
    session.spawn(*args, env=env)
    if not wait_for(lambda: os.path.exists(os.path.join(runtime, "wayland-tavrine"))):
        raise RuntimeError("weston did not start")
    if xwayland:
        display = wait_for(lambda: re.findall(r"xserver listening on display (:\d+)", open(log).read()))
        if not display:
            raise RuntimeError("weston's XWayland did not start")
        env["DISPLAY"] = display[0]
    return session


def native_wayland_round(session):
    """Started natively and ended, the program leaves the saved position as it was."""
    env = dict(session.env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
    trace = os.path.join(session.work, "wayland.trace")
    with open(trace, "w") as out:
        app = session.start(123, 234, 0, env=env, stderr=out)
        up = wait_for(lambda: "xdg_toplevel" in open(trace).read() and "set_title" in open(trace).read(), 15)
        check("native Wayland: the window is up", bool(up))
        time.sleep(0.5)
        session.stop(app)
    check("native Wayland: the program ended normally", app.returncode == 0, f"exit {app.returncode}")
    check("native Wayland: the saved position stays", session.saved_position() == "123,234,0", session.saved_position())


def main():
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("FAIL: missing " + ", ".join(missing) + " (scripts/setup installs them)")
        return 1
    start = time.monotonic()
    sizes = {}
    # weston's headless XWayland has no pointer: a synthetic click ends it, so the mode switch is
    # tried under the two window managers only.
    for make, switches in ((lambda: xvfb_session("openbox"), True), (lambda: xvfb_session("icewm"), True),
                           (lambda: weston_session(True), False)):
        session = make()
        try:
            x11_round(session, sizes, switches)
        finally:
            session.close()
    for mode, by_server in sorted(sizes.items()):
        check(f"mode {mode}: the same client size everywhere", len(set(by_server.values())) == 1 and len(by_server) == 3,
              str(by_server))
    session = weston_session(False)
    try:
        native_wayland_round(session)
    finally:
        session.close()
    print(f"{len(failures)} failed, {time.monotonic() - start:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
