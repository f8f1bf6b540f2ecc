"""Reads the window of a running tavrine through AT-SPI and fails on what a screen reader could
not name or would find out of place: the grid as a table of day cells with their places, the
displayed day selected, the names of the days, panel lines, list headers, hidden widgets, the
era dialog's box and the fields of the new-appointment dialog; counts the name changes of a day
step. Then makes and deletes an appointment and switches modes with keys alone, as the focus
tells. Usage: accessibility_names.py PID RUN_DIR"""
import datetime
import json
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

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


def has(node, state):
    return node.getState().contains(state)


# Containers of layout: a reader passes over them, and they need no name.
LAYOUT = (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_SEPARATOR)


def tables(frame, name=None):
    return [n for n in walk(frame) if n.getRole() == pyatspi.ROLE_TABLE and (name is None or n.name == name)]


def table_cells(table):
    return [table.getChildAtIndex(i) for i in range(table.childCount)
            if table.getChildAtIndex(i).getRole() == pyatspi.ROLE_TABLE_CELL]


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
    grid = tables(frame, "月の日付")
    check("the grid is one table", len(grid) == 1, str([t.name for t in tables(frame)]))
    if not grid:
        return 1
    days = grid_table(grid[0], sys.argv[3])
    check("today's cell says so", sum(" 今日" in n.name for n in days) == 1)
    # The panel's lines.
    statics = [n for n in nodes[1:] if n.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)]
    unnamed = [n for n in statics if not n.name.strip()]
    check("no unnamed panel line", statics and not unnamed, f"{len(unnamed)} of {len(statics)} unnamed")
    lines = [n.name for n in statics]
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

    everything_named(frame)
    nothing_hidden(frame)
    # A step inside the month, so that only a few names change: back from its last day.
    tomorrow = datetime.date.fromisoformat(sys.argv[3]) + datetime.timedelta(days=1) \
        if sys.argv[3] != "2999-12-31" else None
    day_step(app, frame, grid[0], "Right" if tomorrow and tomorrow.day != 1 else "Left")
    era_box(app, frame)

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


def grid_table(grid, today):
    """The month grid: six weeks of seven days, each a cell that knows its place, under the
    weekday headers, the displayed day (today) selected. Returns the cells."""
    table = grid.queryTable()
    check("the grid has 6 rows and 7 columns", (table.nRows, table.nColumns) == (6, 7),
          f"{table.nRows}x{table.nColumns}")
    headers = [table.getColumnHeader(c).name if table.getColumnHeader(c) else "" for c in range(table.nColumns)]
    check("its columns are headed by the weekdays", headers == [d + "曜日" for d in "日月火水木金土"], str(headers))
    cells = table_cells(grid)
    check("42 day cells with a date, a weekday and more", len(cells) == 42 and all(DAY.match(c.name) for c in cells),
          f"{len(cells)}: {[c.name for c in cells if not DAY.match(c.name)]}")
    misplaced = []
    for r in range(table.nRows):
        for c in range(table.nColumns):
            cell = table.getAccessibleAt(r, c)
            index = cell.getIndexInParent() if cell else -1
            if cell is None or cell.name != cells[7 * r + c].name or table.getRowAtIndex(index) != r \
                    or table.getColumnAtIndex(index) != c or not cell.name.split(" ")[1].startswith("日月火水木金土"[c]):
                misplaced.append((r, c, cell.name if cell else None))
    check("each cell at its row and column, under its weekday", not misplaced, str(misplaced))
    selected = [c.name for c in cells if has(c, pyatspi.STATE_SELECTED)]
    check("the displayed day, and it alone, is selected", len(selected) == 1 and " 今日" in selected[0], str(selected))
    missing = {"almanac": [], "holiday": []}
    facts = days_around(today)
    for cell in cells:
        day = facts.get(cell.name.split(" ")[0])
        if day is None:
            continue
        # The displayed year's cells name its almanac days; a cell of another year its holiday.
        if day["date"][:4] == today[:4]:
            missing["almanac"] += [f"{cell.name}: {a}" for a in day["almanac"] if a not in cell.name]
        # Of another year only its own holidays are known, not the substitute and in-between ones.
        if day["holiday"] and (day["date"][:4] == today[:4] or day["holiday"]["kind"] == "holiday") \
                and day["holiday"]["name"] not in cell.name:
            missing["holiday"].append(f"{cell.name}: {day['holiday']['name']}")
    check("a cell's name adds its almanac days", not missing["almanac"], "; ".join(missing["almanac"]))
    check("a cell's name adds its holiday, of this year or another", not missing["holiday"],
          "; ".join(missing["holiday"]))
    return cells


def today_key(today):
    """The cells' "M月D日" of YYYY-MM-DD."""
    _, month, dom = today.split("-")
    return f"{int(month)}月{int(dom)}日"


def days_around(today):
    """The days of the grids around `today` (YYYY-MM-DD) as tavrine-cal's dump has them, by the
    cells' "M月D日"; days outside the calendar's years are left out."""
    first = datetime.date.fromisoformat(today) - datetime.timedelta(days=50)
    last = datetime.date.fromisoformat(today) + datetime.timedelta(days=50)
    first = max(first, datetime.date(1600, 1, 1))
    last = min(last, datetime.date(2999, 12, 31))
    out = subprocess.run([os.path.join(sys.argv[2], "tavrine-cal"), "dump", first.isoformat(), last.isoformat()],
                         capture_output=True, text=True, check=True).stdout
    days = {}
    for line in out.splitlines():
        day = json.loads(line)
        days[today_key(day["date"])] = day
    return days


def everything_named(frame):
    """No control without a name: every object of the window that is not a container of layout,
    shown or not (a menu that is not open, a toolbar's button for what does not fit)."""
    unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName() if n.parent else ''} {n.parent.name if n.parent else ''}"
               for n in walk(frame) if n.getRole() not in LAYOUT and not n.name.strip()]
    check("no unnamed object", not unnamed, "; ".join(unnamed))


def nothing_hidden(frame):
    """What is hidden is not in the tree: outside the menus (whose popups are there while closed),
    everything in it shows."""
    hidden = []
    for i in range(frame.childCount):
        child = frame.getChildAtIndex(i)
        if child.getRole() != pyatspi.ROLE_MENU_BAR:
            hidden += [f"{n.getRoleName()} {n.name}" for n in walk(child) if not showing(n)]
    check("no hidden widget in the tree", not hidden, "; ".join(hidden))


class Events:
    """The name changes and selections of the program's objects, while it lives."""

    def __init__(self, pid):
        self.pid = pid
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on, "object:property-change:accessible-name",
                                               "object:state-changed:selected")

    def on(self, event):
        try:
            if event.source.get_process_id() == self.pid:
                self.seen.append((event.type, event.source.name, event.detail1))
        except Exception:
            pass

    def pump(self, seconds):
        end = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.05)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on, "object:property-change:accessible-name",
                                                 "object:state-changed:selected")


def day_step(app, frame, grid, step):
    """→ (or ←) moves the selection to the next (previous) day, and only the names that changed
    are told."""
    events = Events(app.get_process_id())
    events.pump(1)
    before = [n.name for n in walk(frame) if showing(n) and n.getRole() in (pyatspi.ROLE_TABLE_CELL,
                                                                            pyatspi.ROLE_LABEL)]
    events.seen.clear()
    key(step)
    events.pump(2)
    after = [n.name for n in walk(frame) if showing(n) and n.getRole() in (pyatspi.ROLE_TABLE_CELL,
                                                                           pyatspi.ROLE_LABEL)]
    changed = sorted(set(after) - set(before))
    told = sorted(name for kind, name, _ in events.seen if kind.endswith("accessible-name"))
    check("a day step tells the names that changed, each once", told == changed and 0 < len(told) < 6,
          f"told {told}; changed {changed}")
    cells = table_cells(grid)
    selected = [c.name for c in cells if has(c, pyatspi.STATE_SELECTED)]
    focused = [c.name for c in cells if has(c, pyatspi.STATE_FOCUSED)]
    check("the day stepped to is selected and has the focus", len(selected) == 1 and "表示中" in selected[0]
          and selected == focused, f"selected {selected}, focused {focused}")
    selections = [(name, on) for kind, name, on in events.seen if kind.endswith("selected")]
    check("the reader hears the selection move", sorted(on for _, on in selections) == [0, 1], str(selections))
    events.close()
    key("Home")
    check("Home: today again", eventually(lambda: any(" 今日" in c.name and has(c, pyatspi.STATE_SELECTED)
                                                      for c in table_cells(grid))))


def era_box(app, frame):
    """The era dialog's box is named 元号 and reads its choice."""
    key("alt+m")
    key("c")
    dialog = window_named(app, "西暦⇔元号変換")
    check("Alt+M, C: the era dialog", dialog is not None, str([w.name for w in app if w is not None]))
    if dialog is None:
        return
    boxes = [n for n in walk(dialog) if n.getRole() == pyatspi.ROLE_COMBO_BOX]
    check("its box is named 元号", [b.name for b in boxes] == ["元号"], str([b.name for b in boxes]))
    if boxes:
        text = boxes[0].queryText()
        era = days_around(sys.argv[3])[today_key(sys.argv[3])]["era"]
        check("and reads its choice", text.getText(0, text.characterCount) == era,
              f"{text.getText(0, text.characterCount)}, not {era}")
    key("Escape")
    check("Escape closes it", eventually(lambda: DAY.match(focused_name(frame) or "") is not None),
          str(focused_name(frame)))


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
    lists = [n for n in walk(frame) if n.name == "スケジュール" and n.getRole() == pyatspi.ROLE_TREE]
    rows = [n for n in walk(lists[0]) if n.getRole() == pyatspi.ROLE_TABLE_CELL
            and has(n, pyatspi.STATE_FOCUSED)] if lists else []
    row = []
    if lists:
        table = lists[0].queryTable()
        row = [table.getAccessibleAt(0, c).name for c in range(table.nColumns)]
    check("entering the schedule list, its first row has the focus", [n.name for n in rows] == row[:1],
          f"{[n.name for n in rows]}, row {row}")
    # Said by its first cell, whichever way a reader says a row (the focused cell, or cell by cell).
    check("the row reads as one: date, weekday, title", bool(row) and re.fullmatch(
        r"\d+月\d+日 [日月火水木金土]曜日 KeyTest", row[0]) is not None and row[1:] == ["KeyTest"], str(row))
    key("Delete")
    alert = None
    for _ in range(100):
        alert = next((n for w in app for n in walk(w) if showing(n) and n.getRole() == pyatspi.ROLE_ALERT), None)
        if alert:
            break
        time.sleep(0.1)
    check("Delete asks first", alert is not None)
    if alert is not None:
        buttons = sorted(n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check("its buttons say はい and いいえ", buttons == ["いいえ(N)", "はい(Y)"], str(buttons))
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
    week = tables(frame)
    check("the week row is the one table, of one row", [t.name for t in week] == ["週の日付"]
          and (week[0].queryTable().nRows, week[0].queryTable().nColumns) == (1, 7), str([t.name for t in week]))
    check("its displayed day selected", week and [c.name for c in table_cells(week[0])
                                                  if has(c, pyatspi.STATE_SELECTED)] == [focused_name(frame)],
          str(focused_name(frame)))
    nothing_hidden(frame)
    key("Tab")
    check("Tab in week mode stays on the week", eventually(lambda: DAY.match(focused_name(frame) or "") is not None),
          str(focused_name(frame)))
    key("ctrl+1")
    check("Ctrl+1: the month again", eventually(lambda: len(showing_days()) == 42), f"{len(showing_days())} days")


sys.exit(main())
