/*
 * Evaluates cosine series for the longitudes of sun and moon, and derives solar terms, new moons,
 * phases and the moon's age from them. Calendar fields become a time in centuries, each series
 * sums its terms at that time, and the searches compare values at successive midnights to see
 * which day an event falls in. The age also needs the minute of the new moon, which the scan
 * supplies and MinuteScans remembers between calls. Since results are compared bit for bit, the
 * constants and the order of the floating-point operations are part of the behaviour.
 */
#include "PlainReference.h"

#include <algorithm>
#include <cmath>

namespace plain {
namespace {

// Differs from pi/180 in its last digits (0.0174532925199433), so putting in a more exact value
// would alter low bits of the cosines.
constexpr double kRad = 0.017453292519944444;

struct Term {
    double amplitude, rate, phase;
};

// The order is the order of summation, and two positions matter to SunLongitude: entry 0 goes in
// before the linear part, and entry 2 is scaled by the time and subtracted.
constexpr Term kSunTerms[17] = {
    {1.9147, 35999.05, 267.52}, {0.02, 71998.1, 265.1}, {0.0048, 35999, 268}, {0.002, 32964, 158}, {0.0018, 19, 159},
    {0.0018, 445267, 208},      {0.0015, 45038, 254},   {0.0013, 22519, 352}, {0.0007, 65929, 45}, {0.0007, 3035, 110},
    {0.0007, 9038, 64},         {0.0006, 33718, 316},   {0.0005, 155, 118},   {0.0005, 2281, 221}, {0.0004, 29930, 48},
    {0.0004, 331557, 161},      {0.0048, 1934, 145},
};

constexpr Term kMoonTerms[61] = {
    {6.2888, 477198.868, 44.963}, {1.274, 413335.35, 10.74}, {0.6583, 890534.22, 145.7}, {0.2136, 954397.74, 179.93},
    {0.1851, 35999.05, 87.53},    {0.1144, 966404, 276.5},   {0.0588, 63863.5, 124.2},   {0.0571, 377336.3, 13.2},
    {0.0533, 1367733.1, 208.7},   {0.0458, 854535.2, 148.2}, {0.0409, 441199.8, 47.4},   {0.0347, 445267.1, 27.9},
    {0.0304, 513197.9, 222.5},    {0.0154, 75870, 41},       {0.0125, 1443603, 52},      {0.011, 489205, 142},
    {0.0107, 1303870, 246},       {0.01, 1431597, 315},      {0.0085, 826671, 111},      {0.0079, 449334, 188},
    {0.0068, 926533, 323},        {0.0052, 31932, 107},      {0.005, 481266, 205},       {0.004, 1331734, 283},
    {0.004, 1844932, 56},         {0.004, 133, 29},          {0.0038, 1781068, 21},      {0.0037, 541062, 259},
    {0.0028, 1934, 145},          {0.0027, 918399, 182},     {0.0026, 1379739, 17},      {0.0024, 99863, 122},
    {0.0023, 922466, 163},        {0.0022, 818536, 151},     {0.0021, 990397, 357},      {0.0021, 71998, 85},
    {0.0021, 341337, 16},         {0.0018, 401329, 274},     {0.0016, 1856938, 152},     {0.0012, 1267871, 249},
    {0.0011, 1920802, 186},       {0.0009, 858602, 129},     {0.0008, 1403732, 98},      {0.0007, 790672, 114},
    {0.0007, 405201, 50},         {0.0007, 485333, 186},     {0.0007, 27864, 127},       {0.0006, 111869, 38},
    {0.0006, 2258267, 156},       {0.0005, 1908795, 90},     {0.0005, 1745069, 24},      {0.0005, 509131, 242},
    {0.0004, 39871, 223},         {0.0004, 12006, 187},      {0.0003, 958465, 340},      {0.0003, 381404, 354},
    {0.0003, 349472, 337},        {0.0003, 1808933, 58},     {0.0003, 549197, 220},      {0.0003, 4067, 70},
    {0.0003, 2322131, 191},
};

double Centuries(int year, int month, int day, int hour, int minute, int second)
{
    // The factors are 1/36525 of a day, an hour, a minute and a second. Taking 9 from the hour
    // turns Japanese time into universal time. Hours enter linearly, so hour 30 means 6h of the
    // next day.
    double j = JulianDay(year, month, day);
    return (j - 2451545) * 2.7378507871321012e-5 + (hour - 9) * 1.140771161305042e-6 + minute * 1.901285268841737e-8 +
           second * 3.1688087814028947e-10;
}

double Periodic(const Term& term, double t)
{
    return std::cos(kRad * std::fmod(term.rate * t + term.phase, 360));
}

double Reduce(double degrees)
{
    // fmod keeps the sign of its argument, so -30 stays -30 here and the loop lifts it to 330.
    degrees = std::fmod(degrees, 360);
    while (degrees < 0)
        degrees += 360;
    return degrees;
}

double SunAt0h(const DateTriple& d)
{
    return SunLongitude(d.year, d.month, d.day, 0, 0, 0);
}

double ElongationGapAt0h(const DateTriple& d)
{
    double r =
        std::fmod(SunLongitude(d.year, d.month, d.day, 0, 0, 0) - MoonLongitude(d.year, d.month, d.day, 0, 0, 0), 360);
    while (r < 0)
        r += 360;
    return r;
}

double GapAt0h(int year, int month, int day)
{
    // Both longitudes are already reduced, so one added turn is enough.
    double f = SunLongitude(year, month, day, 0, 0, 0) - MoonLongitude(year, month, day, 0, 0, 0);
    if (f < 0)
        f += 360;
    return f;
}

}  // namespace

double SunLongitude(int year, int month, int day, int hour, int minute, int second)
{
    double t = Centuries(year, month, day, hour, minute, second);
    double s = kSunTerms[0].amplitude * Periodic(kSunTerms[0], t);
    s = s + (280.4656 + 36000.7695 * t);
    for (int i = 1; i < 17; ++i) {
        if (i == 2)
            s = s - kSunTerms[i].amplitude * t * Periodic(kSunTerms[i], t);
        else
            s = s + kSunTerms[i].amplitude * Periodic(kSunTerms[i], t);
    }
    s = s - 0.0057;
    return Reduce(s);
}

double MoonLongitude(int year, int month, int day, int hour, int minute, int second)
{
    double t = Centuries(year, month, day, hour, minute, second);
    double m = kMoonTerms[0].amplitude * Periodic(kMoonTerms[0], t);
    m = m + (218.3162 + 481267.8809 * t);
    for (int i = 1; i < 61; ++i)
        m = m + kMoonTerms[i].amplitude * Periodic(kMoonTerms[i], t);
    return Reduce(m);
}

void BuildSolarTerms(int year, DateTable<CYearTables::kSolarTermCount>& terms)
{
    DateTriple day{year - 1, 1, 1};
    // 285 degrees is the first term of January, so entries 0 to 23 cover the year before and entry
    // 24 opens `year` itself.
    double target = 285;
    for (int k = 0; k < CYearTables::kSolarTermCount;) {
        double e = SunAt0h(day);
        double g = SunAt0h(AddDays(day, 1));
        // On the day the sun passes 0 degrees, 359.5 to 0.5 becomes 359.5 to 360.5, which brackets
        // a target of 360.
        if (g < e)
            g += 360;
        if (e <= target && target <= g) {
            terms.Set(k++, day);
            // Terms lie more than 13 days apart, so the jump can't step over the next one.
            day = AddDays(day, 13);
            target += 15;
            // 360 itself must stay, because the bracket test meets that term as 360 and not as 0;
            // 375 becomes 15.
            if (target > 360)
                target -= 360;
        } else {
            day = AddDays(day, 1);
        }
    }
}

void BuildNewMoons(int year, DateTable<CYearTables::kNewMoonCount>& newMoons)
{
    DateTriple day{year - 1, 1, 1};
    for (int n = 0; n < CYearTables::kNewMoonCount;) {
        // Sun minus moon shrinks by some 12 degrees a day, so it grows between two midnights just
        // when it passes zero, as from 5 to 353. The 28-day jump that follows is shorter than a
        // lunation.
        if (ElongationGapAt0h(day) < ElongationGapAt0h(AddDays(day, 1))) {
            newMoons.Set(n++, day);
            day = AddDays(day, 28);
        } else {
            day = AddDays(day, 1);
        }
    }
}

void DateOfSunLongitude(const DateTable<CYearTables::kSolarTermCount>& terms, int year, double degrees, int& month,
                        int& day)
{
    double x = std::fmod(degrees, 360);
    if (x < 0)
        x += 360;
    // Catches NaN, which fails both comparisons, and a tiny negative angle that rounds to 360 when
    // a turn is added.
    if (!(x >= 0 && x < 360))
        x = 0;

    int bracket = 0;
    for (int i = 0; i < 24; ++i) {
        int lo = 285 + 15 * i;
        if (lo >= 360)
            lo -= 360;
        if (lo <= x && x < lo + 15) {
            bracket = i;
            break;
        }
    }

    // Starts at the last term at or below x: for x = 100 the bracket is 11 (90 to 105), entry 35.
    int m = terms.months[24 + bracket];
    int d = terms.days[24 + bracket];
    for (int step = 0; step < 64; ++step) {
        // A walk from the December term at 270 degrees can run into January, which is kept as
        // month 13 of the same year and returned that way.
        int length = m > 12 ? 31 : DaysInMonth(year, m);
        int nm = m, nd = d + 1;
        // The day advances to length + 1 before the month changes. That day and the 1st of the
        // next month are the same date, so g equals h and the step matches nothing.
        if (d > length) {
            nm = m + 1;
            nd = 1;
        }
        double g = SunLongitude(year, m, d, 0, 0, 0);
        double h = SunLongitude(year, nm, nd, 0, 0, 0);
        // When the longitude wraps during the day (h < g), x matches on either side of 0;
        // otherwise it must lie in [g, h).
        bool found = h < g ? (x < h || x >= g) : (g <= x && x < h);
        if (found)
            break;
        m = nm;
        d = nd;
    }
    month = m;
    day = d;
}

int MoonPhaseOfDay(int year, int month, int day)
{
    // Callers may pass day 0 or a day past the month's end.
    NormalizeDate(year, month, day);
    const double f = GapAt0h(year, month, day);
    const double g = GapAt0h(year, month, day + 1);
    // The gap is sun minus moon and falls, so passing down through 270 means the moon is 90
    // degrees ahead: 275 to 263 gives 90.
    if (g < 270 && f >= 270)
        return 90;
    if (g < 180 && f >= 180)
        return 180;
    if (g < 90 && f >= 90)
        return 270;
    // At new moon the gap leaps up, as from 5 to 353, a rise of 348.
    if (g - f > 200)
        return 0;
    return -1;
}

int NewMoonMinute(const DateTriple& day)
{
    for (int h = 0; h < 48; ++h) {
        for (int m = 0; m < 60; ++m) {
            double delta = SunLongitude(day.year, day.month, day.day, h, m, 0) -
                           MoonLongitude(day.year, day.month, day.day, h, m, 0);
            // The moon gains about half a degree an hour, so on a new-moon day the first match
            // comes some ten minutes or more before the conjunction itself.
            if (delta >= -0.1 && delta <= 0.1)
                return h * 60 + m;
        }
    }
    return 0;
}

int MinuteScans::Of(const DateTriple& day)
{
    const double julianDay = JulianDay(day.year, day.month, day.day);
    auto it = std::lower_bound(m_known.begin(), m_known.end(), julianDay,
                               [](const Known& k, double jd) { return k.julianDay < jd; });
    // Inserting at the lower bound keeps the vector sorted for the next search, and the returned
    // iterator replaces one that growth may have invalidated.
    if (it == m_known.end() || it->julianDay != julianDay)
        it = m_known.insert(it, Known{julianDay, NewMoonMinute(day)});
    return it->minute;
}

double MoonAgeOfDay(const DateTable<CYearTables::kNewMoonCount>& newMoons, MinuteScans& scans, int year, int month,
                    int day)
{
    const DateTriple date{year, month, day};
    auto ageFrom = [&](const DateTriple& newMoonDay) {
        const int t = scans.Of(newMoonDay);
        const int h = t / 60, m = t % 60;
        // Age at noon of the date. For a minute of 1250 (20:50), the next day gives 1.5 - 0.8681 =
        // 0.6319.
        return (JulianDay(date.year, date.month, date.day) + 0.5) -
               JulianDay(newMoonDay.year, newMoonDay.month, newMoonDay.day) -
               (m * 0.0006944444444444445 + h * 0.041666666666666664);
    };
    // k stops at the first new moon on or after the date, so k - 1 is the last one before it. A
    // date no later than entry 0 is counted from entry 0, and its age may be negative.
    int k = 0;
    while (k < CYearTables::kNewMoonCount && DayNumber(newMoons.At(k)) < DayNumber(date))
        ++k;
    if (k < 1)
        k = 1;
    double age = ageFrom(newMoons.At(k - 1));
    if (k < CYearTables::kNewMoonCount && DayNumber(newMoons.At(k)) == DayNumber(date)) {
        const double restarted = ageFrom(newMoons.At(k));
        // On a new-moon day the age restarts if the minute found is no later than noon: 06:00
        // gives 0.25, while 20:50 gives -0.3681 and the old lunation's age stands.
        if (restarted >= 0)
            age = restarted;
    }
    return age;
}

}  // namespace plain
