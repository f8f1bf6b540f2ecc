#!/usr/bin/python3
"""A few hundred chosen days of the full-range dump, kept as JSON Lines beside dump-sums.txt:
where the checksum only says that something moved, this says which day and which field.

Usage: dump_sample_test.py TAVRINE_CAL SOURCE_DIR           compares the samples with the program
       dump_sample_test.py TAVRINE_CAL SOURCE_DIR --write   chooses the days again and records
                                                            their lines (a change that moves a
                                                            result on purpose, in the same commit)
"""

import json
import re
import subprocess
import sys

CAL, SRC = sys.argv[1], sys.argv[2]
WRITE = sys.argv[3:] == ["--write"]
FIRST, LAST = "1600-01-01", "2999-12-31"

# sample file, the folder of definition files it is the dump of
SAMPLES = [("tests/data/dump-sample.jsonl", "data"), ("tests/data/dump-sample-rich.jsonl", "tests/data/rich")]


def dump(folder):
    """The full-range dump as (date, line) in order."""
    out = subprocess.run([CAL, "--dir", f"{SRC}/{folder}", "dump", FIRST, LAST, "--json"], capture_output=True,
                         check=True).stdout.decode("utf-8")
    return [(line[9:19], line) for line in out.splitlines()]


def sky_days():
    """Both days of each event the sky corrections moved: the series' and the instant's."""
    days = set()
    with open(f"{SRC}/calendar/SkyCorrections.inc", encoding="utf-8") as table:
        for m in re.finditer(r"\{(\d+), (\d+), (\d+)\}, \{(\d+), (\d+), (\d+)\}", table.read()):
            y1, m1, d1, y2, m2, d2 = map(int, m.groups())
            days.add(f"{y1:04}-{m1:02}-{d1:02}")
            days.add(f"{y2:04}-{m2:02}-{d2:02}")
    return days


def choose_shipped(lines):
    days = sky_days()
    facts = [(date, json.loads(line)) for date, line in lines]
    substitutes, fujoju = [], []
    for i, (date, d) in enumerate(facts):
        before = facts[i - 1][1] if i else None
        year = int(date[:4])
        if before and before["era"] != d["era"]:  # an era begins: its first day and the last of the one before
            days.update({date, facts[i - 1][0]})
        if d["leap"] and d["old_day"] == 1 and 1850 <= year <= 2100:  # a leap month begins
            days.update({date, facts[i - 1][0]})
        if before and before["leap"] and not d["leap"] and year in (2009, 2012, 2033, 2034):  # and ends
            days.update({date, facts[i - 1][0]})
        holiday = d["holiday"] or {}
        if holiday.get("kind") == "between" and year <= 2040:
            days.add(date)
        if holiday.get("kind") == "substitute":
            substitutes.append(date)
        if d["leap"] and "不成就日" in d["selected_days"] and year >= 2000:
            fujoju.append(date)
    between = [date for date, d in facts if (d["holiday"] or {}).get("kind") == "between"]
    days.update(between[-2:])
    # The first substitutes, those around the rule changes of 1973 and 2007, the last ones.
    days.update(substitutes[:4] + substitutes[-2:])
    days.update(s for s in substitutes if s[:4] in ("1973", "1974", "2006", "2007", "2008", "2019", "2020"))
    days.update(fujoju[:6])
    return days


def choose_rich(lines):
    """The days the rich fixture's user days and appointments fall on in a few years and at the
    ends, and its almanac days around the leap month of 2009."""
    days = set()
    for date, line in lines:
        d = json.loads(line)
        if d["user"] and date[:4] in ("1600", "2009", "2010", "2033", "2999") or d["schedules"]:
            days.add(date)
        if d["almanac"] and "2009-05-20" <= date <= "2009-07-25":
            days.add(date)
    return days


def changed_fields(expected, actual):
    a, b = json.loads(expected), json.loads(actual)
    return ", ".join(f"{k}: {json.dumps(a.get(k), ensure_ascii=False)} -> {json.dumps(b.get(k), ensure_ascii=False)}"
                     for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k))


def main():
    status = 0
    for sample, folder in SAMPLES:
        lines = dump(folder)
        path = f"{SRC}/{sample}"
        if WRITE:
            chosen = (choose_shipped if folder == "data" else choose_rich)(lines)
            with open(path, "w", encoding="utf-8", newline="\n") as out:
                out.writelines(line + "\n" for date, line in lines if date in chosen)
            print(f"{sample}: {len(chosen)} days")
            continue
        by_date = dict(lines)
        with open(path, encoding="utf-8") as recorded:
            expected = [line.rstrip("\n") for line in recorded if line.strip()]
        for line in expected:
            date = json.loads(line)["date"]
            actual = by_date.get(date)
            if actual is None:
                print(f"{sample}: {date} is not in the dump", file=sys.stderr)
                status = 1
            elif actual != line:
                print(f"{sample}: {date} moved: {changed_fields(line, actual)}", file=sys.stderr)
                status = 1
        print(f"{sample}: {len(expected)} days compared")
    return status


sys.exit(main())
