// The sky made at build time against the series, field for field: the tables of every year,
// the day of every whole degree, the moon age and old date of every day, the phase of every day.

#include "calendar/YearTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Text(const DateTriple& d)
{
    return std::to_string(d.year) + '-' + std::to_string(d.month) + '-' + std::to_string(d.day);
}

class SkyTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::SkyTables() == nullptr)
            GTEST_SKIP() << "built without the sky as data (TAVRINE_SKY_TABLES=OFF): every year is computed";
    }

    std::unique_ptr<CYearTables> m_data = std::make_unique<CYearTables>();
    std::unique_ptr<CYearTables> m_live = std::make_unique<CYearTables>(SkyDays::Corrected, SkySource::Live);
};

TEST_F(SkyTables, YearTablesOfEveryYear)
{
    for (int year = kFirstCalendarYear - 2; year <= kLastCalendarYear + 2; ++year) {
        m_data->BuildYear(year);
        m_live->BuildYear(year);
        ASSERT_EQ(m_data->FromTables(), year >= kFirstCalendarYear && year <= kLastCalendarYear) << year;
        ASSERT_FALSE(m_live->FromTables());
        ASSERT_EQ(m_data->m_year, year);
        for (int k = 0; k < CYearTables::kSolarTermCount; ++k) {
            ASSERT_EQ(m_data->m_solarTermDates.years[k], m_live->m_solarTermDates.years[k]) << year << ' ' << k;
            ASSERT_EQ(m_data->m_solarTermDates.months[k], m_live->m_solarTermDates.months[k]) << year << ' ' << k;
            ASSERT_EQ(m_data->m_solarTermDates.days[k], m_live->m_solarTermDates.days[k]) << year << ' ' << k;
        }
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            ASSERT_EQ(m_data->m_newMoonDates.years[n], m_live->m_newMoonDates.years[n]) << year << ' ' << n;
            ASSERT_EQ(m_data->m_newMoonDates.months[n], m_live->m_newMoonDates.months[n]) << year << ' ' << n;
            ASSERT_EQ(m_data->m_newMoonDates.days[n], m_live->m_newMoonDates.days[n]) << year << ' ' << n;
            ASSERT_EQ(m_data->m_lunarMonthNumbers[n], m_live->m_lunarMonthNumbers[n]) << year << ' ' << n;
            ASSERT_EQ(m_data->NewMoonMinute(n), m_live->NewMoonMinute(n)) << year << ' ' << n;
        }
        // Whole degrees come from the data, a fraction and a longitude past 360 are computed.
        for (const double degrees : {0.0, 27.5, 359.999, 405.0, -45.0}) {
            int dataMonth = 0, dataDay = 0, liveMonth = 0, liveDay = 0;
            m_data->DateOfSunLongitude(degrees, dataMonth, dataDay);
            m_live->DateOfSunLongitude(degrees, liveMonth, liveDay);
            ASSERT_EQ(dataMonth, liveMonth) << year << ' ' << degrees;
            ASSERT_EQ(dataDay, liveDay) << year << ' ' << degrees;
        }
        for (int degree = 0; degree < 360; ++degree) {
            int dataMonth = 0, dataDay = 0, liveMonth = 0, liveDay = 0;
            m_data->DateOfSunLongitude(degree, dataMonth, dataDay);
            m_live->DateOfSunLongitude(degree, liveMonth, liveDay);
            ASSERT_EQ(dataMonth, liveMonth) << year << ' ' << degree;
            ASSERT_EQ(dataDay, liveDay) << year << ' ' << degree;
        }
        // The days of the year and the weeks around it, as the window shows them.
        for (DateTriple d = {year - 1, 12, 1}; DayNumber(d) <= DayNumber(year + 1, 1, 31); d = AddDays(d, 1)) {
            ASSERT_EQ(m_data->OldDateOf(d), m_live->OldDateOf(d)) << Text(d);
            ASSERT_EQ(m_data->MoonAgeAt(d), m_live->MoonAgeAt(d)) << Text(d);
        }
    }
}

// Every day the data holds and a year on either side, which are computed.
TEST_F(SkyTables, PhaseOfEveryDay)
{
    for (std::int64_t day = DayNumber(kFirstCalendarYear - 2, 1, 1); day <= DayNumber(kLastCalendarYear + 2, 12, 31);
         ++day)
        ASSERT_EQ(m_data->MoonPhaseOn(day), m_live->MoonPhaseOn(day))
            << Text(AddDays({1970, 1, 1}, static_cast<int>(day)));
}

}  // namespace
