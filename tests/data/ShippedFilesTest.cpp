// The definition files shipped in data/, loaded through the document as the program loads them:
// the holidays against the Cabinet Office list, the era boundaries against the published era
// table, and every rule of every file evaluated for every year the calendar accepts.

#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include "definitions/DefinitionFile.h"
#include "definitions/TavrineDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kShippedFiles[] = {"元号.Def", "祝日.Def", "暦日.Def", "暦注.Def", "Usr.Def", "Schedule.Def"};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Shipped(const std::string& name)
{
    return ReadBytes(std::string(TAVRINE_DATA_DIR) + name);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The fields of a reference table (UTF-8), header row dropped. A quoted field is taken whole.
std::vector<std::vector<std::string>> ReadCsv(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = Lines(ReadBytes(std::string(TAVRINE_REFERENCE_DIR) + name));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char c : lines[i]) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.emplace_back();
            else
                fields.back() += c;
        }
        rows.push_back(fields);
    }
    return rows;
}

DateTriple ParseIsoDate(const std::string& text)
{
    DateTriple d{};
    EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day), 3) << text;
    return d;
}

std::string IsoDate(int y, int m, int d)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

bool InForce(const DayEntry& e, int year)
{
    return e.fromYear <= year && year < e.toYear;
}

// The shipped files copied into a temporary program folder (the document writes Schedule.Def
// when it goes, which must not touch the repository).
class ShippedFilesTest : public testing::Test {
protected:
    std::unique_ptr<CTavrineDoc> Open(const std::map<std::string, std::string>& replaced = {})
    {
        for (const char* name : kShippedFiles) {
            const auto r = replaced.find(name);
            folder.WriteBytes(name, r != replaced.end() ? r->second : Shipped(name));
        }
        host.programFolder = folder.Folder();
        try {
            return std::make_unique<CTavrineDoc>();
        } catch (const FatalCalled& fatal) {
            ADD_FAILURE() << "fatal while reading: " << fatal.message;
            return nullptr;
        }
    }

    // The facts of a displayed date, its rules evaluated in the store; a fatal message fails
    // the test with its text.
    static std::optional<DayFacts> MoveTo(CTavrineDoc& doc, int y, int m, int d)
    {
        try {
            if (IsCalendarDate({y, m, d}))
                return doc.Query().Facts({y, m, d}, {y, m, d});
            ADD_FAILURE() << "date refused: " << IsoDate(y, m, d);
        } catch (const FatalCalled& fatal) {
            ADD_FAILURE() << IsoDate(y, m, d) << ": " << fatal.message;
        }
        return std::nullopt;
    }

    FakeHost host;
    TempFolder folder;
};

// Whether an event of the kind and name lies on the date, seen from the displayed date.
bool Lies(const CTavrineDoc& doc, const DateTriple& shown, const DateTriple& date, EventKind kind,
          const std::string& utf8Name)
{
    for (const Event& e : doc.Query().Facts(shown, date).events) {
        if (e.kind == kind && e.name == utf8Name)
            return true;
    }
    return false;
}

// What the view shows for a day of the displayed year: a holiday rule's name, an extra
// holiday's name, or nothing.
std::string ShownHoliday(const CCalendar& c, int month, int day)
{
    if (const int i = c.FindHoliday(month, day); i >= 0)
        return "holiday " + c.m_holidays[i].name;
    if (const int i = c.FindExtraHoliday(month, day); i >= 0)
        return "extra " + c.m_extraHolidays[i].name;
    return "";
}

TEST_F(ShippedFilesTest, HolidaysMatchTheOfficialList)
{
    // The list and its split into kinds hold the same days under the same names.
    const auto official = ReadCsv("holidays-official.csv");
    const auto kinds = ReadCsv("holidays-official-kinds.csv");
    ASSERT_EQ(official.size(), kinds.size());
    ASSERT_GT(official.size(), 1000u);
    std::map<std::string, std::string> expected;  // date -> what the view should show
    for (std::size_t i = 0; i < official.size(); ++i) {
        ASSERT_EQ(official[i][0], kinds[i][0]);
        ASSERT_EQ(official[i][1], kinds[i][1]);
        const std::string& kind = kinds[i][2];
        if (kind == "national" || kind == "special")
            expected[official[i][0]] = "holiday " + official[i][1];
        else if (kind == "substitute")
            expected[official[i][0]] = "extra 振り替え休日";
        else if (kind == "in_between")
            expected[official[i][0]] = "extra 国民の休日（三連休）";
        else
            ADD_FAILURE() << "unknown kind " << kind;
    }

    auto doc = Open();
    ASSERT_TRUE(doc);
    const CCalendar& c = doc->m_calendar;
    int compared = 0;
    for (int y = 1955; y <= 2027; ++y) {
        ASSERT_TRUE(MoveTo(*doc, y, 1, 1));
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                const std::string date = IsoDate(y, m, d);
                const auto e = expected.find(date);
                const std::string shown = ShownHoliday(c, m, d);
                const std::string listed = e != expected.end() ? e->second : "";
                if (shown != listed)  // printed by hand: the names stay readable
                    ADD_FAILURE() << date << " shows \"" << shown << "\", the list \"" << listed << "\"";
                compared += e != expected.end();
            }
        }
    }
    EXPECT_EQ(compared, static_cast<int>(official.size()));
}

TEST_F(ShippedFilesTest, HolidayRulesCarryTheirMeaningAndWholeNotes)
{
    auto doc = Open();
    ASSERT_TRUE(doc);
    const CCalendar& c = doc->m_calendar;
    ASSERT_GT(c.m_holidayCount, 0);
    // The lines that make entries, in file order: the note read must end the line, or a blank
    // in it cut the meaning short.
    std::vector<std::string> entryLines;
    for (std::string line : Lines(Shipped("祝日.Def"))) {
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            entryLines.push_back(cp932::ToUtf8(line));
    }
    ASSERT_EQ(static_cast<int>(entryLines.size()), c.m_holidayCount);
    for (int i = 0; i < c.m_holidayCount; ++i) {
        const DayEntry& e = c.m_holidays[i];
        const std::string name = e.name;
        EXPECT_GT(e.note.size(), 0u) << name;
        EXPECT_TRUE(entryLines[i].ends_with(e.note)) << entryLines[i];
        EXPECT_GT(e.expression.size(), 0u) << name;
        EXPECT_GE(e.fromYear, 1948) << name;
        EXPECT_LT(e.fromYear, e.toYear) << name;
        EXPECT_LE(e.toYear, 3000) << name;
    }
}

TEST_F(ShippedFilesTest, EraBoundariesFallOnTheirFirstDays)
{
    const auto eras = ReadCsv("eras-reference.csv");
    auto doc = Open();
    ASSERT_TRUE(doc);
    const CCalendar& c = doc->m_calendar;
    // Every era once, newest first.
    ASSERT_EQ(c.m_eraLast + 1, static_cast<int>(eras.size()));
    for (std::size_t i = 0; i < eras.size(); ++i)
        EXPECT_EQ(c.m_eraNames[c.m_eraLast - i], eras[i][0]);

    DateTriple previousFirst{};
    for (std::size_t i = 0; i < eras.size(); ++i) {
        const std::string& name = eras[i][0];
        // The official first day where there is one (from 明治), else the proclamation.
        const DateTriple first = ParseIsoDate(eras[i][4].empty() ? eras[i][3] : eras[i][4]);
        EXPECT_EQ(c.EraToWesternYear(name.c_str(), 1), first.year) << name;
        if (i > 0 && first.year >= kFirstCalendarYear) {
            const auto onFirst = MoveTo(*doc, first.year, first.month, first.day);
            ASSERT_TRUE(onFirst);
            EXPECT_EQ(onFirst->eraName, name) << name;
            EXPECT_EQ(onFirst->eraYear, 1) << name;
            const DateTriple last = AddDays(first, -1);
            const auto before = MoveTo(*doc, last.year, last.month, last.day);
            ASSERT_TRUE(before);
            EXPECT_EQ(before->eraName, eras[i - 1][0]) << "the day before " << name;
            EXPECT_EQ(before->eraYear, last.year - previousFirst.year + 1) << "the day before " << name;
        }
        previousFirst = first;
    }

    // Era years count Gregorian years; these days lie past the old calendar's new year, where
    // that count and the traditional one agree.
    const struct {
        int y, m, d;
        const char* name;
        int eraYear;
    } days[] = {
        {1600, 10, 21, "慶長", 5},
        {1868, 1, 25, "明治", 1},
        {1945, 8, 15, "昭和", 20},
        {2999, 12, 31, "令和", 981},
    };
    for (const auto& k : days) {
        const auto f = MoveTo(*doc, k.y, k.m, k.d);
        ASSERT_TRUE(f);
        EXPECT_STREQ(f->eraName, k.name) << k.y;
        EXPECT_EQ(f->eraYear, k.eraYear) << k.y;
    }
}

// The old-calendar dates (month * 100 + day) that the days of a year fall on, and the months
// (not leap months) they belong to.
struct OldDates {
    std::set<int> dates;
    std::set<int> months;
};

OldDates OldDatesOfYear(CCalendar& c, int year)
{
    OldDates old;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= DaysInMonth(year, m); ++d) {
            c.ConvertToOldDate(year, m, d);
            if (c.m_oldMonth > 0) {
                old.dates.insert(c.m_oldMonth * 100 + c.m_oldDay);
                old.months.insert(c.m_oldMonth);
            }
        }
    }
    return old;
}

// The example lines of the user file with their comment mark taken away.
std::string UncommentedUserFile()
{
    std::string text;
    for (const std::string& line : Lines(Shipped("Usr.Def"))) {
        const bool example =
            line.size() > 1 && line[0] == ';' && line[1] != ';' && line[1] != '=' && line[1] != ' ' && line[1] != '\t';
        text += (example ? line.substr(1) : line) + "\n";
    }
    return text;
}

// Counts, over the years, how often each rule of a table landed on a day.
struct Landings {
    explicit Landings(int count) : perRule(count, 0) {}
    std::vector<int> perRule;
    int lunarMonthsMissing = 0;
    int failures = 0;
};

// Whether each evaluated rule of an almanac or user table lands on a day of the year: a civil
// rule on a real day, an old-calendar rule on a day whose old date it names. A rule with a
// cut-off may instead be cancelled.
void CheckLandings(const DayEntry* table, int count, int year, const OldDates& old, Landings& landings)
{
    for (int i = 0; i < count; ++i) {
        const DayEntry& e = table[i];
        bool lands = false;
        if (e.lunar == 1) {
            // A year whose computed old calendar skips the month has no such day.
            const bool monthMissing = old.months.count(e.month) == 0;
            lands = old.dates.count(e.month * 100 + e.day) == 1 || monthMissing;
            landings.lunarMonthsMissing += monthMissing;
        } else {
            lands = IsValidDate(year, e.month, e.day);
        }
        landings.perRule[i] += lands;
        if (e.expression.find('|') != std::string::npos)
            lands = lands || e.day == 0;
        if (!lands) {
            ADD_FAILURE() << year << ": " << e.name << " " << e.expression << " gives " << e.month << '/' << e.day;
            ++landings.failures;
        }
    }
}

TEST_F(ShippedFilesTest, EveryRuleLandsOnADayOfEveryYear)
{
    // The user file's examples count as rules of the shipped files.
    auto doc = Open({{"Usr.Def", UncommentedUserFile()}});
    ASSERT_TRUE(doc);
    CCalendar& c = doc->m_calendar;
    ASSERT_GT(c.m_almanacCount, 0);
    ASSERT_GT(c.m_userDayCount, 0);
    Landings almanac(c.m_almanacCount), user(c.m_userDayCount);
    int holidayFailures = 0;
    for (int y = kFirstCalendarYear; y <= kLastCalendarYear && almanac.failures + user.failures + holidayFailures < 20;
         ++y) {
        // The first Sunday of the year, so a rule for the displayed Sunday (0/Sun0) applies.
        const int sunday = 1 + (7 - DayOfWeek(y, 1, 1)) % 7;
        if (!MoveTo(*doc, y, 1, sunday)) {
            ++holidayFailures;
            continue;
        }
        for (int i = 0; i < c.m_holidayCount; ++i) {
            const DayEntry& e = c.m_holidays[i];
            if (InForce(e, y) && !IsValidDate(y, e.month, e.day)) {
                ADD_FAILURE() << y << ": holiday " << e.name << " on " << e.month << '/' << e.day;
                ++holidayFailures;
            }
        }
        const OldDates old = OldDatesOfYear(c, y);
        CheckLandings(c.m_almanacDays, c.m_almanacCount, y, old, almanac);
        CheckLandings(c.m_userDays, c.m_userDayCount, y, old, user);
    }
    // Old months are skipped only in the rare years where no lunation takes that number.
    EXPECT_LT(almanac.lunarMonthsMissing + user.lunarMonthsMissing, 10);
    // The cut-offs do cut: the rules that have one occur in some years and not in others.
    const int years = kLastCalendarYear - kFirstCalendarYear + 1;
    for (const auto& [table, landings] : {std::pair{c.m_almanacDays, &almanac}, std::pair{c.m_userDays, &user}}) {
        for (std::size_t i = 0; i < landings->perRule.size(); ++i) {
            if (table[i].expression.find('|') != std::string::npos) {
                EXPECT_GT(landings->perRule[i], 0) << table[i].name;
                EXPECT_LT(landings->perRule[i], years) << table[i].name;
            }
        }
    }
}

TEST_F(ShippedFilesTest, AlmanacDaysOfAKnownYear)
{
    // 2024, from the published almanac (solar terms and seasonal days) and the calendar.
    const struct {
        const char* name;
        int month, day;
    } days[] = {
        {"節分", 2, 3},    {"立春", 2, 4},      {"春分", 3, 20},        {"八十八夜", 5, 1},  {"入梅", 6, 10},
        {"半夏生", 7, 1},  {"土用の丑", 7, 24}, {"土用の二の丑", 8, 5}, {"二百十日", 8, 31}, {"冬至", 12, 21},
        {"母の日", 5, 12}, {"父の日", 6, 16},   {"一の酉", 11, 5},      {"三の酉", 11, 29},  {"初午", 2, 12},
        {"十五夜", 9, 17}, {"十三夜", 10, 15},  {"旧正月", 2, 10},
    };
    auto doc = Open();
    ASSERT_TRUE(doc);
    for (const auto& k : days) {
        ASSERT_TRUE(MoveTo(*doc, 2024, k.month, k.day));
        EXPECT_TRUE(Lies(*doc, {2024, k.month, k.day}, {2024, k.month, k.day}, KindAlmanacDay, k.name))
            << k.name << " on 2024-" << k.month << '-' << k.day;
    }
}

TEST_F(ShippedFilesTest, NoteBlocksAndEntryLinesLoseNothing)
{
    // Block lines give only their first word and entry lines only two words: a file line with
    // more would lose text without a word.
    for (const char* name : {"暦日.Def", "Usr.Def"}) {
        bool inBlock = false;
        int blockLines = 0;
        for (std::string line : Lines(Shipped(name))) {
            if (!inBlock) {
                line = line.substr(0, line.find(';'));
                if (line.empty())
                    continue;
            }
            if (line[0] == '{' || line[0] == '}') {
                inBlock = line[0] == '{';
                continue;
            }
            std::istringstream words(line);
            std::vector<std::string> tokens;
            for (std::string w; words >> w;)
                tokens.push_back(w);
            if (inBlock) {
                ++blockLines;
                EXPECT_EQ(tokens.size(), 1u) << name << ": " << line;
            } else {
                EXPECT_EQ(tokens.size(), 2u) << name << ": " << line;
            }
        }
        EXPECT_FALSE(inBlock) << name;
        if (std::string(name) == "暦日.Def") {
            EXPECT_GT(blockLines, 0);
        }
    }
    auto doc = Open();
    ASSERT_TRUE(doc);
    const CCalendar& c = doc->m_calendar;
    for (int i = 0; i < c.m_almanacCount; ++i)
        EXPECT_GT(c.m_almanacDays[i].note.size(), 1u) << c.m_almanacDays[i].name;
}

TEST_F(ShippedFilesTest, UserFileShowsNothingUntilItsExamplesAreUncommented)
{
    auto doc = Open();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_calendar.m_userDayCount, 0);
    doc.reset();

    doc = Open({{"Usr.Def", UncommentedUserFile()}});
    ASSERT_TRUE(doc);
    CCalendar& c = doc->m_calendar;
    ASSERT_GE(c.m_userDayCount, 15);
    auto entry = [&](const char* name) -> const DayEntry* {
        for (int i = 0; i < c.m_userDayCount; ++i) {
            if (c.m_userDays[i].name == name)
                return &c.m_userDays[i];
        }
        ADD_FAILURE() << "no example " << name;
        return nullptr;
    };
    // Every field is read, the notes too.
    for (int i = 0; i < c.m_userDayCount; ++i) {
        EXPECT_GT(c.m_userDays[i].expression.size(), 0u) << i;
        EXPECT_GE(c.m_userDays[i].fromYear, 0) << i;
    }
    const DayEntry* birthday = entry("誕生日");
    ASSERT_TRUE(birthday);
    EXPECT_EQ(birthday->fromYear, 2000);
    EXPECT_EQ(birthday->noticeWeeks, 2);
    EXPECT_EQ(birthday->note, "花を贈る");
    const DayEntry* anniversary = entry("結婚記念日");
    ASSERT_TRUE(anniversary);
    EXPECT_EQ(anniversary->note, "食事の予約\n家族写真");

    // The examples mean what their comments say, with 2024-06-15 (a Saturday) displayed.
    ASSERT_TRUE(MoveTo(*doc, 2024, 6, 15));
    const struct {
        const char* name;
        int month, day;
    } meant[] = {
        {"誕生日", 5, 10},
        {"給料日", 6, 25},
        {"町内清掃", 4, 14},
        {"月末会議", 6, 28},
        {"祖母の誕生日", 4, 11},
        {"ゆず湯", 12, 21},
        {"豆まき", 2, 3},
        {"新年度", 4, 1},
        {"仕事納め", 12, 27},
        {"山開き", 6, 2},
        {"ブラックフライデー", 11, 29},
        {"彼岸の新月", 3, 10},
        {"初甲の日", 1, 1},
        {"巳の日", 6, 10},
        {"月見の会", 6, 22},
        {"穀雨の満月", 4, 24},
    };
    for (const auto& k : meant) {
        const DayEntry* e = entry(k.name);
        ASSERT_TRUE(e) << k.name;
        EXPECT_TRUE(Lies(*doc, {2024, 6, 15}, {2024, k.month, k.day}, KindUserDay, k.name))
            << k.name << " " << e->expression;
    }
    // No fifth Sunday in May 2024: cancelled.
    ASSERT_TRUE(entry("五月の第五日曜"));
    EXPECT_EQ(entry("五月の第五日曜")->day, 0);
    EXPECT_TRUE(Lies(*doc, {2026, 6, 15}, {2026, 5, 31}, KindUserDay, "五月の第五日曜"));
    // A weekly day follows the displayed Sunday.
    ASSERT_TRUE(entry("日曜礼拝"));
    EXPECT_TRUE(Lies(*doc, {2024, 6, 16}, {2024, 6, 16}, KindUserDay, "日曜礼拝"));
}

TEST_F(ShippedFilesTest, ScheduleFileIsTheEmptyWrittenForm)
{
    auto doc = Open();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Schedules().All().size(), 0u);
    doc.reset();  // writes the schedule file
    EXPECT_EQ(folder.Read("Schedule.Def"), Shipped("Schedule.Def"));
}

TEST_F(ShippedFilesTest, FilesAreCp932TextWithinTheLineLimit)
{
    for (const char* name : kShippedFiles) {
        const std::string bytes = Shipped(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(cp932::ToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos) << name << " is not CP932";
        EXPECT_EQ(bytes.back(), '\n') << name;
        for (const std::string& line : Lines(bytes))
            EXPECT_LT(line.size(), static_cast<std::size_t>(kLineSize)) << name << ": " << line;
    }
}

}  // namespace
