#!/usr/bin/python3
"""Compares the days the calendar's series give to the solar terms and principal moon phases
with the instants of an independent ephemeris (Debian's python3-ephem), and writes the table
of corrections that the engine compiles in (calendar/SkyCorrections.inc).

Run by hand, with Debian's own Python (python3-ephem is installed for it):
    cmake --build build --target sky_series_days
    /usr/bin/python3 tools/sky_corrections.py build/tools/sky_series_days [--write calendar/SkyCorrections.inc]

The series' days come from sky_series_days (the engine with the corrections off). For each
event the ephemeris finds the instant at which the apparent geocentric ecliptic longitude of
date (of the sun for a term; of the moon minus the sun for a phase) reaches the angle, and so
its day in JST (UT + 9 h). An event of 1873-2100 (by the instant's date) whose day differs
from the series' is corrected when the instant lies at least 60 s from midnight; nearer to
midnight the ephemeris and the uncertainty of Delta T cannot settle the day, and the series'
day stays. The report on stdout lists every difference.
"""

import argparse
import datetime
import math
import subprocess
import sys

import ephem

FIRST_YEAR, LAST_YEAR = 1873, 2100
THRESHOLD_SECONDS = 60
JST = 9 / 24  # days

TERM_NAMES = {
    0: "春分", 15: "清明", 30: "穀雨", 45: "立夏", 60: "小満", 75: "芒種", 90: "夏至", 105: "小暑",
    120: "大暑", 135: "立秋", 150: "処暑", 165: "白露", 180: "秋分", 195: "寒露", 210: "霜降",
    225: "立冬", 240: "小雪", 255: "大雪", 270: "冬至", 285: "小寒", 300: "大寒", 315: "立春",
    330: "雨水", 345: "啓蟄",
}
PHASE_NAMES = {0: "新月", 90: "上弦", 180: "満月", 270: "下弦"}
KINDS = {"term": ("SkyEvent::SolarTerm", TERM_NAMES), "phase": ("SkyEvent::MoonPhase", PHASE_NAMES)}


def apparent_longitude(body, when):
    """Apparent geocentric ecliptic longitude of date, in degrees."""
    body.compute(when)
    equatorial = ephem.Equatorial(body.g_ra, body.g_dec, epoch=when)
    return math.degrees(float(ephem.Ecliptic(equatorial, epoch=when).lon))


SUN, MOON = ephem.Sun(), ephem.Moon()


def angle_at(kind, when):
    sun = apparent_longitude(SUN, when)
    if kind == "term":
        return sun
    return apparent_longitude(MOON, when) - sun


def offset(kind, angle, when):
    """How far past the angle the event's quantity is, in degrees within (-180, 180]."""
    return -((angle - angle_at(kind, when) + 180) % 360 - 180)


def jst_midnight(date):
    """ephem's date (UT) of 0h JST of a civil date."""
    return ephem.Date(date.strftime("%Y/%m/%d")) - JST


def instant_of(kind, angle, series_day):
    """The instant (ephem date, UT) at which the event nearest the series' day happens."""
    lo = jst_midnight(series_day) - 1
    hi = lo + 3
    f_lo, f_hi = offset(kind, angle, lo), offset(kind, angle, hi)
    if not (f_lo < 0 < f_hi):
        sys.exit(f"no {kind} {angle} within a day of {series_day}: {f_lo:.3f} {f_hi:.3f}")
    # Regula falsi (Illinois) to a millisecond.
    side = 0
    while hi - lo > 1e-8:
        mid = hi - f_hi * (hi - lo) / (f_hi - f_lo)
        if not (lo < mid < hi):
            mid = (lo + hi) / 2
        f_mid = offset(kind, angle, mid)
        if f_mid < 0:
            lo, f_lo = mid, f_mid
            if side == -1:
                f_hi /= 2
            side = -1
        else:
            hi, f_hi = mid, f_mid
            if side == 1:
                f_lo /= 2
            side = 1
    return (lo + hi) / 2


def jst_day_and_second(when):
    """The JST civil date of an ephem date and the seconds since its 0h."""
    year, month, day, hour, minute, second = ephem.Date(when + JST).tuple()
    return datetime.date(year, month, day), hour * 3600 + minute * 60 + second


def read_series_days(program, first, last):
    events = []
    output = subprocess.run([program, str(first), str(last)], check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        kind, angle, day = line.split()
        events.append((kind, int(angle), datetime.date.fromisoformat(day)))
    return events


def check_spacing(kind, instants):
    """Every event was found once: neighbours of a kind follow at their usual spacing."""
    low, high = (14.5, 16.0) if kind == "term" else (6.0, 8.6)
    for (a_angle, a), (b_angle, b) in zip(instants, instants[1:]):
        step = 15 if kind == "term" else 90
        if (b_angle - a_angle) % 360 != step or not (low <= b - a <= high):
            sys.exit(f"{kind}s out of order between {ephem.Date(a)} and {ephem.Date(b)}")


def delta_t_note():
    years = [1873, 1900, 1950, 2000, 2018, 2021, 2050, 2100]
    values = ", ".join(f"{y} {ephem.delta_t(ephem.Date(f'{y}/1/1')):.1f} s" for y in years)
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("series_program", help="build/tools/sky_series_days")
    parser.add_argument("--write", metavar="INC", help="write the table of corrections here")
    parser.add_argument("--span", nargs=2, type=int, default=[FIRST_YEAR - 1, LAST_YEAR + 1], metavar=("FIRST", "LAST"),
                        help="years of the series' days to compare (%(default)s); the table takes 1873-2100")
    args = parser.parse_args()

    events = read_series_days(args.series_program, *args.span)
    rows = []
    by_kind = {"term": [], "phase": []}
    for kind, angle, series_day in events:
        when = instant_of(kind, angle, series_day)
        day, second = jst_day_and_second(when)
        by_kind[kind].append((angle, when))
        rows.append((kind, angle, series_day, day, second))
    for kind, instants in by_kind.items():
        check_spacing(kind, instants)

    def in_years(day):
        return FIRST_YEAR <= day.year <= LAST_YEAR

    counted = [r for r in rows if in_years(r[3])]
    differ = [r for r in rows if r[2] != r[3]]
    inside = [r for r in differ if in_years(r[3])]
    corrections = [r for r in inside if min(r[4], 86400 - r[4]) >= THRESHOLD_SECONDS]

    def describe(r):
        kind, angle, series_day, day, second = r
        name = KINDS[kind][1][angle]
        whole = int(second)
        hms = f"{whole // 3600:02}:{whole // 60 % 60:02}:{second % 60:04.1f}"
        distance = min(second, 86400 - second)
        return f"{kind:5} {angle:3} {name} series {series_day} ephemeris {day} {hms} JST ({distance:5.1f} s from midnight)"

    print(f"ephem {ephem.__version__}; Delta T: {delta_t_note()}")
    print(f"events {FIRST_YEAR}-{LAST_YEAR}: {sum(r[0] == 'term' for r in counted)} terms, "
          f"{sum(r[0] == 'phase' for r in counted)} phases")
    print(f"on another day: {len(inside)}, of them {len(corrections)} at least {THRESHOLD_SECONDS} s from midnight")
    for r in inside:
        print(("  corrected  " if r in corrections else "  left       ") + describe(r))
    print("outside the years:")
    for r in differ:
        if not in_years(r[3]):
            print("  " + describe(r))

    if args.write:
        with open(args.write, "w", encoding="utf-8") as out:
            out.write(
                "// Generated by tools/sky_corrections.py from build/tools/sky_series_days; do not edit.\n"
                f"// Ephemeris: python3-ephem {ephem.__version__} (libastro), apparent geocentric ecliptic longitudes\n"
                "// of date. UT from ephem's own Delta T (ephem.delta_t: libastro's table of observed values\n"
                "// to 2018, a polynomial extrapolation after it), which gives\n"
                f"// {delta_t_note()}.\n"
                "// JST = UT + 9 h.\n"
                f"// Events of {FIRST_YEAR}-{LAST_YEAR} (by the date of the instant) that the series put on another\n"
                f"// day, the instant at least {THRESHOLD_SECONDS} s from midnight; in order of the series' day.\n"
                "// {kind, angle, series' day, day of the instant, instant h, m, s (JST, seconds cut)}\n")
            for kind, angle, series_day, day, second in corrections:
                s = int(second)
                out.write(f"{{{KINDS[kind][0]}, {angle}, {{{series_day.year}, {series_day.month}, {series_day.day}}}, "
                          f"{{{day.year}, {day.month}, {day.day}}}, {s // 3600}, {s // 60 % 60}, {s % 60}}},"
                          f"  // {KINDS[kind][1][angle]}\n")


if __name__ == "__main__":
    main()
