#include "definitions/CalendarStore.h"
#include "definitions/ScheduleTable.h"

#include "io/Cp932.h"
#include "support/Appointments.h"
#include "support/FakeHost.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kOpenError{"スケジュール定義ファイルが開けません."};
constexpr std::string_view kHeader{
    ";============================================================================\n"
    ";\tTavrine Ver 1.76\t週間スケジュールファイル\n"
    ";============================================================================\n"};

class ScheduleFileTest : public testing::Test {
protected:
    ScheduleFileTest()
    {
        cal->m_todayYear = 2009;
        cal->m_todayMonth = 6;
        cal->m_todayDay = 15;
    }

    void Add(std::string_view title, int year, int month, int day, int weeks, std::string_view body)
    {
        CSchedule& entry = table.m_entries[table.m_count++];
        entry.title = title;
        entry.body = body;
        entry.year = year;
        entry.month = month;
        entry.day = day;
        entry.noticeWeeks = weeks;
    }

    ReadSchedule WriteAndReadBack()
    {
        table.Write(path.c_str(), cal->Today());
        return ReadScheduleFile(*cal, path);
    }

    // The file's lines after the three header lines.
    std::string Entries() const
    {
        std::string file = folder.Read("Schedule.Def");
        const std::string header = Sjis(std::string(kHeader));
        EXPECT_EQ(file.substr(0, header.size()), header);
        return file.substr(std::min(file.size(), header.size()));
    }

    FakeHost host;
    TempFolder folder;
    std::string path = folder.Path("Schedule.Def");
    std::unique_ptr<CCalendar> cal = std::make_unique<CCalendar>();
    ScheduleTable table;  // what the tests write
};

TEST_F(ScheduleFileTest, WritesTodayAndLaterEntriesByteForByte)
{
    Add("会議", 2009, 6, 20, 2, "資料");
    Add("昨日", 2009, 6, 14, 1, "過ぎた");
    Add("今日", 2009, 6, 15, 3, "");

    table.Write(path.c_str(), cal->Today());
    // A four-byte title is followed by 16 spaces; an empty body is an empty line.
    constexpr std::string_view kFile{
        ";============================================================================\n"
        ";\tTavrine Ver 1.76\t週間スケジュールファイル\n"
        ";============================================================================\n"
        "会議                2009/06/20\t2\n"
        "{\n"
        "資料\n"
        "}\n"
        "今日                2009/06/15\t3\n"
        "{\n"
        "\n"
        "}\n"};
    EXPECT_EQ(folder.Read("Schedule.Def"), Sjis(std::string(kFile)));

    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].name, "会議");
    EXPECT_EQ(read.entries[1].name, "今日");
    table.Read(path.c_str(), cal->Today());  // the place after the last entry stays empty
    EXPECT_EQ(table.m_entries[2].title, "");
    EXPECT_EQ(table.m_entries[2].day, 0);
}

// What the user did not change is never rewritten: comment lines where they stood, a title
// column padded another way, an empty body as "{" and "}", bytes that are not CP932, the IBM
// code of a character CP932 has twice, carriage returns, a last line without its end.
TEST_F(ScheduleFileTest, WhatNobodyChangedGoesBackByteForByte)
{
    const std::string file = Sjis("; 私のスケジュール\n") + Sjis("会議  2009/06/20 2\r\n{\r\n資料\r\n}\r\n") +
                             Sjis(";   次は出張\n\n") + Sjis("出張\t2009/06/21\t1\n{\n}\n") +
                             "\x88\xFF\xFA\x40 2009/06/22 3\n{\n\x81\n}\n" + Sjis("; 終わり\n旅行 2009/06/23 1");
    folder.WriteBytes("Schedule.Def", file);
    table.Read(path.c_str(), cal->Today());
    ASSERT_EQ(table.m_count, 4);
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_EQ(folder.Read("Schedule.Def"), file);

    // An edit writes that entry anew, in its place; a deletion leaves the comments around it; a
    // new entry comes last.
    table.m_entries[1].body = "大阪";
    table.m_entries[3] = table.m_entries[2];  // 旅行 goes
    table.m_entries[2] = CSchedule{.title = "新規", .year = 2009, .month = 6, .day = 30, .noticeWeeks = 1};
    table.m_count = 4;
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_EQ(folder.Read("Schedule.Def"),
              Sjis("; 私のスケジュール\n") + Sjis("会議  2009/06/20 2\r\n{\r\n資料\r\n}\r\n") +
                  Sjis(";   次は出張\n\n") + Sjis("出張                2009/06/21\t1\n{\n大阪\n}\n") +
                  "\x88\xFF\xFA\x40 2009/06/22 3\n{\n\x81\n}\n" + Sjis("; 終わり\n") +
                  Sjis("新規                2009/06/30\t1\n{\n\n}\n"));
}

TEST_F(ScheduleFileTest, PadsTheTitleToTwentyBytes)
{
    const struct {
        const char* title;
        int spaces;
    } cases[] = {
        {"一二三四五六七八九a", 1},        // 19 bytes
        {"一二三四五六七八九十", 1},       // 20 bytes
        {"一二三四五六七八九十一二a", 5},  // 25 bytes
        {"abc", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        table.m_count = 0;
        Add(c.title, 2009, 6, 20, 1, "");
        table.Write(path.c_str(), cal->Today());
        EXPECT_EQ(Entries(), Sjis(c.title + std::string(c.spaces, ' ') + "2009/06/20\t1\n{\n\n}\n"));
    }
}

TEST_F(ScheduleFileTest, ReadsEntryLines)
{
    const struct {
        const char* line;
        const char* title;
        int year, month, day, weeks;
    } cases[] = {
        {"会議 2009/06/20 2", "会議", 2009, 6, 20, 2},
        {"会議\t\t2009/6/1\t4 ; 注", "会議", 2009, 6, 1, 4},
        {"会議 2009/06/20 0", "会議", 2009, 6, 20, 1},
        {"会議 2009/06/20 5", "会議", 2009, 6, 20, 1},
        {"会議 2009/06/20", "会議", 2009, 6, 20, 1},
        // As an input method types them: an ideographic space, full-width digits, a dash.
        {"会議　2027/03/15\t1", "会議", 2027, 3, 15, 1},
        {"会議  2027-03-15  2", "会議", 2027, 3, 15, 2},
        {"会議 ２０２７／０３／１５ ３", "会議", 2027, 3, 15, 3},
        {"　会議　２０２７-３-５", "会議", 2027, 3, 5, 1},
        // A line the format reads stays as it was: the ideographic space is part of the title.
        {"会議　資料 2027/03/15 2", "会議　資料", 2027, 3, 15, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        folder.Write("Schedule.Def", std::string(c.line) + "\n");
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        ASSERT_EQ(read.entries.size(), 1u);
        const Event& e = read.entries[0];
        EXPECT_EQ(e.name, c.title);
        EXPECT_EQ(e.date.year, c.year);
        EXPECT_EQ(e.date.month, c.month);
        EXPECT_EQ(e.date.day, c.day);
        EXPECT_EQ(e.noticeWeeks, c.weeks);
        EXPECT_EQ(e.note, "");
    }
}

// A line without a date within the calendar's years is no entry: no date is made up for it, and
// its block goes with it; the reader counts and names it.
TEST_F(ScheduleFileTest, ALineWithoutADateIsNoEntry)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string line;
        std::string name;  // as the message names it
    } cases[] = {
        {"no date", Sjis("メモ だけ 1"), Sjis("メモ だけ 1")},
        {"no date at all", Sjis("メモ"), Sjis("メモ")},
        {"a month that does not exist", Sjis("会議 2027/13/01 1"), Sjis("会議 2027/13/01 1")},
        {"a day that does not exist", Sjis("会議 2027-02-29"), Sjis("会議 2027-02-29")},
        {"before the calendar's years", Sjis("会議 1599/12/31 1"), Sjis("会議 1599/12/31 1")},
        {"after them", Sjis("会議 3000/01/01 1"), Sjis("会議 3000/01/01 1")},
        {"two separators", Sjis("会議 2027/03-15 1"), Sjis("会議 2027/03-15 1")},
        {"a NUL in the title", Sjis("会") + "\0"s + Sjis("議 2027/03/15 1"), Sjis("会")},
        {"a NUL after the date", Sjis("会議 2027/03/15") + "\0"s + " 1", Sjis("会議 2027/03/15")},
        {"cut at the line's end", Sjis("会議 2027/03/15 1 ") + std::string(600, 'x'),
         Sjis("会議 2027/03/15 1 ") + std::string(22, 'x') + "..."},
        {"blanks shown as spaces", Sjis("会議\t2027/03/32\t1"), Sjis("会議 2027/03/32 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("Schedule.Def", c.line + Sjis("\n{\n消える\n}\n次 2027/03/16 1\n{\n後続\n}\n"));
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].name, "次");
        EXPECT_EQ(read.entries[0].note, "後続");
        EXPECT_EQ(read.loss.unreadable, 1);
        EXPECT_EQ(read.loss.unreadableNames, cp932::ToUtf8(c.name) + "\n");
        table.Read(path.c_str(), cal->Today());  // the line leaves no entry behind, and a backup is due
        EXPECT_EQ(table.m_entries[1].title, "");
        EXPECT_TRUE(table.m_backupDue);
    }
}

// The rest of a line cut at the reader's capacity is never a line of its own; a comment is cut
// with it, a NUL in a comment loses nothing, one in a body line is counted.
TEST_F(ScheduleFileTest, TheRestOfACutLineIsNoLine)
{
    using namespace std::string_literals;
    folder.WriteBytes("Schedule.Def", ";" + std::string(600, 'c') + " 2027/03/15 1\n" + "; \0 \n"s +
                                          Sjis("会議 2027/03/15 1\n{\n") + std::string(600, 'b') +
                                          " 2027/03/17 1\n}\n" + "x 2027/03/16 1\n{\n" + Sjis("前\0後\n}\n"s));
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].note, std::string(511, 'b'));
    EXPECT_EQ(read.entries[1].note, "前");
    EXPECT_EQ(read.loss.lines, 1);
    EXPECT_EQ(read.loss.nuls, 1);
    EXPECT_EQ(read.loss.unreadable, 0);
}

TEST_F(ScheduleFileTest, ReadsBlockLinesAsTheyStandWithoutOneLeadingBackslash)
{
    folder.Write("Schedule.Def",
                 "{\n"
                 "どの予定にも属さない\n"
                 "}\n"
                 "会議 2009/06/20 2\n"
                 "{\n"
                 "  資料 を 持参\n"
                 "\\}\n"
                 "\\\\\n"
                 "; 注ではない\n"
                 "}\n"
                 "未完 2009/06/21 1\n"
                 "{\n"
                 "閉じない");
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].note, "  資料 を 持参\n}\n\\\n; 注ではない");
    EXPECT_EQ(read.entries[1].note, "閉じない");
}

TEST_F(ScheduleFileTest, WhatIsWrittenComesBack)
{
    std::string longBraceLine = "}" + std::string(509, 'x') + "}";  // 511 bytes
    const struct {
        const char* what;
        std::string body;
        std::string readBack;  // as written when empty
    } cases[] = {
        {"one word", "資料", ""},
        {"several words", "駅前で 田中さんと 会う", ""},
        {"leading blanks", "  字下げ\n\t\tタブ", ""},
        {"a closing brace", "}", ""},
        {"lines beginning with a brace or a backslash", "}終わりではない\n\\円\n\\\\二つ\n{", ""},
        {"an empty body", "", ""},
        {"a body ending in a line feed", "一行目\n", ""},
        {"only line feeds", "\n\n", ""},
        {"a carriage return", "前\r}後", "前\n}後"},
        {"a 511-byte line beginning with a brace", longBraceLine, longBraceLine.substr(0, 510)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table.m_count = 0;
        Add("会議", 2009, 6, 20, 3, c.body);
        Add("次", 2009, 7, 1, 4, "後続");

        const ReadSchedule read = WriteAndReadBack();
        ASSERT_EQ(read.entries.size(), 2u);
        const Event& e = read.entries[0];
        EXPECT_EQ(e.name, "会議");
        EXPECT_EQ(e.date.year, 2009);
        EXPECT_EQ(e.date.month, 6);
        EXPECT_EQ(e.date.day, 20);
        EXPECT_EQ(e.noticeWeeks, 3);
        EXPECT_EQ(e.note, c.readBack.empty() ? c.body : c.readBack);
        EXPECT_EQ(read.entries[1].name, "次");
        EXPECT_EQ(read.entries[1].note, "後続");
    }
}

TEST_F(ScheduleFileTest, KeepsWhatFitsTheTable)
{
    // An odd first line, so the body limit falls inside a two-byte character of the second.
    std::string first = "a";
    for (int i = 0; i < 250; ++i)
        first += Sjis("あ");
    std::string second;
    for (int i = 0; i < 100; ++i)
        second += Sjis("い");
    std::string file =
        std::string(498, 't') + " 2009/07/01\n" + "予定 2009/07/01 1\n{\n" + first + "\n" + second + "\n}\n";
    for (int i = 2; i < kTableCapacity; ++i)
        file += "e" + std::to_string(i) + " 2009/07/01 1\n";
    file += Sjis("溢れ 2009/07/01 1\n{\n溢れた予定の本文\n}\n");
    folder.WriteBytes("Schedule.Def", file);

    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), static_cast<std::size_t>(kTableCapacity));
    EXPECT_EQ(read.entries[0].name, std::string(498, 't'));
    EXPECT_EQ(read.entries[1].note, cp932::ToUtf8(first + "\n" + second.substr(0, 8)));  // 510 bytes
    EXPECT_EQ(read.entries[511].name, "e511");
    EXPECT_EQ(read.entries[511].note, "");
}

TEST_F(ScheduleFileTest, AFileThatCannotBeReadOrWrittenIsFatal)
{
    try {
        ReadScheduleFile(*cal, folder.Path("missing"));
        ADD_FAILURE() << "reading a missing file went on";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, kOpenError);
    }

    folder.WriteBytes("Schedule.Def", "old");
    Add("会議", 2009, 6, 20, 2, "資料");
    try {
        FileSizeLimit limit(64);  // the disk fills up half-way through the new file
        table.Write(path.c_str(), cal->Today());
        ADD_FAILURE() << "a failed write went on";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, kOpenError);
    }
    EXPECT_EQ(folder.Read("Schedule.Def"), "old");
}

}  // namespace

namespace {

TEST_F(ScheduleFileTest, LongTitleStillFitsOneLine)
{
    const std::string title(300, 'T');  // the padding rule alone would make a 600-byte line
    Add(title, 2009, 6, 20, 2, "");
    const ReadSchedule read = WriteAndReadBack();
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, title);
    EXPECT_EQ(read.entries[0].date.day, 20);
}

}  // namespace
