#include "Longitude.h"

#include "CivilDate.h"

#include <cmath>
#include <cstdint>

namespace {

// Degrees to radians, as the series were fitted with (3.14159265359 / 180).
constexpr double kRad = 0.017453292519944444;

struct Term {
    double amplitude;  // degrees
    double rate;       // degrees per Julian century
    double phase;      // degrees
};

// Term 3 of the sun (index 2) is scaled by T and subtracted; its amplitude here is 0.0048.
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

// Julian centuries from J2000.0; the hour is JST, so 9 hours are taken off for UT.
double Centuries(int year, int month, int day, int hour, int minute, int second)
{
    double j = JulianDay(year, month, day);
    return (j - 2451545) * 2.7378507871321012e-5 + (hour - 9) * 1.140771161305042e-6 + minute * 1.901285268841737e-8 +
           second * 3.1688087814028947e-10;
}

}  // namespace

// For |x| < 2^52 every multiple of 360 up to |x| is an exact double and so is x - q * 360
// (both are multiples of x's unit in the last place), so only the quotient needs care: one
// rounded up or down by the division is corrected by one step.
double Remainder360(double x)
{
    if (!(std::fabs(x) < 0x1p52))
        return std::fmod(x, 360);
    double r = x - static_cast<double>(static_cast<std::int64_t>(x / 360)) * 360;
    if (x >= 0) {
        if (r < 0)
            r += 360;
        else if (r >= 360)
            r -= 360;
    } else {
        if (r > 0)
            r -= 360;
        else if (r <= -360)
            r += 360;
    }
    if (r == 0)
        r = std::copysign(0.0, x);  // fmod's zero has the sign of x
    return r;
}

namespace {

double Periodic(const Term& term, double t)
{
    return std::cos(kRad * Remainder360(term.rate * t + term.phase));
}

double Reduce(double degrees)
{
    degrees = Remainder360(degrees);
    while (degrees < 0)
        degrees += 360;
    return degrees;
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
    s = s - 0.0057;  // aberration and nutation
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
