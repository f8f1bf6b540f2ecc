#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

class EraTest : public DocumentTest {
protected:
    void SetUp() override
    {
        doc = Open({.eras = "平成 1989/01/07\n昭和 1926/12/24\n大正 1912/07/29\n明治 1868/01/24\n"});
    }
    std::unique_ptr<CTavrineDoc> doc;
};

TEST_F(EraTest, FindsTheEraOfADate)
{
    const CCalendar& c = doc->m_calendar;
    EXPECT_EQ(c.m_eraLast, 3);
    const struct {
        int y, m, d;
        const char* name;
        int eraYear;
    } cases[] = {
        {1989, 1, 7, "昭和", 64}, {1989, 1, 8, "平成", 1},    {1912, 5, 31, "明治", 45},
        {1912, 7, 30, "大正", 1}, {1800, 1, 1, "大正", -111},  // before every entry: the one before the last
    };
    for (const auto& c2 : cases) {
        const int i = c.FindEra(c2.y, c2.m, c2.d);
        EXPECT_STREQ(c.EraName(i), c2.name) << c2.y << '-' << c2.m << '-' << c2.d;
        EXPECT_EQ(c2.y - c.EraStartYear(i) + 1, c2.eraYear);
    }
}

TEST_F(EraTest, WesternYearOfAnEraYear)
{
    const CCalendar& c = doc->m_calendar;
    EXPECT_EQ(c.EraToWesternYear("昭和", 64), 1989);
    EXPECT_EQ(c.EraToWesternYear("平成", 31), 2019);
    EXPECT_EQ(c.EraToWesternYear("不明", 10), 1877);  // unlisted: the last entry
    EXPECT_EQ(c.EraToWesternYear("明治", 10), 1877);
}

TEST_F(EraTest, DisplayedDateCarriesItsEra)
{
    const DayFacts f = doc->Query().Facts({1989, 1, 8}, {1989, 1, 8});
    EXPECT_STREQ(f.eraName, "平成");
    EXPECT_EQ(f.eraYear, 1);
}

TEST_F(DocumentTest, EraFileLinesAreEntriesEvenWhenEmptyOrOverlong)
{
    // A trailing empty line is one more entry; it never covers a date, and the oldest real era
    // stays the fallback before every entry.
    auto doc = Open({.eras = "平成 1989/01/07\n昭和 1926/12/24\n大正 1912/07/29\n\n"});
    const CCalendar& c = doc->m_calendar;
    EXPECT_EQ(c.m_eraLast, 3);
    EXPECT_STREQ(c.EraName(c.FindEra(1900, 1, 1)), "大正");

    // A name longer than the field is cut at a character boundary; lines past 512 are dropped.
    std::string many = std::string(200, 'N') + "長 2000/01/01\n";
    for (int i = 0; i < 600; ++i)
        many += "E" + std::to_string(i) + " 1900/01/01\n";
    doc.reset();
    doc = Open({.eras = many});
    EXPECT_EQ(doc->m_calendar.m_eraLast, 511);
    EXPECT_EQ(std::string(doc->m_calendar.m_eraNames[0]), std::string(127, 'N'));
}

TEST_F(DocumentTest, MissingEraFileIsFatal)
{
    host.programFolder = folder.Folder();
    try {
        CTavrineDoc doc;
        FAIL() << "opened without an era file";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, "元号定義ファイルが開けません");
    }
}

}  // namespace
