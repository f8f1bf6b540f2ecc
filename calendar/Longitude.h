#pragma once
// Apparent ecliptic longitudes of the sun and the moon, in degrees [0, 360), for a civil date
// and a Japan Standard Time of day. Nothing is normalised: hour 24 is 0h of the next day,
// day 0 is the last day of the previous month, month 13 is January of the next year.

double SunLongitude(int year, int month, int day, int hour, int minute, int second);
double MoonLongitude(int year, int month, int day, int hour, int minute, int second);

// std::fmod(x, 360) to the bit, several times faster.
double Remainder360(double x);
