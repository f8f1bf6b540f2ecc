#!/usr/bin/env python3
"""The window as the desktop sets it up, on one Xvfb with openbox, at 2026-12-18:
- the default font: each mode's picture is the recorded one (tests/data/window), pixel for pixel;
- 14 pt and 18 pt fonts, set as a GTK desktop sets them (QT_QPA_PLATFORMTHEME=gtk3 and the
  font of gtk-3.0/settings.ini): the view and the toolbar faces grow, and the window checks of
  DesktopLookTest (every text fits, in each mode, resized, nothing behind "»") pass there;
- resized half as large again and to a narrow shape: the calendar grows or stays, in the middle;
- QT_SCALE_FACTOR 1, 1.25, 1.5 and 2: today's focus frame has all four sides;
- the dark palette (gtk-application-prefer-dark-theme): the calendar takes its dark colours (whose
  contrast ViewColoursTest checks).
Usage: look_window_test.py RUN_DIR FAKETIME_LIB LAYOUT_TOOL UI_TESTS REFERENCE_DIR"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_fit_test as fit  # noqa: E402  (the display session and the window's pictures)

UI_TESTS, REFERENCES = sys.argv[4], sys.argv[5]
DAY = "2026-12-18 12:00:00"  # the recorded pictures' day, whatever TAVRINE_TEST_CLOCK says
TODAY = (255, 255, 180)  # today's ground
FRAME = (20, 20, 20)  # the focus frame: the text colour of a weekday
DARK = {"weekday": (38, 42, 48), "today": (72, 64, 0), "header": (56, 46, 40), "form": (48, 52, 52)}
LIGHT_WEEKDAY = (235, 240, 245)


def read_png(path):
    """An 8-bit RGB or RGBA PNG, not interlaced: width, height and rows of (r, g, b)."""
    data = open(path, "rb").read()
    at, chunks, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    if header[8] != 8 or header[9] not in (2, 6) or header[12] != 0:
        raise RuntimeError(f"{path}: not an 8-bit RGB PNG")
    size = 3 if header[9] == 2 else 4
    raw, stride = zlib.decompress(chunks), width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def desktop(session, points=None, dark=False):
    """The session's environment with a GTK desktop's settings: its font and its dark theme."""
    home = tempfile.mkdtemp(dir=session.work)
    os.makedirs(os.path.join(home, "gtk-3.0"))
    with open(os.path.join(home, "gtk-3.0", "settings.ini"), "w") as settings:
        settings.write("[Settings]\n")
        if points:
            settings.write(f"gtk-font-name=DejaVu Sans {points}\n")
        if dark:
            settings.write("gtk-application-prefer-dark-theme=1\n")
    # GTK keeps what it allocates to the end; the suite's other runs look for our leaks.
    asan = session.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return dict(session.env, QT_QPA_PLATFORMTHEME="gtk3", XDG_CONFIG_HOME=home, ASAN_OPTIONS=asan)


def layout(env):
    env = dict(env, ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    out = subprocess.run([fit.LAYOUT_TOOL], env=env, capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def picture(session, frame_line, env=None):
    """The program started with a settings line: its client area's picture and size."""
    env = env or session.env
    with open(session.ini, "w") as ini:
        ini.write(f"[Frame]\n{frame_line}\n")
    process = session.spawn(os.path.join(session.work, "run", "tavrine"), env=fit.clocked(env, DAY))
    try:
        window = session.window_of(process)
        if not window:
            return None, None
        client = session.settled(window)
        time.sleep(0.3)  # the first paint after the last resize
        return fit.Shot(window, env), client
    finally:
        session.stop(process)


def pixels(shot):
    return [[shot.at(x, y) for x in range(shot.width)] for y in range(shot.height)]


def box_of(shot, colour):
    """The bounding box of a colour's pixels: left, top, right, bottom (inclusive), or None."""
    xs, ys = [], []
    for y in range(shot.height):
        for x in range(shot.width):
            if shot.at(x, y) == colour:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def default_font(session):
    for mode in (0, 1, 2):
        shot, _ = picture(session, f"40,40,{mode}")
        width, height, rows = read_png(os.path.join(REFERENCES, f"mode-{mode}.png"))
        if not shot:
            fit.check(f"default font, mode {mode}: a window", False)
            continue
        fit.check(f"default font, mode {mode}: the recorded size", (shot.width, shot.height) == (width, height),
                  f"{shot.width}x{shot.height}, recorded {width}x{height}")
        if (shot.width, shot.height) == (width, height):
            differ = sum(a != b for got, want in zip(pixels(shot), rows) for a, b in zip(got, want))
            fit.check(f"default font, mode {mode}: the recorded picture", differ == 0, f"{differ} pixels differ")


def larger_fonts(session):
    natural = layout(session.env)["metrics"]
    last = natural
    for points in (14, 18):
        env = desktop(session, points)
        metrics = layout(env)["metrics"]
        fit.check(f"{points} pt: the view grows", metrics["cell"] > last["cell"], f"cell {metrics['cell']}")
        fit.check(f"{points} pt: the toolbar faces grow", metrics["month_face"][1] > last["month_face"][1],
                  f"month face {metrics['month_face']}")
        last = metrics
        shot, client = picture(session, "40,40,0", env)
        area = layout(env)["modes"]["0"]["area"]
        fit.check(f"{points} pt: the window holds the grown view", bool(client) and client[2] == area[0],
                  f"client {client}, view {area}")
        # The month buttons' ground as high as the grown face (and its padding).
        column = [y for y in range(shot.height) if shot.at(4, y) == fit.MONTH_BUTTON] if shot else []
        fit.check(f"{points} pt: the month buttons grow", len(column) >= metrics["month_face"][1], f"{len(column)} px")
        checks = subprocess.run([UI_TESTS, "--gtest_filter=DesktopLookTest.*"],
                                env=dict(env, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True)
        fit.check(f"{points} pt: every text fits, nothing hidden (DesktopLookTest)", checks.returncode == 0,
                  checks.stdout[-2000:] if checks.returncode else "")


def resized(session):
    view = layout(session.env)["modes"]["0"]
    header = view["header"]
    bars = read_png(os.path.join(REFERENCES, "mode-0.png"))[1] - view["area"][1]  # menu bar and toolbars
    for name, room, grown in (("half as large again", (450, 338), True), ("narrow", (300, 450), False)):
        shot, client = picture(session, f"40,40,0,{room[0]},{room[1]}")
        if not shot:
            fit.check(f"{name}: a window", False)
            continue
        fit.check(f"{name}: the window takes the room", client[2:] == (room[0], room[1] + bars), f"client {client}")
        runs = [y for y in range(shot.height) if shot.at(shot.width // 4, y) == fit.HEADER]
        ground = [x for x in range(shot.width) if runs and shot.at(x, runs[len(runs) // 2]) == fit.HEADER]
        width = ground[-1] - ground[0] + 1 if ground else 0
        if grown:
            fit.check(f"{name}: the calendar grows with it", width >= header[2] * 1.45, f"header {width} px")
        else:
            fit.check(f"{name}: the calendar keeps its size", abs(width - (header[2] - 4)) <= 2, f"header {width} px")
            fit.check(f"{name}: in the middle of the room", bool(runs) and runs[0] > (room[1] - view["area"][1]) // 2,
                      f"header from {runs[0] if runs else None}")


def scale_factors(session):
    for scale in ("1", "1.25", "1.5", "2"):
        shot, _ = picture(session, "40,40,0", dict(session.env, QT_SCALE_FACTOR=scale))
        cell = box_of(shot, TODAY) if shot else None
        if not cell:
            fit.check(f"scale {scale}: today's cell", False)
            continue
        left, top, right, bottom = cell
        band = max(1, int(float(scale) + 0.99))  # one logical pixel
        sides = {
            "top": [(x, y) for y in range(top, top + band) for x in range(left, right + 1)],
            "bottom": [(x, y) for y in range(bottom - band + 1, bottom + 1) for x in range(left, right + 1)],
            "left": [(x, y) for x in range(left, left + band) for y in range(top, bottom + 1)],
            "right": [(x, y) for x in range(right - band + 1, right + 1) for y in range(top, bottom + 1)],
        }
        missing = [side for side, points in sides.items() if sum(shot.at(x, y) == FRAME for x, y in points) < 4]
        fit.check(f"scale {scale}: the focus frame has all four sides", not missing, f"missing {missing}")


def dark(session):
    shot, _ = picture(session, "40,40,0,450,338", desktop(session, dark=True))  # the form's ground around
    if not shot:
        fit.check("dark: a window", False)
        return
    colours = {shot.at(x, y) for y in range(0, shot.height, 2) for x in range(0, shot.width, 2)}
    for name, colour in DARK.items():
        fit.check(f"dark: the {name}'s dark ground", colour in colours, str(colour))
    fit.check("dark: no light day ground", LIGHT_WEEKDAY not in colours)


def main():
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xwd") if not shutil.which(tool)]
    if missing:
        print("FAIL: missing " + ", ".join(missing) + " (scripts/setup installs them)")
        return 1
    start = time.monotonic()
    session = fit.xvfb_session("openbox")
    try:
        for part in (default_font, larger_fonts, resized, scale_factors, dark):
            part(session)
    finally:
        session.close()
    print(f"{len(fit.failures)} failed, {time.monotonic() - start:.0f} s")
    return 1 if fit.failures else 0


if __name__ == "__main__":
    sys.exit(main())
