#pragma once
// Builds the year tables of a store the way the document does when the year changes.

#include "calendar/YearTables.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<CYearTables> TablesFor(int year)
{
    auto tables = std::make_unique<CYearTables>();
    tables->m_year = year;
    tables->BuildSolarTerms(year);
    tables->BuildNewMoons(year);
    tables->NumberLunarMonths();
    return tables;
}

inline void ExpectDate(const DateTriple& actual, int y, int m, int d)
{
    EXPECT_EQ(actual.year, y);
    EXPECT_EQ(actual.month, m);
    EXPECT_EQ(actual.day, d);
}
