#include "YearTables.h"

#include <algorithm>
#include <cmath>

namespace {

struct PhaseBound {
    double bound;  // the gap the moon passes
    int phase;     // elongation reached
};
constexpr PhaseBound kQuarterBounds[] = {{270, 90}, {180, 180}, {90, 270}};

constexpr int kScanMinutes = 48 * 60;  // the scan's guard: two days
constexpr double kNear = 0.1;          // degrees

// Sun minus moon at a minute of the day, the plain difference the scan tests.
double DeltaAt(const DateTriple& day, int minute)
{
    const int h = minute / 60, m = minute % 60;
    return SunLongitude(day.year, day.month, day.day, h, m, 0) - MoonLongitude(day.year, day.month, day.day, h, m, 0);
}

bool Near(double delta)
{
    return delta >= -kNear && delta <= kNear;
}

// The difference lifted into [0, 360): the true angle from the moon to the sun, which the
// plain difference misses by 360 while the two lie on either side of 0 degrees.
double Lift(double delta)
{
    return delta < 0 ? delta + 360 : delta;
}

// The lifted gap read around the conjunction: positive before it, negative after it. Over
// two days from a 0h gap of at most 90 degrees it only falls, by 0.4 to 0.7 degree an hour.
double Signed(double gap)
{
    return gap > 180 ? gap - 360 : gap;
}

int PlainScan(const DateTriple& day, int from)
{
    for (int t = from; t < kScanMinutes; ++t) {
        if (Near(DeltaAt(day, t)))
            return t;
    }
    return 0;
}

}  // namespace

int NewMoonMinuteOfDay(const DateTriple& day, double gapAt0h, double gapNextDay)
{
    // No minute before `first` can pass the scan's test: a plain difference within 0.1
    // puts the lifted gap within 0.1 of 0 or 360, and the gap falls steadily, so the
    // minutes with Signed(gap) <= 0.1 are exactly those from `first` on. That boundary is
    // bracketed (lo above, hi at or below) and closed by interpolation.
    const double s0 = Signed(gapAt0h);
    int first = 0;
    double firstDelta = 0;
    if (s0 > 90) {
        return PlainScan(day, 0);  // no conjunction comes near this day
    } else if (s0 <= kNear) {
        firstDelta = DeltaAt(day, 0);
    } else {
        // The day's fall per minute, from its two 0h values, guides the first guesses.
        double rate = (s0 - Signed(gapNextDay)) / 1440;
        if (!(rate > 0.003 && rate < 0.03))
            rate = 12.19 / 1440;
        int lo = 0, hi = kScanMinutes;
        double sLo = s0, sHi = 0;
        bool hiKnown = false;
        for (int step = 0; hi - lo > 1; ++step) {
            double guess = hiKnown ? lo + (sLo - kNear) / (sLo - sHi) * (hi - lo) : lo + (sLo - kNear) / rate;
            if (step >= 8)
                guess = lo + (hi - lo) / 2.0;  // never met: halve what is left
            const int t = std::clamp(static_cast<int>(std::ceil(guess)), lo + 1, hi - 1);
            const double delta = DeltaAt(day, t);
            const double s = Signed(Lift(delta));
            if (s <= kNear) {
                hi = t;
                sHi = s;
                firstDelta = delta;
                hiKnown = true;
            } else {
                lo = t;
                sLo = s;
            }
        }
        if (!hiKnown)
            return 0;  // the gap stays above 0.1 for both days: the scan finds nothing
        first = hi;
    }

    // From `first` on the scan's own test decides: for a few minutes the two longitudes may
    // lie on either side of 0 degrees, where the plain difference is near +-360.
    for (int t = first; t < kScanMinutes; ++t) {
        const double delta = t == first ? firstDelta : DeltaAt(day, t);
        if (Near(delta))
            return t;
        const double gap = Lift(delta);
        if (gap > 0.5 && gap < 359.5)
            return PlainScan(day, t + 1);  // past the conjunction without a hit
    }
    return 0;
}

double CYearTables::GapAt0h(int year, int month, int day) const
{
    return m_gapAt0h.Get(DayNumber(year, month, day), [&] {
        return Lift(SunLongitude(year, month, day, 0, 0, 0) - MoonLongitude(year, month, day, 0, 0, 0));
    });
}

int CYearTables::MoonPhaseOfDay(int year, int month, int day) const
{
    NormalizeDate(year, month, day);
    const double f = GapAt0h(year, month, day);
    const double g = GapAt0h(year, month, day + 1);
    int phase = -1;
    for (const PhaseBound& q : kQuarterBounds) {
        if (g < q.bound && f >= q.bound) {
            phase = q.phase;
            break;
        }
    }
    if (phase < 0 && g - f > 200)
        phase = 0;  // the gap wrapped upward: new moon
    if (m_skyDays == SkyDays::Series)
        return phase;

    const std::int64_t dayNumber = DayNumber(year, month, day);
    if (const SkyCorrection* movedHere = SkyCorrectionOnto(SkyEvent::MoonPhase, dayNumber))
        return movedHere->angle;
    if (phase >= 0 && SkyCorrectionFrom(SkyEvent::MoonPhase, phase, dayNumber))
        return -1;  // moved to the day before or after
    return phase;
}

int CYearTables::NewMoonMinute(int n) const
{
    const DateTriple day = m_newMoonDates.At(n);
    KeptMinute& kept = m_newMoonMinutes[n];
    const std::int64_t dayNumber = DayNumber(day.year, day.month, day.day);
    if (kept.day != dayNumber) {
        kept.minute =
            NewMoonMinuteOfDay(day, GapAt0h(day.year, day.month, day.day), GapAt0h(day.year, day.month, day.day + 1));
        kept.day = dayNumber;
    }
    return kept.minute;
}

double CYearTables::AgeFrom(const DateTriple& date, int n) const
{
    const int t = NewMoonMinute(n);
    const int h = t / 60, m = t % 60;
    const DateTriple newMoonDay = m_newMoonDates.At(n);
    return (JulianDay(date.year, date.month, date.day) + 0.5) -
           JulianDay(newMoonDay.year, newMoonDay.month, newMoonDay.day) -
           (m * 0.0006944444444444445 + h * 0.041666666666666664);
}

double CYearTables::MoonAgeAt(const DateTriple& date) const
{
    int k = 0;
    while (k < kNewMoonCount && DayNumber(m_newMoonDates.At(k)) < DayNumber(date))
        ++k;
    if (k < 1)
        k = 1;  // before the table: the first lunation stands in

    double age = AgeFrom(date, k - 1);
    if (k < kNewMoonCount && DayNumber(m_newMoonDates.At(k)) == DayNumber(date)) {
        // On a new-moon day the age restarts when the new moon falls at or before noon.
        const double restarted = AgeFrom(date, k);
        if (restarted >= 0)
            age = restarted;
    }
    return age;
}

double CYearTables::MoonAgeOfDay(int year, int month, int day)
{
    m_moonAge = MoonAgeAt({year, month, day});
    return m_moonAge;
}
