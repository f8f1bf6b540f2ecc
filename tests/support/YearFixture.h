#pragma once
// The year tables of a store, built as the document builds them when the year changes.

#include "calendar/YearTables.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<CYearTables> TablesFor(int year, SkyDays days = SkyDays::Corrected)
{
    auto tables = std::make_unique<CYearTables>(days);
    tables->BuildYear(year);
    return tables;
}

inline void ExpectDate(const DateTriple& actual, int y, int m, int d)
{
    EXPECT_EQ(actual.year, y);
    EXPECT_EQ(actual.month, m);
    EXPECT_EQ(actual.day, d);
}
