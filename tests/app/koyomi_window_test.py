#!/usr/bin/env python3
"""The 暦注 layer on a real display: the program under Xvfb and openbox on 2024-01-01 (天赦日,
一粒万倍日, 甲子) in each mode, with the toggle off and on. Off and on differ only where the layer
shows (the old-date row, the day's list, the week row) and there they differ; the old-date row's
text stays clear of its edges. The places are the program's layout (LAYOUT_TOOL).
Usage: koyomi_window_test.py RUN_DIR FAKETIME_LIB LAYOUT_TOOL"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_fit_test as fit  # noqa: E402  (the display session and the window's pictures)

# The layer needs this day's content, so the test keeps its day whatever TAVRINE_TEST_CLOCK says.
DAY = "2024-01-01 12:00:00"


def box(x, y, width, height):
    """A rectangle of the program's layout as left, top, right, bottom."""
    return (x, y, x + width, y + height)


def layer_boxes(session, mode):
    """Where the layer shows in a mode, in the view: the old-date row and the day's list, or the
    week row; the first box is the old-date row where the mode shows it."""
    layout = session.layout(mode)
    old_date, day_list = box(*layout["old_date"]), box(*layout["event_list"])
    cells = layout["week_cells"]
    week_row = (box(*cells[0])[0], box(*cells[0])[1], box(*cells[-1])[2], box(*cells[-1])[3])
    return {0: [old_date, day_list], 1: [old_date], 2: [week_row]}[mode]


def picture(session, mode, koyomi):
    with open(session.ini, "w") as ini:
        ini.write(f"[Frame]\n40,40,{mode}\n" + ("[Koyomi]\n1\n" if koyomi else ""))
    process = session.spawn(os.path.join(session.work, "run", "tavrine"), env=fit.clocked(session.env, DAY))
    try:
        window = session.window_of(process)
        if not window:
            raise RuntimeError("no window")
        size = session.settled(window)[2:]
        time.sleep(0.3)
        return size, fit.Shot(window, session.env)
    finally:
        session.stop(process)


def inside(box, top, x, y):
    left, upper, right, lower = box
    return left <= x < right and upper + top <= y < lower + top


def main():
    session = fit.xvfb_session("openbox")
    try:
        for mode in (0, 1, 2):
            (size_off, off), (size_on, on) = picture(session, mode, False), picture(session, mode, True)
            where = f"mode {mode}"
            fit.check(f"{where}: the same window size", size_off == size_on, f"{size_off} {size_on}")
            top = fit.view_top(off, session.layout(mode))
            if top is None or size_off != size_on:
                fit.check(f"{where}: the view is on screen", False)
                continue
            boxes = layer_boxes(session, mode)
            changed = {box: 0 for box in boxes}
            elsewhere = 0
            for y in range(off.height):
                for x in range(off.width):
                    if off.at(x, y) == on.at(x, y):
                        continue
                    box = next((b for b in boxes if inside(b, top, x, y)), None)
                    if box:
                        changed[box] += 1
                    else:
                        elsewhere += 1
            fit.check(f"{where}: nothing changes outside the layer's places", elsewhere == 0, f"{elsewhere} pixels")
            for box, count in changed.items():
                fit.check(f"{where}: the layer shows in {box}", count > 0)
            if mode != 2:
                # Three columns inside each sunken edge hold nothing but the row's ground.
                left, upper, right, lower = boxes[0]
                rows = range(top + upper + 3, top + lower - 3)
                columns = (left + 3, left + 4, left + 5, right - 6, right - 5, right - 4)
                clear = all(on.at(x, y) == fit.OLD_DATE for x in columns for y in rows)
                fit.check(f"{where}: the old-date row's text clear of its edges", clear)
    finally:
        session.close()
    print(f"{len(fit.failures)} failed")
    return 1 if fit.failures else 0


if __name__ == "__main__":
    sys.exit(main())
