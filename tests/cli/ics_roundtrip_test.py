#!/usr/bin/python3
"""tavrine-cal ics read back by a parser that is not ours: Python's icalendar, from Debian's
python3-icalendar. That package serves the distribution's own python3, so CTest runs this
script with /usr/bin/python3, whatever python3 comes first on PATH.

Usage: ics_roundtrip_test.py TAVRINE_CAL DATA_DIR FAKETIME_LIB
  TAVRINE_CAL   the program
  DATA_DIR      a folder of the five definition files (the shipped ones); the texts of the
                round trip are written into a folder of the test's own
  FAKETIME_LIB  libfaketime: the program's clock starts at TAVRINE_TEST_CLOCK ("YYYY-MM-DD
                HH:MM:SS" local time), or the test's own day
"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import icalendar

CAL = None
DATA = None
CLOCK_ENV = None

ALL_ITEMS = "holiday,almanac,user,schedule,rokuyo,old,selected,moon"
HOLIDAY_CATEGORY = {"holiday": "祝日", "substitute": "振替休日", "between": "国民の休日"}
MOON_NAMES = {0: "新月", 90: "上弦", 180: "満月", 270: "下弦"}
UID = re.compile(r"^\d{8}-[0-9a-f]{16}@tavrine$")


def run(folder, *args):
    result = subprocess.run([CAL, "--dir", folder, *args], capture_output=True, check=False, env=CLOCK_ENV)
    if result.returncode != 0:
        raise AssertionError(f"tavrine-cal {' '.join(args)}: exit {result.returncode}: "
                             f"{result.stderr.decode(errors='replace')}")
    return result.stdout


def ics(folder, first, last, include=None):
    args = ["ics", first, last] + ([f"--include={include}"] if include else [])
    return run(folder, *args)


def events(raw):
    return icalendar.Calendar.from_ical(raw).walk("VEVENT")


def dump(folder, first, last):
    return [json.loads(line) for line in run(folder, "dump", first, last, "--json").splitlines()]


def categories(event):
    """The CATEGORIES values of an event, in order."""
    value = event.get("CATEGORIES")
    if value is None:
        return []
    values = value if isinstance(value, list) else [value]
    return [str(c) for v in values for c in v.cats]


def day_of(event):
    return event["DTSTART"].dt.isoformat()


def text(event, name):
    value = event.get(name)
    return None if value is None else str(value)


class Checks(unittest.TestCase):
    def assert_well_formed(self, raw):
        """What every output must be, line by line, before any parser reads it."""
        self.assertTrue(raw.startswith(b"BEGIN:VCALENDAR\r\n"), raw[:40])
        self.assertTrue(raw.endswith(b"END:VCALENDAR\r\n"), raw[-40:])
        lines = raw[:-2].split(b"\r\n")
        for line in lines:
            self.assertNotIn(b"\r", line)
            self.assertNotIn(b"\n", line)
            self.assertLessEqual(len(line), 75, line)
            self.assertNotEqual(line, b" ", "an empty continuation line")
            # A fold never splits a character, and no control character but a tab reaches the file.
            decoded = line.decode("utf-8")
            self.assertFalse(any((ord(c) < 0x20 and c != "\t") or 0x7F <= ord(c) <= 0x9F for c in decoded), line)

    def assert_events_well_formed(self, raw):
        """Every event all-day, transparent, stamped, with a UID of the documented form."""
        self.assert_well_formed(raw)
        calendar = icalendar.Calendar.from_ical(raw)
        self.assertEqual(str(calendar["VERSION"]), "2.0")
        self.assertTrue(str(calendar["PRODID"]).startswith("-//Tavrine//tavrine-cal "))
        self.assertEqual(str(calendar["CALSCALE"]), "GREGORIAN")
        self.assertEqual(str(calendar["X-WR-CALNAME"]), "Tavrine")
        found = calendar.walk("VEVENT")
        for e in found:
            start, end = e["DTSTART"], e["DTEND"]
            self.assertEqual(start.params.get("VALUE"), "DATE")
            self.assertEqual(end.params.get("VALUE"), "DATE")
            self.assertIs(type(start.dt), datetime.date)
            self.assertIs(type(end.dt), datetime.date)
            self.assertEqual(end.dt - start.dt, datetime.timedelta(days=1))
            self.assertEqual(str(e["TRANSP"]), "TRANSPARENT")
            self.assertIsNotNone(e["DTSTAMP"].dt.tzinfo)
            self.assertEqual(e["DTSTAMP"].dt.utcoffset(), datetime.timedelta(0))
            self.assertRegex(str(e["UID"]), UID)
            self.assertTrue(str(e["UID"]).startswith(start.dt.strftime("%Y%m%d")))
            self.assertEqual(len(categories(e)), len(set(categories(e))))
        uids = [str(e["UID"]) for e in found]
        self.assertEqual(len(uids), len(set(uids)), "two events share a UID")
        return found


class ShippedFiles(Checks):
    """The shipped definition files, against the dump of the same days."""

    def test_holidays_are_the_dumps_kind_by_kind(self):
        for year in (2009, 2019):
            with self.subTest(year=year):
                first, last = f"{year}-01-01", f"{year}-12-31"
                expected = sorted((d["date"], HOLIDAY_CATEGORY[d["holiday"]["kind"]], d["holiday"]["name"])
                                  for d in dump(DATA, first, last) if d["holiday"])
                self.assertIn("振替休日", [k for _, k, _ in expected])
                self.assertIn("国民の休日", [k for _, k, _ in expected])
                for include in ("holiday", None, ALL_ITEMS):
                    found = self.assert_events_well_formed(ics(DATA, first, last, include))
                    holidays = sorted((day_of(e), categories(e)[0], text(e, "SUMMARY")) for e in found
                                      if set(categories(e)) & set(HOLIDAY_CATEGORY.values()))
                    self.assertEqual(holidays, expected, include)

    def test_almanac_days_are_the_dumps(self):
        days = dump(DATA, "2009-01-01", "2009-12-31")
        found = events(ics(DATA, "2009-01-01", "2009-12-31", "almanac"))
        self.assertEqual(sorted((day_of(e), text(e, "SUMMARY")) for e in found),
                         sorted((d["date"], name) for d in days for name in d["almanac"]))
        self.assertEqual({c for e in found for c in categories(e)}, {"暦日"})

    def test_one_rokuyo_or_old_date_event_a_day(self):
        days = dump(DATA, "2020-01-01", "2020-12-31")  # a leap fourth month
        self.assertTrue(any(d["leap"] for d in days))

        def old(d):
            return ("旧閏" if d["leap"] else "旧") + f"{d['old_month']}月{d['old_day']}日"

        for include, summary, category in (
                ("rokuyo", lambda d: d["rokuyo"], ["六曜"]),
                ("old", old, ["旧暦"]),
                ("rokuyo,old", lambda d: old(d) + " " + d["rokuyo"], ["旧暦", "六曜"]),
                ("old,rokuyo,moon", lambda d: old(d) + " " + d["rokuyo"], ["旧暦", "六曜"])):
            with self.subTest(include=include):
                found = self.assert_events_well_formed(ics(DATA, "2020-01-01", "2020-12-31", include))
                found = [e for e in found if categories(e) != ["月相"]]
                self.assertEqual([day_of(e) for e in found], [d["date"] for d in days])
                self.assertEqual([text(e, "SUMMARY") for e in found], [summary(d) for d in days])
                for e in found:
                    self.assertEqual(categories(e), category)
        self.assertIn("旧閏4月1日 仏滅", [text(e, "SUMMARY") for e in events(ics(DATA, "2020-05-23", "2020-05-23",
                                                                                     "old,rokuyo"))])

    def test_moon_phases_on_their_days(self):
        days = dump(DATA, "2009-01-01", "2009-12-31")
        found = events(ics(DATA, "2009-01-01", "2009-12-31", "moon"))
        self.assertEqual([(day_of(e), text(e, "SUMMARY")) for e in found],
                         [(d["date"], MOON_NAMES[d["moon_phase"]]) for d in days if d["moon_phase"] is not None])
        self.assertEqual({c for e in found for c in categories(e)}, {"月相"})

    def test_selected_days_are_the_dumps_with_the_files_notes(self):
        days = dump(DATA, "2026-01-01", "2026-12-31")
        found = self.assert_events_well_formed(ics(DATA, "2026-01-01", "2026-12-31", "selected"))
        self.assertEqual([(day_of(e), text(e, "SUMMARY")) for e in found],
                         [(d["date"], name) for d in days for name in d["selected_days"]])
        self.assertEqual({c for e in found for c in categories(e)}, {"暦注"})
        # Each name's note block of the file, the first word of each line, on every day of the name.
        with open(os.path.join(DATA, "暦注.Def"), encoding="cp932") as f:
            blocks = re.findall(r"^([^\s;{}]+)[ \t][^\n]*\n\{\n(.*?)\n\}", f.read(), re.M | re.S)
        notes = {}
        for name, block in blocks:
            notes.setdefault(name, "\n".join(line.split()[0] for line in block.splitlines() if line.split()))
        self.assertIn("天赦日", notes)
        for e in found:
            self.assertEqual(text(e, "DESCRIPTION"), notes.get(text(e, "SUMMARY")), text(e, "SUMMARY"))
        # Not in the default list; with everything, after the day's almanac days.
        self.assertNotIn("暦注", {c for e in events(ics(DATA, "2026-02-01", "2026-02-28")) for c in categories(e)})
        day = [(categories(e), text(e, "SUMMARY")) for e in events(ics(DATA, "2026-02-19", "2026-02-19", ALL_ITEMS))]
        self.assertEqual(day[:3], [(["暦日"], "雨水"), (["暦注"], "甲子の日"), (["暦注"], "不成就日")])

    def test_uids_unique_and_equal_across_runs(self):
        first = self.assert_events_well_formed(ics(DATA, "2009-01-01", "2010-12-31", ALL_ITEMS))
        second = events(ics(DATA, "2009-01-01", "2010-12-31", ALL_ITEMS))
        self.assertEqual([str(e["UID"]) for e in first], [str(e["UID"]) for e in second])
        # A shorter range gives its days the same UIDs.
        part = events(ics(DATA, "2010-03-01", "2010-03-31", ALL_ITEMS))
        self.assertTrue(part)
        self.assertTrue({str(e["UID"]) for e in part} <= {str(e["UID"]) for e in first})


# 100 characters, 200 bytes in CP932 (300 in UTF-8): the folds fall inside them.
JAPANESE = ("日本の暦と月の満ち欠け" * 10)[:100]
NAME = "名,前\\" + JAPANESE          # an entry line ends at ";" (a comment), so a name has none
NOTE_LINES = ["x,y;z\\w", "  二行目 この語は落ちる", JAPANESE, "制御\x07文字\x1b[2J"]
NOTE = "x,y;z\\w\n二行目\n" + JAPANESE + "\n制御?文字?[2J"  # the first word of each line


class OwnTexts(Checks):
    """Texts with the characters iCalendar escapes, line breaks, long Japanese and control
    characters, from definition files written here (CP932, as the calendar ships them)."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tavrine-ics-")
        shutil.copy(os.path.join(DATA, "元号.Def"), cls.folder)

        def write(name, text):
            with open(os.path.join(cls.folder, name), "wb") as f:
                f.write(text.encode("cp932"))

        write("祝日.Def", "元日 ( 1948 - 3000 ) / 1/1 年,の\\はじめ" + JAPANESE + "\n"
                         "成人の日 ( 2000 - 3000 ) / 1/Mon2\n")
        # Notes of every length around a fold: libical 3.0 once folded into the line end.
        lengths = "".join(f"L{n} 1/9\n{{\n{'x' * n}\n}}\n" for n in range(40, 200))
        write("暦日.Def", NAME + " 1/2\n{\n" + "\n".join(NOTE_LINES) + "\n}\n"
                         "同名 1/3\n同名 1/3\n{\n注\n}\n" + lengths)
        write("Usr.Def", "記念,日\\ 2000 / 1/4 2\n{\n花;を\n贈る\n}\n通知なし 2000 / 1/5\n")
        entry = "会議,A\\B 2010/01/06 3\n{\n資料;持参,\\印\n二行目\n}\n"
        write("Schedule.Def", entry + entry + "会議,A\\B 2010/01/06 3\n{\n別の\t本文\n}\n"
                                              "一週 2010/01/07 1\n")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def january(self, include=ALL_ITEMS):
        return self.assert_events_well_formed(ics(self.folder, "2010-01-01", "2010-01-31", include))

    def one(self, found, summary):
        match = [e for e in found if text(e, "SUMMARY") == summary]
        self.assertEqual(len(match), 1, summary)
        return match[0]

    def test_names_and_notes_survive(self):
        found = self.january()
        almanac = self.one(found, NAME)
        self.assertEqual(day_of(almanac), "2010-01-02")
        self.assertEqual(text(almanac, "DESCRIPTION"), NOTE)
        self.assertEqual(categories(almanac), ["暦日"])
        holiday = self.one(found, "元日")
        self.assertEqual(text(holiday, "DESCRIPTION"), "年,の\\はじめ" + JAPANESE)
        self.assertEqual(categories(holiday), ["祝日"])
        self.assertIsNone(text(self.one(found, "成人の日"), "DESCRIPTION"))  # no note, no DESCRIPTION
        for n in range(40, 200):
            self.assertEqual(text(self.one(found, f"L{n}"), "DESCRIPTION"), "x" * n)

    def test_user_days_and_appointments_with_their_alarms(self):
        found = self.january()
        user = self.one(found, "記念,日\\")
        self.assertEqual((day_of(user), categories(user)), ("2010-01-04", ["記念日"]))
        self.assertEqual(text(user, "DESCRIPTION"), "花;を\n贈る")
        alarms = user.walk("VALARM")
        self.assertEqual(len(alarms), 1)
        self.assertEqual(str(alarms[0]["ACTION"]), "DISPLAY")
        self.assertEqual(alarms[0]["TRIGGER"].dt, datetime.timedelta(days=-13))  # 2 weeks: 7 * 2 - 1 days
        self.assertEqual(text(alarms[0], "DESCRIPTION"), "記念,日\\")
        self.assertEqual(self.one(found, "通知なし").walk("VALARM"), [])  # notice 0

        meetings = [e for e in found if text(e, "SUMMARY") == "会議,A\\B"]
        self.assertEqual([text(e, "DESCRIPTION") for e in meetings], ["資料;持参,\\印\n二行目"] * 2 + ["別の\t本文"])
        self.assertEqual(len({str(e["UID"]) for e in meetings}), 3)  # identical ones numbered
        for e in meetings:
            self.assertEqual((day_of(e), categories(e)), ("2010-01-06", ["予定"]))
            alarm = e.walk("VALARM")
            self.assertEqual(len(alarm), 1)
            self.assertEqual(alarm[0]["TRIGGER"].dt, datetime.timedelta(days=-20))
            self.assertEqual(text(alarm[0], "DESCRIPTION"), "会議,A\\B")
        self.assertEqual(self.one(found, "一週").walk("VALARM")[0]["TRIGGER"].dt, datetime.timedelta(days=-6))
        doubles = [e for e in found if text(e, "SUMMARY") == "同名"]
        self.assertEqual(len({str(e["UID"]) for e in doubles}), 2)

    def test_what_is_not_included_is_not_written(self):
        for include, kinds in (("holiday", {"祝日"}), ("user,schedule", {"記念日", "予定"}),
                               ("almanac", {"暦日"}), (None, {"祝日", "暦日", "記念日", "予定"})):
            with self.subTest(include=include):
                self.assertEqual({c for e in self.january(include) for c in categories(e)}, kinds)

    def test_uids_equal_across_runs_and_apart_from_the_notes(self):
        first = [str(e["UID"]) for e in self.january()]
        self.assertEqual(first, [str(e["UID"]) for e in self.january()])
        # The same day, kind and name with another note keeps its UID, so an import updates it.
        before = str(self.one(self.january("user"), "記念,日\\")["UID"])
        path = os.path.join(self.folder, "Usr.Def")
        with open(path, "rb") as f:
            kept = f.read()
        try:
            with open(path, "wb") as f:
                f.write("記念,日\\ 2000 / 1/4 1\n{\n別の説明\n}\n".encode("cp932"))
            self.assertEqual(str(self.one(self.january("user"), "記念,日\\")["UID"]), before)
        finally:
            with open(path, "wb") as f:
                f.write(kept)


# Every text a user may type, as one word each: emoji, a ZWJ sequence, characters beyond the
# basic plane and beyond CP932, a variation sequence, Latin, Korean, Chinese, ASCII, CP932's own
# and half-width kana.
UNICODE_TEXTS = ["誕生日🎂", "家族👨‍👩‍👧", "𠮷野家", "髙島屋", "葛󠄀飾", "Café·Müller·Niño", "생일", "生日快乐",
                 "Birthday", "会議～①", "ｶﾚｰﾗｲｽ"]
BRANCHES = " ".join("子丑寅卯辰巳午未申酉戌亥")


class UnicodeTexts(Checks):
    """UTF-8 definition files with texts CP932 cannot hold: each is shown as it is by day and
    the dump, exported and read back by icalendar, and the files are left as they were."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tavrine-unicode-")
        for name in ("元号.Def", "祝日.Def", "暦日.Def"):
            shutil.copy(os.path.join(DATA, name), cls.folder)
        cls.files = {
            "Usr.Def": "".join(f"{t} 2000 / 1/6 1\n{{\n{t}の注\n}}\n" for t in UNICODE_TEXTS),
            "暦注.Def": "".join(f"{t}日 {BRANCHES}\n{{\n{t}\n}}\n" for t in UNICODE_TEXTS),
            "Schedule.Def": "".join(f"{t} 2027/01/06 1\n{{\n{t}の本文\n}}\n" for t in UNICODE_TEXTS),
        }
        for name, content in cls.files.items():
            with open(os.path.join(cls.folder, name), "wb") as f:
                f.write(content.encode("utf-8"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_day_and_the_dump_show_every_text(self):
        shown = run(self.folder, "day", "2027-01-06").decode("utf-8")
        [day] = dump(self.folder, "2027-01-06", "2027-01-06")
        for t in UNICODE_TEXTS:
            with self.subTest(text=t):
                self.assertIn("  " + t + "\n", shown)  # the user day's row
                self.assertIn(" " + t + "\n", shown.split("\n\n")[-1])  # the schedule list
                self.assertIn(t, day["user"])
                self.assertIn(t, day["schedules"])
                self.assertIn(t + "日", day["selected_days"])

    def test_the_export_reads_back_with_every_text(self):
        found = self.assert_events_well_formed(ics(self.folder, "2027-01-06", "2027-01-06", "user,schedule,selected"))
        by_summary = {}
        for event in found:
            by_summary.setdefault(text(event, "SUMMARY"), []).append(text(event, "DESCRIPTION"))
        for t in UNICODE_TEXTS:
            with self.subTest(text=t):
                self.assertEqual(sorted(by_summary[t]), sorted([t + "の注", t + "の本文"]))
                self.assertEqual(by_summary[t + "日"], [t])

    def test_the_files_are_left_as_they_were(self):
        run(self.folder, "day", "2027-01-06")
        for name, content in self.files.items():
            with open(os.path.join(self.folder, name), "rb") as f:
                self.assertEqual(f.read(), content.encode("utf-8"), name)


def main():
    global CAL, DATA, CLOCK_ENV
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    CAL, DATA = sys.argv[1], sys.argv[2]
    clock = os.environ.get("TAVRINE_TEST_CLOCK") or "2026-12-18 12:00:00"
    asan = os.environ.get("ASAN_OPTIONS", "")
    CLOCK_ENV = dict(os.environ, LD_PRELOAD=sys.argv[3], FAKETIME="@" + clock, FAKETIME_DONT_FAKE_MONOTONIC="1",
                     ASAN_OPTIONS=asan + ":verify_asan_link_order=0")
    program = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
