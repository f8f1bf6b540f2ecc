#include "YearTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The phase a day reaches from the gaps at its 0h and the next day's: 90, 180 or 270 when
// the gap falls below 270, 180 or 90, 0 when it wraps upward (new moon), else -1.
int PhaseBetween(double gapAt0h, double gapNextDay)
{
    for (const PhaseBound& q : kQuarterBounds) {
        if (gapNextDay < q.bound && gapAt0h >= q.bound)
            return q.phase;
    }
    return gapNextDay - gapAt0h > 200 ? 0 : -1;
}

// The series' mean elongation (moon minus sun), 218.3162 - 280.4656 + (481267.8809 -
// 36000.7695) T degrees, counted in quarters of a lunation: quarter q is reached when the
// elongation reaches 90 q, the phase (q mod 4) * 90.
constexpr double kMeanElongationAtEpoch = 218.3162 - 280.4656;
constexpr double kMeanElongationRate = 481267.8809 - 36000.7695;  // degrees per century
// Day number 0 (1970-01-01) at 0h JST, in days of Universal Time from J2000.0.
constexpr double kDayZeroFromJ2000 = -10957.5 - 9 / 24.0;
constexpr double kDaysPerCentury = 36525;

// Quarters of mean elongation at 0h JST of a day.
double MeanQuarters(std::int64_t dayNumber)
{
    const double t = (static_cast<double>(dayNumber) + kDayZeroFromJ2000) / kDaysPerCentury;
    return (kMeanElongationAtEpoch + kMeanElongationRate * t) / 90;
}

// The day number, with its fraction, at which the mean elongation reaches the quarter.
double MeanQuarterDay(std::int64_t quarter)
{
    const double t = (90 * static_cast<double>(quarter) - kMeanElongationAtEpoch) / kMeanElongationRate;
    return t * kDaysPerCentury - kDayZeroFromJ2000;
}

// 0, 90, 180 or 270.
int QuarterPhase(std::int64_t quarter)
{
    return static_cast<int>((quarter % 4 + 4) % 4) * 90;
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

double CYearTables::GapAtDay(std::int64_t dayNumber) const
{
    return m_gapAt0h.Get(dayNumber, [&] {
        const CivilDay d = CivilFromDays(dayNumber);
        const int year = static_cast<int>(d.year);
        return Lift(SunLongitude(year, d.month, d.day, 0, 0, 0) - MoonLongitude(year, d.month, d.day, 0, 0, 0));
    });
}

std::int64_t CYearTables::QuarterDay(std::int64_t quarter) const
{
    KeptQuarter& kept = m_quarterDays[static_cast<std::uint64_t>(quarter) % kKeptQuarters];
    if (kept.quarter == quarter)
        return kept.day;

    // How far the gap at 0h of a day still lies above the quarter's bound: positive before
    // the day of the crossing, negative from the next day on, within half a lunation of it.
    const double bound = 360 - QuarterPhase(quarter);
    const auto ahead = [&](std::int64_t day) {
        const double s = GapAtDay(day) - bound;
        return s - 360 * std::floor((s + 180) / 360);
    };
    // Start on the mean's day, a day or so from the series' own, and step to it.
    std::int64_t day = static_cast<std::int64_t>(std::floor(MeanQuarterDay(quarter)));
    double before = ahead(day);
    for (;;) {
        if (before < 0) {
            before = ahead(--day);
            continue;
        }
        const double after = ahead(day + 1);
        if (after < 0)
            break;
        ++day;
        before = after;
    }
    kept = {quarter, day};
    return day;
}

std::int64_t CYearTables::FirstNewMoonFrom(std::int64_t dayNumber) const
{
    std::int64_t quarter = 4 * static_cast<std::int64_t>(std::floor(MeanQuarters(dayNumber) / 4)) - 4;
    while (QuarterDay(quarter) < dayNumber)
        quarter += 4;
    return QuarterDay(quarter);
}

int CYearTables::SeriesPhaseOfDay(std::int64_t dayNumber) const
{
    // The periodic terms keep the elongation within 11.2 degrees of its mean (their
    // amplitudes add up to that), an eighth of a quarter: only the last quarter the mean
    // reached by the day's 0h and the next one can fall on the day.
    const std::int64_t last = static_cast<std::int64_t>(std::floor(MeanQuarters(dayNumber)));
    for (std::int64_t quarter = last; quarter <= last + 1; ++quarter) {
        if (QuarterDay(quarter) == dayNumber)
            return PhaseBetween(GapAtDay(dayNumber), GapAtDay(dayNumber + 1));
    }
    return -1;
}

int CYearTables::MoonPhaseOfDay(int year, int month, int day) const
{
    return MoonPhaseOn(DayNumber(year, month, day));
}

int CYearTables::MoonPhaseOn(std::int64_t dayNumber) const
{
    if (m_tables) {
        if (const int phase = PhaseFromData(dayNumber); phase != -2)
            return phase;
    }
    const int phase = SeriesPhaseOfDay(dayNumber);
    if (m_skyDays == SkyDays::Series)
        return phase;

    if (const SkyCorrection* movedHere = SkyCorrectionOnto(SkyEvent::MoonPhase, dayNumber))
        return movedHere->angle;
    if (phase >= 0 && SkyCorrectionFrom(SkyEvent::MoonPhase, phase, dayNumber))
        return -1;  // moved to the day before or after
    return phase;
}

int CYearTables::NewMoonMinute(int n) const
{
    if (m_yearData)
        return m_dataMinutes[n];
    const DateTriple day = m_newMoonDates.At(n);
    const std::int64_t dayNumber = DayNumber(day.year, day.month, day.day);
    // A new-moon day lies within a day and a quarter of its mean: its lunation is the nearest.
    const auto lunation = static_cast<std::int64_t>(std::lround(MeanQuarters(dayNumber) / 4));
    KeptMinute& kept = m_newMoonMinutes[static_cast<std::uint64_t>(lunation) % kKeptMinutes];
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
    // Noon of the date less 0h of the new-moon day: whole days and a half, exact in a double
    // (the difference of the two Julian days at 0h, plus half a day).
    const double days = static_cast<double>(DayNumber(date) - m_newMoonDays[n]) + 0.5;
    return days - (m * 0.0006944444444444445 + h * 0.041666666666666664);
}

double CYearTables::MoonAgeAt(const DateTriple& date) const
{
    int k = FirstNewMoonAfter(DayNumber(date) - 1, 0);  // the first on or after the date
    if (k < 1)
        k = 1;  // before the table: the first lunation stands in

    double age = AgeFrom(date, k - 1);
    if (k < kNewMoonCount && m_newMoonDays[k] == DayNumber(date)) {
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
