#!/usr/bin/python3
"""tavrine-cal publish through the chain a phone sees: the calendar folder, vdirsyncer
uploading it to a Radicale server of the test's own (127.0.0.1, a free port, its storage in a
temporary folder), and python3-caldav reading it back as a phone's calendar would; then the
subscription file (--ics) read by Python's icalendar and imported by khal. All of them are
Debian packages that serve the distribution's python3, so CTest runs this with /usr/bin/python3.

Usage: publish_chain_test.py TAVRINE_CAL DATA_DIR REFERENCE_CSV FAKETIME_LIB
  TAVRINE_CAL    the program
  DATA_DIR       the shipped definition files (copied: the test changes 祝日.Def)
  REFERENCE_CSV  the official list of holidays with their kinds (date,name,kind,substitute_for)
  FAKETIME_LIB   libfaketime: the program's clock starts at the test's own day
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import caldav
import icalendar

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "folders"))
from chain_server import Radicale  # noqa: E402

CAL = DATA = REFERENCE = None
CLOCK = "2026-12-18 12:00:00"  # tavrine-cal's clock; the spans are given, so any day would do
CLOCK_ENV = None

FROM, TO = "2026-01-01", "2028-12-31"  # 2027 announced, 2028 not
USER, PASSWORD = "tester", "secret"
CATEGORY_OF_KIND = {"national": "祝日", "substitute": "振替休日", "in_between": "国民の休日"}
NEW_HOLIDAY = ("2027-06-15", "試験の日")


def run(args, env=None, stdin=None):
    result = subprocess.run(args, capture_output=True, text=True, env=env, input=stdin, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(args)}: exit {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr


def events_of(raw):
    return icalendar.Calendar.from_ical(raw).walk("VEVENT")


def category(event):
    value = event["CATEGORIES"]
    return ",".join(str(c) for v in (value if isinstance(value, list) else [value]) for c in v.cats)


def official_holidays(year):
    """(date, category, name) of the official list; a substitute day by its category alone."""
    with open(REFERENCE, encoding="utf-8") as f:
        rows = [r for r in csv.DictReader(f) if r["date"].startswith(f"{year}-")]
    return {(r["date"], CATEGORY_OF_KIND[r["kind"]], r["name"] if r["kind"] == "national" else "") for r in rows}


def mtimes(folder):
    """Every file below folder but Radicale's own caches and locks, with its mtime."""
    found = {}
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".Radicale")]
        for name in files:
            if not name.startswith(".Radicale"):
                path = os.path.join(root, name)
                found[os.path.relpath(path, folder)] = os.stat(path).st_mtime_ns
    return found


class Chain(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.root = cls.tmp.name
        cls.data = os.path.join(root, "data")
        shutil.copytree(DATA, cls.data, ignore=shutil.ignore_patterns("Help"))
        cls.folder = os.path.join(root, "published")
        cls.radicale = Radicale(root)
        cls.url = cls.radicale.url
        # One-way: the folder is read-only for vdirsyncer and wins, so a change on the server
        # is put back; each folder of --split is a calendar of its own there.
        with open(os.path.join(root, "vdirsyncer.conf"), "w", encoding="utf-8") as f:
            f.write(f'[general]\nstatus_path = "{root}/status/"\n\n'
                    '[pair tavrine]\na = "tavrine_folder"\nb = "tavrine_server"\ncollections = ["from a"]\n'
                    'conflict_resolution = "a wins"\nmetadata = ["displayname", "color"]\n\n'
                    f'[storage tavrine_folder]\ntype = "filesystem"\npath = "{cls.folder}/"\nfileext = ".ics"\n'
                    'read_only = true\n\n'
                    f'[storage tavrine_server]\ntype = "caldav"\nurl = "{cls.url}"\n'
                    f'username = "{USER}"\npassword = "{PASSWORD}"\n')
        cls.env = dict(os.environ, VDIRSYNCER_CONFIG=os.path.join(root, "vdirsyncer.conf"))

    @classmethod
    def tearDownClass(cls):
        cls.radicale.stop()
        cls.tmp.cleanup()

    def publish(self, *extra):
        return run([CAL, "--dir", self.data, "publish", self.folder, FROM, TO, "--split", "--include=holiday,moon",
                    *extra], env=CLOCK_ENV)

    def sync(self):
        """vdirsyncer's lines that move an item (uploads, updates, deletions)."""
        out = run(["vdirsyncer", "sync"], env=self.env)
        return [line for line in out.splitlines() if not line.startswith("Syncing ")]

    def server_events(self, calendar, year):
        found = calendar.search(start=datetime.datetime(year, 1, 1), end=datetime.datetime(year + 1, 1, 1), event=True)
        return [e for item in found for e in events_of(item.data)]

    def test_the_phone_sees_the_holidays_and_only_changes_travel(self):
        self.publish()
        run(["vdirsyncer", "discover"], env=self.env, stdin="y\ny\n")
        uploads = self.sync()
        run(["vdirsyncer", "metasync"], env=self.env)
        self.assertEqual(len(uploads), sum(len(os.listdir(os.path.join(self.folder, c))) - 2
                                           for c in ("holiday", "moon")), uploads[:3])

        # What a phone reads: 2027's holidays are the official list's, kind and name; nothing else.
        calendars = {c.name: c for c in caldav.DAVClient(self.url, username=USER, password=PASSWORD)
                     .principal().calendars()}
        self.assertEqual(set(calendars), {"祝日", "月相"})
        holidays = calendars["祝日"]
        got = self.server_events(holidays, 2027)
        seen = {(e["DTSTART"].dt.isoformat(), category(e), str(e["SUMMARY"]) if category(e) == "祝日" else "")
                for e in got}
        self.assertEqual(len(got), len(seen))
        self.assertEqual(seen, official_holidays(2027))
        self.assertEqual(sum(1 for _, kind, _ in seen if kind == "祝日"), 16)
        for e in got:
            self.assertFalse(str(e.get("DESCRIPTION", "")).startswith("予定"), e["SUMMARY"])
            self.assertEqual(str(e["TRANSP"]), "TRANSPARENT")
        # The year after the last announced one is predicted, every holiday of it.
        later = self.server_events(holidays, 2028)
        self.assertGreaterEqual(len(later), 16)
        for e in later:
            self.assertTrue(str(e["DESCRIPTION"]).startswith("予定"), e["SUMMARY"])

        # Nothing changed: no file is written, nothing uploaded, nothing on the server touched.
        folder_before, server_before = mtimes(self.folder), mtimes(os.path.join(self.root, "storage"))
        out = self.publish()
        self.assertIn("holiday: 0 written", out)
        self.assertEqual(self.sync(), [])
        self.assertEqual(mtimes(self.folder), folder_before)
        self.assertEqual(mtimes(os.path.join(self.root, "storage")), server_before)

        # A new holiday in 祝日.Def: that event alone goes up.
        day, name = NEW_HOLIDAY
        with open(os.path.join(self.data, "祝日.Def"), "ab") as f:
            f.write(f"{name}\t(2027-2028) / {int(day[5:7])}/{int(day[8:])}\t試しに加えた祝日。\n".encode("cp932"))
        self.publish()
        uploads = self.sync()
        self.assertEqual(len(uploads), 1, uploads)
        self.assertIn("Copying (uploading) item " + day.replace("-", ""), uploads[0])
        self.assertIn("tavrine_server/holiday", uploads[0])
        folder_after = mtimes(self.folder)
        self.assertEqual({k: v for k, v in folder_after.items() if k in folder_before}, folder_before)
        self.assertEqual(len(folder_after), len(folder_before) + 1)
        summaries = {(e["DTSTART"].dt.isoformat(), str(e["SUMMARY"])) for e in self.server_events(holidays, 2027)}
        self.assertIn(NEW_HOLIDAY, summaries)


class SubscriptionFile(unittest.TestCase):
    def test_read_by_icalendar_and_imported_by_khal(self):
        with tempfile.TemporaryDirectory() as root:
            folder, ics = os.path.join(root, "published"), os.path.join(root, "tavrine.ics")
            run([CAL, "--dir", DATA, "publish", folder, FROM, TO, "--include=holiday,rokuyo,old", "--ics", ics],
                      env=CLOCK_ENV)
            with open(ics, "rb") as f:
                raw = f.read()
            events = events_of(raw)
            names = sorted(n for n in os.listdir(folder) if n.endswith(".ics"))
            self.assertEqual(sorted(str(e["UID"]) + ".ics" for e in events), names)
            self.assertEqual(str(icalendar.Calendar.from_ical(raw)["X-WR-CALNAME"]), "Tavrine")
            days = {e["DTSTART"].dt for e in events if category(e) == "旧暦,六曜"}
            self.assertEqual(len(days), (datetime.date(2028, 12, 31) - datetime.date(2026, 1, 1)).days + 1)
            marked = {e["DTSTART"].dt.year for e in events if str(e.get("DESCRIPTION", "")).startswith("予定")}
            self.assertEqual(marked, {2028})

            # The same again leaves the file as it was; another span rewrites it.
            before = os.stat(ics).st_mtime_ns
            out = run([CAL, "--dir", DATA, "publish", folder, FROM, TO, "--include=holiday,rokuyo,old", "--ics", ics],
                      env=CLOCK_ENV)
            self.assertIn("tavrine.ics: unchanged", out)
            self.assertEqual(os.stat(ics).st_mtime_ns, before)

            khal = os.path.join(root, "khal")
            os.makedirs(os.path.join(khal, "calendar"))
            config = os.path.join(khal, "config")
            with open(config, "w", encoding="utf-8") as f:
                f.write(f"[calendars]\n[[tavrine]]\npath = {khal}/calendar\ntype = calendar\n"
                        "[locale]\nlocal_timezone = Asia/Tokyo\ndefault_timezone = Asia/Tokyo\n"
                        "timeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                        "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                        f"[sqlite]\npath = {khal}/khal.db\n")
            run(["khal", "-c", config, "import", "--batch", "-a", "tavrine", ics])
            self.assertEqual(len(os.listdir(os.path.join(khal, "calendar"))), len(events))
            listed = run(["khal", "-c", config, "list", "--format", "{start-date} {title} [{categories}]",
                          "2027-03-21", "2027-03-22"])
            for line in ("2027-03-21 春分の日 [祝日]", "2027-03-22 振り替え休日 [振替休日]"):
                self.assertIn(line, listed.splitlines())
            self.assertTrue(any(line.startswith("2027-03-22 旧2月") and "[旧暦,六曜]" in line
                                for line in listed.splitlines()), listed)


if __name__ == "__main__":
    CAL, DATA, REFERENCE = sys.argv[1:4]
    CLOCK_ENV = dict(os.environ, LD_PRELOAD=sys.argv[4], FAKETIME="@" + CLOCK, FAKETIME_DONT_FAKE_MONOTONIC="1",
                     ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    del sys.argv[1:5]
    unittest.main(verbosity=2)
