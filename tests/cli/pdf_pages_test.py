#!/usr/bin/env python3
"""The printed pages of tavrine-cal pdf, read back with poppler's tools: every day's cell holds
what the dump says of the day in rank order (pdftotext -bbox), the fonts are embedded
(pdffonts), no text crosses a line of the grid (pdftoppm, by pixel), and A3 and Letter hold the
same as A4. The clock stands at 2026-12-01 (libfaketime), before every appointment of the fixture.
Usage: pdf_pages_test.py TAVRINE_CAL DATA_DIR FAKETIME_LIB"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CAL, DATA, FAKETIME_LIB = map(os.path.abspath, sys.argv[1:4])
ENV = dict(os.environ, LD_PRELOAD=FAKETIME_LIB, FAKETIME="@2026-12-01 12:00:00", FAKETIME_DONT_FAKE_MONOTONIC="1",
           TZ="Asia/Tokyo", LC_ALL="C.UTF-8",  # the messages read below are the English ones
           ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
PHASES = {0: "新月", 90: "上弦", 180: "満月", 270: "下弦"}
GRID = (128, 128, 128)  # the painter's grid colour; no text has it
# A crowded day: the holiday and the almanac day outrank the appointments, which give way.
CROWDED = "2027/01/11"
# The first is too wide for a cell at any size: it is left out, and the next ones take its place.
LONG = "とても長い題名の予定はセルの幅に収まらないので省かれる"
TITLES = [LONG] + [f"予定{i:02d}" for i in range(12)]

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
PAGE = re.compile(r"<page ")


def run(args, **kw):
    return subprocess.run(args, env=ENV, check=True, capture_output=True, **kw).stdout


class Folder:
    """The shipped files and a Schedule.Def of the test's own in a folder for --dir."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tavrine-pdf-")
        for name in ("元号.Def", "祝日.Def", "暦日.Def", "暦注.Def", "Usr.Def"):
            shutil.copy(os.path.join(DATA, name), self.path)
        lines = [f"{t} {CROWDED} 1" for t in TITLES] + ["歯医者 2027/01/08 1", "会議 2033/12/22 1"]
        with open(os.path.join(self.path, "Schedule.Def"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        self.made = {}

    def pdf(self, period, *options):
        """The PDF of a period with the options, made once for the whole test (each run starts Qt)."""
        key = (period, *options)
        if key not in self.made:
            out = os.path.join(self.path, f"page-{len(self.made)}.pdf")
            run([CAL, "--dir", self.path, "pdf", period, "-o", out, *options])
            self.made[key] = out
        return self.made[key]

    def dump(self, first, last):
        lines = run([CAL, "--dir", self.path, "dump", first, last, "--json"]).decode().splitlines()
        return {d["date"]: d for d in map(json.loads, lines)}


def words_of(pdf):
    """Each page's words as (x, y, height, text)."""
    text = run(["pdftotext", "-bbox", pdf, "-"]).decode()
    pages = PAGE.split(text)[1:]
    return [[(float(m[1]), float(m[2]), float(m[4]) - float(m[2]), html.unescape(m[5])) for m in WORD.finditer(p)]
            for p in pages]


def cells_of(words):
    """Day number -> the other words of its cell, top to bottom and left to right. A day number
    is a number below the weekday headings in the largest size of digits there; a word belongs
    to the nearest number above and to the left of it."""
    headings = min(w[1] for w in words if w[3] in "日月火水木金土")
    words = [w for w in words if w[1] > headings + 1]
    digits = [w for w in words if w[3].isdigit()]
    tallest = max(w[2] for w in digits)
    numbers = [w for w in digits if w[2] > 0.8 * tallest]
    cells = {int(n[3]): [] for n in numbers}
    for w in words:
        if w in numbers:
            continue
        above = [n for n in numbers if n[0] <= w[0] + 1 and n[1] <= w[1] + 1]
        if not above:
            continue
        row = max(n[1] for n in above)
        owner = max((n for n in above if n[1] == row), key=lambda n: n[0])
        cells[int(owner[3])].append(w)
    return {day: [w[3] for w in sorted(ws, key=lambda w: (round(w[1]), w[0]))] for day, ws in cells.items()}


def expected_lines(day, koyomi=False, appointments=False):
    """The lines of a day's cell in rank order, from the dump."""
    lines = []
    if day["holiday"]:
        lines.append(day["holiday"]["name"])
    if day["old_day"] == 1:
        lines.append(f"旧{'閏' if day['leap'] else ''}{day['old_month']}月1日")
    lines += day["almanac"]
    if day["moon_phase"] is not None:
        lines.append(PHASES[day["moon_phase"]])
    lines += day["user"]
    if koyomi:
        lines += day["selected_days"]
    if appointments:
        lines += [s if isinstance(s, str) else s["title"] for s in day["schedules"]]
    return lines


def is_subsequence(short, long):
    it = iter(long)
    return all(any(x == y for y in it) for x in short)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:  # P6 width height maxval
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def grid_crossings(pdf, folder):
    """Pixels on the grid's lines that are not the lines' colour, page by page, rendered without
    anti-aliasing; also whether lines were found at all."""
    stem = os.path.join(folder, "pixels")
    subprocess.run(["pdftoppm", "-r", "50", "-aa", "no", "-aaVector", "no", pdf, stem], check=True)
    found = []
    for name in sorted(n for n in os.listdir(folder) if n.startswith("pixels") and n.endswith(".ppm")):
        path = os.path.join(folder, name)
        width, height, pixels = read_ppm(path)
        os.remove(path)
        # A pixel is the grid's when its three bytes are: one byte string per colour channel.
        channels = [pixels[c::3] for c in range(3)]
        grey = bytes(1 if (r, g, b) == GRID else 0 for r, g, b in zip(*channels))

        def at(x, y):
            return GRID if grey[y * width + x] else None

        rows = [y for y in range(height) if grey[y * width:(y + 1) * width].count(1) > width / 2]
        columns = [x for x in range(width) if grey[x::width].count(1) > height / 2]
        if len(rows) < 5 or len(columns) < 8:
            found.append(None)
            continue
        left, right, top, bottom = columns[0], columns[-1], rows[0], rows[-1]
        bad = [(x, y) for y in rows for x in range(left, right + 1) if at(x, y) != GRID]
        bad += [(x, y) for x in columns for y in range(top, bottom + 1) if at(x, y) != GRID]
        found.append(bad)
    return found


class PdfPagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Folder()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder.path)

    def check_month(self, year, month, *options, koyomi=False, appointments=False, exact=True):
        pdf = self.folder.pdf(f"{year}-{month:02d}", *options)
        pages = words_of(pdf)
        self.assertEqual(len(pages), 1)
        cells = cells_of(pages[0])
        last = {1: 31, 2: 29 if year % 4 == 0 else 28, 4: 30, 6: 30, 9: 30, 11: 30}.get(month, 31)
        days = self.folder.dump(f"{year}-{month:02d}-01", f"{year}-{month:02d}-{last}")
        self.assertEqual(sorted(cells), list(range(1, last + 1)))
        for d, day in enumerate(days.values(), 1):
            want = [day["rokuyo"]] + expected_lines(day, koyomi, appointments)
            if exact:
                self.assertEqual(cells[d], want, f"{year}-{month}-{d}")
            else:
                self.assertTrue(is_subsequence(cells[d], want), f"{year}-{month}-{d}: {cells[d]} in {want}")
        return pdf, cells

    def test_january_2027_holds_the_days_facts(self):
        pdf, cells = self.check_month(2027, 1)
        text = run(["pdftotext", "-layout", pdf, "-"]).decode()
        for word in ("元日", "成人の日", "小寒", "大寒", "旧12月1日", "1月", "睦月", "令和9年", "未年"):
            self.assertIn(word, text)
        self.assertIn("旧12月1日", cells[8])
        self.assertEqual(cells[1][:2], ["仏滅", "元日"])

    def test_every_month_of_2027_and_2033_without_crossing_a_line(self):
        work = tempfile.mkdtemp(dir=self.folder.path)
        for year in (2027, 2033):  # 2033 has a leap month
            for month in range(1, 13):
                with self.subTest(year=year, month=month):
                    pdf, _ = self.check_month(year, month)
                    crossings = grid_crossings(pdf, work)
                    self.assertIsNotNone(crossings[0], "no grid found")
                    self.assertEqual(crossings[0][:5], [])
        self.assertIn("旧閏11月1日", cells_of(words_of(self.folder.pdf("2033-12"))[0])[22])

    def test_koyomi_and_appointments_give_way_in_rank_order(self):
        work = tempfile.mkdtemp(dir=self.folder.path)
        day = self.folder.dump("2027-01-11", "2027-01-11")["2027-01-11"]
        for options, koyomi in ((["--with-appointments"], False), (["--koyomi", "--with-appointments"], True)):
            with self.subTest(options=options):
                pdf, cells = self.check_month(2027, 1, *options, koyomi=koyomi, appointments=True, exact=False)
                # The crowded cell keeps its first lines in rank order; the last give way. The
                # long title is too wide at any size: left out, never cut.
                want = [day["rokuyo"]] + [t for t in expected_lines(day, koyomi, True) if t != LONG]
                crowded = cells[11]
                self.assertEqual(crowded, want[:len(crowded)])
                self.assertTrue(4 <= len(crowded) < len(want), crowded)
                self.assertEqual(crowded[:3], ["先負", "成人の日", "鏡開き"])
                self.assertFalse(any(w.startswith("とても") for w in crowded), crowded)
                self.assertIn("歯医者", cells[8])
                self.assertEqual(grid_crossings(pdf, work)[0], [])
        # Without the options the same month has neither.
        plain = cells_of(words_of(self.folder.pdf("2027-01"))[0])
        self.assertNotIn("歯医者", plain[8])
        self.assertFalse(any(w.startswith("予定") for w in plain[11]))

    def test_fonts_are_embedded(self):
        for period in ("2027-01", "2027"):
            report = run(["pdffonts", self.folder.pdf(period)]).decode().splitlines()[2:]
            self.assertTrue(report, period)
            for line in report:
                # name type... emb sub uni object ID: emb is the fifth field from the end
                self.assertEqual(line.split()[-5], "yes", line)

    def test_papers_and_monday_keep_the_content(self):
        base = cells_of(words_of(self.folder.pdf("2033-12"))[0])
        for options in (["--paper=A3"], ["--paper=Letter"], ["--monday"], ["--paper=A3", "--monday"]):
            with self.subTest(options=options):
                words = words_of(self.folder.pdf("2033-12", *options))[0]
                self.assertEqual(cells_of(words), base)
                headings = [w[3] for w in sorted(words, key=lambda w: w[0]) if w[3] in "日月火水木金土"]
                self.assertEqual(headings[0], "月" if "--monday" in options else "日")
        sizes = {}
        for paper, pdf in (("A4", self.folder.pdf("2033-12")), ("A3", self.folder.pdf("2033-12", "--paper=A3")),
                           ("Letter", self.folder.pdf("2033-12", "--paper=Letter"))):
            page = run(["pdfinfo", pdf]).decode()
            size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", page).groups()
            sizes[paper] = tuple(round(float(points)) for points in size)
        self.assertEqual(sizes, {"A4": (842, 595), "A3": (1191, 842), "Letter": (792, 612)})  # landscape

    def test_year_page_lists_the_months_and_holidays(self):
        text = run(["pdftotext", "-layout", self.folder.pdf("2027"), "-"]).decode()
        for word in ("2027", "令和9年", "未年", "睦月", "師走", "日曜・祝日", "土曜"):
            self.assertIn(word, text)
        days = self.folder.dump("2027-01-01", "2027-12-31")
        for date, day in days.items():
            if day["holiday"]:
                _, m, d = map(int, date.split("-"))
                self.assertIn(f"{m}/{d} {day['holiday']['name']}", text)
        # The two eras of 2019.
        self.assertIn("平成31年・令和1年", run(["pdftotext", self.folder.pdf("2019"), "-"]).decode())

    def test_output_and_mistakes(self):
        # -o - writes the PDF to the standard output; the default name is tavrine-YYYY-MM.pdf.
        out = run([CAL, "--dir", self.folder.path, "pdf", "2027-02", "-o", "-"])
        self.assertTrue(out.startswith(b"%PDF-"))
        work = tempfile.mkdtemp(dir=self.folder.path)
        run([CAL, "--dir", self.folder.path, "pdf", "2027-02"], cwd=work)
        run([CAL, "--dir", self.folder.path, "pdf", "2027"], cwd=work)
        self.assertEqual(sorted(os.listdir(work)), ["tavrine-2027-02.pdf", "tavrine-2027.pdf"])
        # Qt's notes stay out of the program's messages, even without XDG_RUNTIME_DIR.
        quiet = {k: v for k, v in ENV.items() if k != "XDG_RUNTIME_DIR"}
        done = subprocess.run([CAL, "--dir", self.folder.path, "pdf", "2027-02", "-o", "-"], env=quiet,
                              capture_output=True)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        for args, message in ((["pdf"], "pdf needs a year or a month"),
                              (["pdf", "27"], "malformed year or month"),
                              (["pdf", "3000"], "is outside"),
                              (["pdf", "2027-13"], "no such date"),
                              (["pdf", "2027", "--paper=B5"], "--paper takes A4, A3 or Letter"),
                              (["month", "--monday"], "--monday goes with pdf"),
                              (["--koyomi"], "--koyomi goes with pdf")):
            with self.subTest(args=args):
                done = subprocess.run([CAL, "--dir", self.folder.path, *args], env=ENV, capture_output=True)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr.decode())
        # A folder where the file should go: exit code 1, nothing written.
        done = subprocess.run([CAL, "--dir", self.folder.path, "pdf", "2027", "-o", work], env=ENV,
                              capture_output=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("cannot write", done.stderr.decode())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
