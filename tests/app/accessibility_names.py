"""Reads the window of a running tavrine through AT-SPI and fails on what a screen reader could
not name: day cells, panel lines, list headers and the fields of the new-appointment dialog.
Then makes and deletes an appointment and switches modes with keys alone, as the focus tells.
Usage: accessibility_names.py PID RUN_DIR"""
import re
import subprocess
import sys
import time

import pyatspi

DAY = re.compile(r"^\d{1,2}月\d{1,2}日 [日月火水木金土]曜日( |$)")
failures = []


def check(what, ok, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail and not ok else ""))
    if not ok:
        failures.append(what)


def application(pid):
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window_where(app, test):
    for _ in range(50):
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and test(window.name) and showing(window):
                return window
        time.sleep(0.1)
    return None


def window_named(app, prefix):
    return window_where(app, lambda name: name.startswith(prefix))


def main():
    pid = int(sys.argv[1])
    app = application(pid)
    check("the program is on the accessibility bus", app is not None)
    if app is None:
        return 1
    frame = window_named(app, "Tavrine")
    check("the main window", frame is not None)
    if frame is None:
        return 1
    # The window manager may leave a window that no input started without the keyboard (a
    # user clicks it); the test is about where the focus starts inside it.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tavrine", "windowactivate", "--sync"],
                   check=False, timeout=20)
    time.sleep(0.5)
    nodes = [n for n in walk(frame) if showing(n)]
    # The grid's and the panel's cells, whatever role they have.
    statics = [n for n in nodes[1:] if n.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL, pyatspi.ROLE_FRAME)]
    days = [n for n in statics if DAY.match(n.name)]
    check("42 day cells with a date, a weekday and more", len(days) == 42, f"{len(days)} found")
    check("today's cell says so", sum(" 今日" in n.name for n in days) == 1)
    unnamed = [n for n in statics if not n.name.strip()]
    check("no unnamed cell or panel line", statics and not unnamed, f"{len(unnamed)} of {len(statics)} unnamed")
    lines = [n.name for n in statics if not DAY.match(n.name)]
    check("the header, 干支, old-date and moon lines", any("年" in l and "/" in l for l in lines)
          and any(re.search("[子丑寅卯辰巳午未申酉戌亥]年", l) for l in lines)
          and any(l.startswith("旧") for l in lines) and any(l.startswith("月齢") for l in lines), "; ".join(lines))
    bars = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_TOOL_BAR]
    check("the toolbars are named", len(bars) == 2 and all(bars), str(bars))
    headers = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]
    check("list headers read as words", "当日の出来事" in headers and "スケジュール" in headers, str(headers))
    check("the focus starts on a day cell", eventually(lambda: DAY.match(focused_name(frame) or "") is not None),
          f"{focused_name(frame)}; windows {[w.name for w in app if w is not None]}; X focus "
          + subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True, text=True).stdout
          + " active " + subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True,
                                        text=True).stdout
          + " frame " + str(frame.getState().contains(pyatspi.STATE_ACTIVE)))

    # Enter on the grid opens the new appointment's dialog: its fields have names.
    # The window manager gave the new window the keyboard.
    subprocess.run(["xdotool", "key", "Return"], check=False)
    titled = re.compile(r"\d+/\d+/\d+\([日月火水木金土]\) スケジュール設定")
    dialog = window_where(app, lambda name: titled.match(name) is not None)
    check("Enter opens the new appointment's dialog, titled with its date", dialog is not None,
          str([w.name for w in app if w is not None]))
    if dialog is not None:
        fields = [n for n in walk(dialog) if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                                                             pyatspi.ROLE_COMBO_BOX)]
        names = sorted(n.name for n in fields)
        check("the dialog's fields are named", len(fields) >= 3 and all(names), str(names))
        check("項目名, 表示週 and 備考", {"項目名", "表示週", "備考"} <= set(names), str(names))
        # Keys typed before the window manager gave the dialog the keyboard would go elsewhere.
        check("the dialog's 項目名 has the keys", eventually(lambda: focused_name(dialog) == "項目名"),
              str(focused_name(dialog)))
        keys_alone(app, frame, sys.argv[2])
    return 1 if failures else 0


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=False)
    time.sleep(0.5)


def eventually(test, seconds=10):
    """Whether test() comes true within the seconds given: a loaded machine may be slow."""
    end = time.monotonic() + seconds
    while True:
        if test():
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.1)


def schedule_file(run):
    try:
        with open(run + "/Schedule.Def", "rb") as f:
            return f.read().decode("cp932")
    except OSError:
        return ""


def focused_name(frame):
    for n in walk(frame):
        if n.getState().contains(pyatspi.STATE_FOCUSED):
            return n.name
    return None


def keys_alone(app, frame, run):
    subprocess.run(["xdotool", "type", "--delay", "50", "KeyTest"], check=False)
    key("Return")
    check("Enter makes the appointment", eventually(lambda: "KeyTest" in schedule_file(run)))
    key("Tab")
    check("Tab: the day's list", eventually(lambda: focused_name(frame) == "当日の出来事"), str(focused_name(frame)))
    key("Tab")  # entering the schedule list selects its first row
    key("Delete")
    check("Delete asks first", eventually(lambda: any(n.getRole() == pyatspi.ROLE_ALERT or "削除しますか" in n.name
                                 for w in app for n in walk(w) if showing(n))))
    key("Return")
    check("No (the default) keeps it", eventually(lambda: focused_name(frame) is not None)
          and "KeyTest" in schedule_file(run))
    key("Delete")
    key("alt+y")
    check("Delete and Yes in the schedule list delete it",
          eventually(lambda: "KeyTest" not in schedule_file(run)))
    key("ctrl+3")
    def showing_days():
        return [n for n in walk(frame) if showing(n) and DAY.match(n.name)]
    check("Ctrl+3: the week's seven days", eventually(lambda: len(showing_days()) == 7), f"{len(showing_days())} days")
    key("Tab")
    check("Tab in week mode stays on the week", eventually(lambda: DAY.match(focused_name(frame) or "") is not None),
          str(focused_name(frame)))
    key("ctrl+1")
    check("Ctrl+1: the month again", eventually(lambda: len(showing_days()) == 42), f"{len(showing_days())} days")


sys.exit(main())
