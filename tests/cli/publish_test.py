#!/usr/bin/python3
"""tavrine-cal publish on the shipped definition files: what a run writes into the calendar
folder, what it leaves as it was (bytes and modification time) and what it removes; the
predicted holidays; --split; a folder that cannot be written. Events are read back with Python's
icalendar (Debian's python3-icalendar, so CTest runs this with /usr/bin/python3).

Usage: publish_test.py TAVRINE_CAL DATA_DIR FAKETIME_LIB
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import icalendar

CAL = DATA = FAKETIME = None
UID_FILE = re.compile(r"^(\d{8})-[0-9a-f]{16}@tavrine\.ics$")


def run(data, *args, clock=None, status=0):
    env = dict(os.environ, LC_ALL="C.UTF-8")  # the messages read below are the English ones
    if clock:
        # libfaketime comes before the sanitizers' runtime in a sanitizer build: let it.
        env.update(LD_PRELOAD=FAKETIME, FAKETIME=clock,
                   ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    result = subprocess.run([CAL, "--dir", data, *args], capture_output=True, text=True, env=env, check=False)
    if result.returncode != status:
        raise AssertionError(f"publish {' '.join(args)}: exit {result.returncode}: {result.stderr}")
    return result


def event(path):
    with open(path, "rb") as f:
        (only,) = icalendar.Calendar.from_ical(f.read()).walk("VEVENT")
    return only


def published(folder):
    """The files of publish in folder, by name: (mtime, inode, event)."""
    found = {}
    for name in os.listdir(folder):
        if UID_FILE.match(name):
            st = os.stat(os.path.join(folder, name))
            found[name] = (st.st_mtime_ns, st.st_ino, event(os.path.join(folder, name)))
    return found


def day(name):
    return UID_FILE.match(name).group(1)


def category(e):
    return ",".join(str(c) for c in e["CATEGORIES"].cats)


class Publish(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.tmp.name, "data")
        shutil.copytree(DATA, self.data, ignore=shutil.ignore_patterns("Help"))
        self.folder = os.path.join(self.tmp.name, "calendar")

    def tearDown(self):
        self.tmp.cleanup()

    def edit_holidays(self, old, new):
        path = os.path.join(self.data, "祝日.Def")
        with open(path, "rb") as f:
            text = f.read().decode("cp932")
        self.assertEqual(text.count(old), 1, old)
        with open(path, "wb") as f:
            f.write(text.replace(old, new).encode("cp932"))

    def test_the_default_span_and_items(self):
        run(self.data, "publish", self.folder, clock="2026-12-18 12:00:00")
        files = published(self.folder)
        days = sorted({day(n) for n in files})
        self.assertEqual((days[0], days[-1]), ("20250101", "20281231"))
        per_day = [e for _, _, e in files.values() if category(e) == "旧暦,六曜"]
        self.assertEqual(len(per_day), len(days))
        self.assertEqual({category(e) for _, _, e in files.values()}, {"旧暦,六曜", "祝日", "振替休日", "国民の休日"})
        for _, _, e in files.values():
            self.assertEqual(str(e["TRANSP"]), "TRANSPARENT")
            self.assertFalse(hasattr(e["DTSTART"].dt, "hour"))
        with open(os.path.join(self.folder, "displayname"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "Tavrine")
        with open(os.path.join(self.folder, "color"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "#FF0000")

    def test_a_clock_near_the_last_year_keeps_the_span_within_the_calendar(self):
        run(self.data, "publish", self.folder, "--include=moon", clock="2999-06-01 12:00:00")
        years = {day(n)[:4] for n in published(self.folder)}
        self.assertEqual(years, {"2998", "2999"})

    def test_only_changes_are_written_and_what_left_the_span_is_removed(self):
        run(self.data, "publish", self.folder, "2026-01-01", "2026-12-31", "--include=holiday")
        mine = os.path.join(self.folder, "mine.ics")
        with open(mine, "w", encoding="utf-8") as f:
            f.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
        before = published(self.folder)
        folder_mtime = os.stat(self.folder).st_mtime_ns

        out = run(self.data, "publish", self.folder, "2026-01-01", "2026-12-31", "--include=holiday").stdout
        self.assertEqual(out, f"{self.folder}: 0 written, {len(before)} unchanged, 0 removed\n")
        self.assertEqual({n: v[:2] for n, v in published(self.folder).items()}, {n: v[:2] for n, v in before.items()})
        self.assertEqual(os.stat(self.folder).st_mtime_ns, folder_mtime)

        self.edit_holidays("自由と平和を愛し、文化をすすめる。", "自由と平和を愛し、文化をすすめる日。")
        definitions = {n: os.stat(os.path.join(self.data, n)).st_mtime_ns for n in os.listdir(self.data)}
        out = run(self.data, "publish", self.folder, "2026-06-01", "2027-06-30", "--include=holiday").stdout
        after = published(self.folder)
        removed = {n for n in before if n not in after}
        added = {n for n in after if n not in before}
        rewritten = {n for n in before.keys() & after.keys() if after[n][:2] != before[n][:2]}
        self.assertTrue(removed and all(day(n) < "20260601" for n in removed), removed)
        self.assertEqual({n for n in before if day(n) < "20260601"}, removed)
        self.assertTrue(added and all(day(n) >= "20270101" for n in added), added)
        self.assertEqual([str(after[n][2]["SUMMARY"]) for n in rewritten], ["文化の日"])
        self.assertEqual(str(after[rewritten.pop()][2]["DESCRIPTION"]), "自由と平和を愛し、文化をすすめる日。")
        self.assertEqual(out, f"{self.folder}: {len(added) + 1} written, {len(after) - len(added) - 1} unchanged, "
                              f"{len(removed)} removed\n")
        self.assertTrue(os.path.exists(mine))  # not a file of publish
        self.assertEqual({n: os.stat(os.path.join(self.data, n)).st_mtime_ns for n in os.listdir(self.data)},
                         definitions)

    def test_holidays_after_the_last_announced_year_are_predicted(self):
        span = ("publish", self.folder, "2027-01-01", "2028-12-31", "--include=holiday")
        run(self.data, *span)
        before = published(self.folder)
        for name, (_, _, e) in before.items():
            predicted = str(e.get("DESCRIPTION", "")).startswith("予定")
            self.assertEqual(predicted, day(name) >= "20280101", name)
        note = next(e for _, _, e in before.values() if str(e["SUMMARY"]) == "元日" and e["DTSTART"].dt.year == 2028)
        self.assertEqual(str(note["DESCRIPTION"]), "予定\n年のはじめを祝う。")

        # Moving the year on (as each February) rewrites that year's holidays in place.
        self.edit_holidays("公表済み 2027", "公表済み 2028")
        out = run(self.data, *span).stdout
        after = published(self.folder)
        self.assertEqual(after.keys(), before.keys())
        rewritten = {n for n in after if after[n][:2] != before[n][:2]}
        self.assertEqual(rewritten, {n for n in after if day(n) >= "20280101"})
        self.assertIn(f"{len(rewritten)} written", out)
        self.assertFalse(any(str(e.get("DESCRIPTION", "")).startswith("予定") for _, _, e in after.values()))

        # Without the line nothing is marked.
        self.edit_holidays("公表済み 2028", "公表 2028")
        run(self.data, "publish", self.folder, "2030-01-01", "2030-12-31", "--include=holiday")
        self.assertFalse(any(str(e.get("DESCRIPTION", "")).startswith("予定")
                             for _, _, e in published(self.folder).values()))

    def test_split_gives_one_calendar_per_item(self):
        out = run(self.data, "publish", self.folder, "2027-01-01", "2027-01-31", "--split").stdout
        self.assertEqual(sorted(os.listdir(self.folder)), ["holiday", "old", "rokuyo"])
        self.assertEqual(len(out.splitlines()), 3)
        looks = {"holiday": ("祝日", "#FF0000", {"祝日"}), "rokuyo": ("六曜", "#641414", {"六曜"}),
                 "old": ("旧暦", "#641414", {"旧暦"})}
        for item, (name, color, categories) in looks.items():
            folder = os.path.join(self.folder, item)
            for meta, expected in (("displayname", name), ("color", color)):
                with open(os.path.join(folder, meta), encoding="utf-8") as f:
                    self.assertEqual(f.read(), expected)
            events = [e for _, _, e in published(folder).values()]
            self.assertEqual({category(e) for e in events}, categories, item)
            if item != "holiday":
                self.assertEqual(len(events), 31)
        rokuyo = {str(e["SUMMARY"]) for _, _, e in published(os.path.join(self.folder, "rokuyo")).values()}
        self.assertEqual(rokuyo, {"先勝", "友引", "先負", "仏滅", "大安", "赤口"})

    def test_a_file_that_cannot_be_written_ends_with_one_and_one_line(self):
        blocker = os.path.join(self.tmp.name, "file")
        with open(blocker, "w", encoding="utf-8") as f:
            f.write("x")
        cases = [
            (os.path.join(blocker, "calendar"), []),
            (self.folder, ["--ics", os.path.join(self.tmp.name, "missing", "tavrine.ics")]),
        ]
        for folder, extra in cases:
            r = run(self.data, "publish", folder, "2027-01-01", "2027-01-31", *extra, status=1)
            self.assertTrue(r.stderr.startswith("tavrine-cal: cannot write "), r.stderr)
            self.assertEqual(r.stderr.count("\n"), 1, r.stderr)


if __name__ == "__main__":
    CAL, DATA, FAKETIME = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
