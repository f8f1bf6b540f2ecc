#!/usr/bin/env python3
"""The 暦注 layer on a real display: the program under Xvfb and openbox on 2024-01-01 (天赦日,
一粒万倍日, 甲子) in each mode, with the toggle off and on. Off and on differ only where the layer
shows (the old-date row, the day's list, the week row) and there they differ; the old-date row's
text stays clear of its edges.
Usage: koyomi_window_test.py RUN_DIR FAKETIME_LIB"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_fit_test as fit  # noqa: E402  (the display session and the window's pictures)

# The layer needs this day's content, so the test keeps its day whatever TAVRINE_TEST_CLOCK says.
DAY = "2024-01-01 12:00:00"
# Where the layer shows, in the view: left, top, right, bottom.
OLD_DATE_ROW = (0, 200, 175, 225)
DAY_LIST = (175, 0, 300, 90)
WEEK_ROW = (0, 50, 175, 130)
LAYER = {0: [OLD_DATE_ROW, DAY_LIST], 1: [OLD_DATE_ROW], 2: [WEEK_ROW]}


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
            top = fit.view_top(off)
            if top is None or size_off != size_on:
                fit.check(f"{where}: the view is on screen", False)
                continue
            boxes = LAYER[mode]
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
            if OLD_DATE_ROW in boxes:
                # Three columns inside each sunken edge hold nothing but the row's ground.
                rows = range(top + 203, top + 222)
                clear = all(on.at(x, y) == fit.OLD_DATE for x in (3, 4, 5, 169, 170, 171) for y in rows)
                fit.check(f"{where}: the old-date row's text clear of its edges", clear)
    finally:
        session.close()
    print(f"{len(fit.failures)} failed")
    return 1 if fit.failures else 0


if __name__ == "__main__":
    sys.exit(main())
