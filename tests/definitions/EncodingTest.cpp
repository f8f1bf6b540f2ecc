// Definition files in UTF-8 as well as CP932: how the encoding is decided, the lines a UTF-8
// file gives, and the schedule file written back as it was read.
#include "definitions/CalendarStore.h"
#include "definitions/DefinitionFile.h"
#include "definitions/ScheduleNotices.h"
#include "definitions/ScheduleTable.h"

#include "io/Cp932.h"
#include "support/Appointments.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cp932::FileEncoding;

const std::string kBom = "\xEF\xBB\xBF";

struct ReadResult {
    FileEncoding encoding;
    std::vector<std::string> lines;  // CP932
    std::vector<bool> altered;
    int cutLines;
};

ReadResult ReadAll(const TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.WriteBytes("Usr.Def", bytes);
    DefinitionFile file;
    EXPECT_TRUE(file.Open(path.c_str()));
    ReadResult result{file.Encoding(), {}, {}, 0};
    char line[kLineSize];
    while (file.ReadLine(line)) {
        result.lines.emplace_back(line);
        result.altered.push_back(file.LineAltered());
    }
    result.cutLines = file.CutLines();
    return result;
}

std::vector<std::string> SjisLines(const std::vector<std::string>& utf8)
{
    std::vector<std::string> lines;
    for (const std::string& line : utf8)
        lines.push_back(Sjis(line));
    return lines;
}

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(Utf8Scan, DecidesOverChunksSplitAnywhere)
{
    const struct {
        const char* what;
        std::string bytes;
        bool valid, multiByte;
    } cases[] = {
        {"ASCII", "abc 1950 / 5/10\n", true, false},
        {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", true, true},
        {"CP932 kanji", Sjis("元日"), false, true},
        {"CP932 half-width katakana that look like UTF-8", "\xC3\xBD", true, true},
        {"a sequence cut at the end", "a\xE3\x81", false, true},
        {"a stray continuation byte", "a\x80", false, true},
        {"an overlong slash", "\xC0\xAF", false, true},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, true},
        {"a surrogate", "\xED\xA0\x80", false, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, true},
    };
    for (const auto& c : cases) {
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            SCOPED_TRACE(std::string(c.what) + ", split at " + std::to_string(split));
            cp932::Utf8Scan scan;
            scan.Feed(std::string_view(c.bytes).substr(0, split));
            scan.Feed(std::string_view(c.bytes).substr(split));
            EXPECT_EQ(scan.Valid(), c.valid);
            EXPECT_EQ(scan.HasMultiByte(), c.multiByte);
        }
    }
}

TEST(Cp932, Utf8IsReadLossily)
{
    const struct {
        const char* what;
        std::string utf8;
        std::string cp932;  // as UTF-8 text
        bool exact;
    } cases[] = {
        {"ASCII", "abc\\~", "abc\\~", true},
        {"kanji and kana", "母の誕生日ｶﾅ", "母の誕生日ｶﾅ", true},
        {"a character outside CP932", "吉\xF0\xA0\xAE\xB7野家", "吉〓野家", false},
        {"an emoji at the end", "会議\xF0\x9F\x98\x80", "会議〓", false},
        {"a look-alike", "〜", "～", false},
        {"〓 itself", "〓", "〓", true},
        {"each byte that is not UTF-8",
         "a\xFF\xFE"
         "b",
         "a〓〓b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "x";
        EXPECT_EQ(cp932::AppendFromUtf8(c.utf8, out), c.exact);
        EXPECT_EQ(out, "x" + Sjis(c.cp932));
    }
    // Look-alikes a file holds only as written read back as they were.
    std::string out;
    EXPECT_TRUE(cp932::AppendFromUtf8("〜¥", out, 1u << 0 | 1u << 6));
    EXPECT_EQ(out, Sjis("～\\"));
    EXPECT_EQ(cp932::ToUtf8(out, 1u << 0 | 1u << 6), "〜¥");
}

class DefinitionEncodingTest : public testing::Test {
protected:
    FakeHost host;
    TempFolder folder;
};

TEST_F(DefinitionEncodingTest, TheEncodingIsDecidedAndTheLinesAreCp932)
{
    const std::string birthday = "母の誕生日 1950 / 5/10 2";
    const struct {
        const char* what;
        std::string bytes;
        FileEncoding encoding;
        std::vector<std::string> lines;  // CP932
    } cases[] = {
        {"UTF-8 with a byte-order mark", kBom + birthday + "\n{\nメモ\n}\n", FileEncoding::Utf8WithBom,
         SjisLines({birthday, "{", "メモ", "}"})},
        {"UTF-8 without one", birthday + "\r\nメモ\r二行目", FileEncoding::Utf8,
         SjisLines({birthday, "メモ", "二行目"})},
        {"a mark before ASCII only", kBom + "a\n\nb\n", FileEncoding::Utf8WithBom, {"a", "", "b"}},
        {"the mark alone", kBom, FileEncoding::Utf8WithBom, {}},
        {"ASCII only, read as CP932", "a 2000 / 5/10\r\n\nb", FileEncoding::Cp932, {"a 2000 / 5/10", "", "b"}},
        {"CP932, not UTF-8", Sjis(birthday) + "\n", FileEncoding::Cp932, {Sjis(birthday)}},
        {"CP932 after a first UTF-8 line", "é\n" + Sjis("元日") + "\n", FileEncoding::Cp932, {"é", Sjis("元日")}},
        {"UTF-8 cut inside its last character", "母\xE3\x81", FileEncoding::Cp932, {"母\xE3\x81"}},
        {"a mark in the middle is no mark", "a" + kBom, FileEncoding::Utf8, {"a" + Sjis("〓")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadAll(folder, c.bytes);
        EXPECT_EQ(read.encoding, c.encoding);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.cutLines, 0);
    }
}

TEST_F(DefinitionEncodingTest, TheDecisionSpansTheScanChunks)
{
    const std::string pad(DefinitionFile::kScanChunk - 1, 'a');
    const struct {
        const char* what;
        std::string bytes;
        FileEncoding encoding;
    } cases[] = {
        {"a character across the chunk edge", pad + "あ", FileEncoding::Utf8},
        {"one that ends at the edge", pad.substr(2) + "あ", FileEncoding::Utf8},
        {"CP932 across the edge", pad + Sjis("元"), FileEncoding::Cp932},
        {"UTF-8, then CP932 in the second chunk", "あ" + pad + Sjis("元"), FileEncoding::Cp932},
        {"ASCII, then UTF-8 in the second chunk", pad + "a\nあ", FileEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadAll(folder, c.bytes);
        EXPECT_EQ(read.encoding, c.encoding);
        // The first line is cut as a CP932 line of the same bytes would be.
        ASSERT_FALSE(read.lines.empty());
        EXPECT_EQ(read.lines[0].size(), kLineSize - 1u);
    }
}

TEST_F(DefinitionEncodingTest, LongUtf8LinesAreCutBetweenCharacters)
{
    // A line is given up to what a line holds; its rest is skipped, never a line of its own.
    const struct {
        const char* what;
        std::string utf8;
        std::vector<std::size_t> pieces;  // CP932 bytes
        int cutLines;
    } cases[] = {
        {"255 kanji fit", Repeat("あ", 255) + "\nb", {510, 1}, 0},
        {"a byte and 255 kanji fill a line", "a" + Repeat("あ", 255), {511}, 0},
        {"the 256th kanji goes on", Repeat("あ", 256), {510}, 1},
        {"after a byte, the 256th goes on", "a" + Repeat("あ", 256) + "\nb", {511, 1}, 1},
        {"ASCII as in CP932", Repeat("x", 600), {511}, 1},
        {"a line over many chunks", Repeat("あ", 2000) + "\n" + Repeat("い", 300), {510, 510}, 2},
        {"half-width kana, a byte each", Repeat("ｱ", 600), {511}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadAll(folder, kBom + c.utf8);
        std::vector<std::size_t> pieces;
        std::istringstream lines(Sjis(c.utf8));
        for (const std::string& line : read.lines) {
            pieces.push_back(line.size());
            // Every piece is whole CP932 characters, the start of its line.
            EXPECT_EQ(cp932::FitLength(line, line.size()), line.size());
            std::string whole;
            std::getline(lines, whole);
            EXPECT_TRUE(whole.starts_with(line));
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(read.cutLines, c.cutLines);
    }
}

TEST_F(DefinitionEncodingTest, ACharacterOutsideCp932IsReadAsGetaAndMarksItsLine)
{
    const ReadResult read =
        ReadAll(folder, "\xF0\xA0\xAE\xB7野家の日 2000 / 5/10 0\n会議\n〜" + Repeat("a", 600) + "\n");
    EXPECT_EQ(read.encoding, FileEncoding::Utf8);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0], Sjis("〓野家の日 2000 / 5/10 0"));
    EXPECT_EQ(read.lines[2], Sjis("～") + std::string(509, 'a'));
    EXPECT_EQ(read.altered, (std::vector<bool>{true, false, false}));  // "〜" alone goes back as it was
}

// The schedule file and its archive keep their encodings.
class ScheduleEncodingTest : public DefinitionEncodingTest {
protected:
    ScheduleEncodingTest()
    {
        cal->m_todayYear = 2009;
        cal->m_todayMonth = 6;
        cal->m_todayDay = 15;
    }

    std::string path = folder.Path("Schedule.Def");
    std::unique_ptr<CCalendar> cal = std::make_unique<CCalendar>();
    ScheduleTable table;  // the store's table, read and written as the store does
};

std::string Header(const std::string& start = "")
{
    const std::string line = ";============================================================================\n";
    return start + line + ";\tTavrine Ver 1.76\t週間スケジュールファイル\n" + line;
}

TEST_F(ScheduleEncodingTest, TheFileIsWrittenBackInItsEncoding)
{
    const std::string entries = "会議" + std::string(16, ' ') + "2009/07/01\t2\n{\n資料\n}\n";
    const struct {
        const char* what;
        std::string file;
        FileEncoding encoding;
        std::string written;
    } cases[] = {
        {"UTF-8 with its mark", kBom + "会議 2009/07/01 2\n{\n資料\n}\n", FileEncoding::Utf8WithBom,
         Header(kBom) + entries},
        {"UTF-8 without", "会議 2009/07/01 2\n{\n資料\n}\n", FileEncoding::Utf8, Header() + entries},
        {"CP932", Sjis("会議 2009/07/01 2\n{\n資料\n}\n"), FileEncoding::Cp932, Sjis(Header() + entries)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("Schedule.Def", c.file);
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        EXPECT_EQ(read.encoding, c.encoding);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].name, Sjis("会議"));
        EXPECT_FALSE(read.loss.Any());
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("Schedule.Def"), c.written);
    }

    // A store that never read a file writes CP932.
    ScheduleTable fresh;
    ASSERT_TRUE(fresh.Save(folder.Path("New.Def").c_str(), {2009, -1, -1}));
    EXPECT_EQ(folder.Read("New.Def"), Sjis(Header()));
}

TEST_F(ScheduleEncodingTest, TheArchiveFollowsUnlessItHasAnEncodingOfItsOwn)
{
    const std::string past = "古い予定 2009/06/01 1\n{\n本文\n}\n";
    const std::string archived = "古い予定" + std::string(12, ' ') + "2009/06/01\t1\n{\n本文\n}\n";
    const struct {
        const char* what;
        std::string schedule;
        bool archiveThere;
        std::string archiveBefore;
        std::string archiveAfter;
    } cases[] = {
        {"a new archive takes the mark", kBom + past, false, "", Header(kBom) + archived},
        {"a new archive, UTF-8", past, false, "", Header() + archived},
        {"an empty archive", past, true, "", Header() + archived},
        {"an ASCII archive", kBom + past, true, "; old\n", "; old\n" + archived},
        {"a CP932 archive stays CP932", past, true, Sjis("; 古い\n"), Sjis("; 古い\n" + archived)},
        {"a UTF-8 archive stays UTF-8", Sjis(past), true, "; 古い\n", "; 古い\n" + archived},
        {"so does an ASCII one with the mark", Sjis(past), true, kBom + "; old\n", kBom + "; old\n" + archived},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.Path("ScheduleArchive.Def"));
        if (c.archiveThere)
            folder.WriteBytes("ScheduleArchive.Def", c.archiveBefore);
        folder.WriteBytes("Schedule.Def", c.schedule);
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("ScheduleArchive.Def"), c.archiveAfter);
    }
}

TEST_F(ScheduleEncodingTest, CharactersCp932CannotHoldAreALossNamedByEntry)
{
    const std::string file =
        "; 𠮷 in a comment line is no entry's\n"
        "誕生日 2009/07/01 1\n{\n𠮷野家で\n}\n"
        "会議 2009/07/02 1\n{\n資料～\n}\n"
        "旅行〜 2009/07/03 1\n{\n😀\n😀\n}\n";
    folder.WriteBytes("Schedule.Def", file);
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].note, Sjis("〓野家で"));
    EXPECT_EQ(read.entries[2].name, Sjis("旅行～"));
    EXPECT_EQ(read.loss.altered, 2);
    table.Read(path.c_str(), cal->Today());
    EXPECT_TRUE(table.m_backupDue);
    EXPECT_EQ(cp932::ToUtf8(ReadLossMessage(read.loss, ReadLossKept::Backup, "Schedule.Def.bak")),
              "スケジュール定義ファイルの一部を読み込めませんでした（Shift_JIS（CP932）で表せない文字を含む予定2件"
              "「2009/07/01 誕生日」「2009/07/03 旅行～」）。元のファイルはSchedule.Def.bakに残しました。");

    // The backup is the file as it was; what is written has "〓" and reads back without a loss.
    std::string kept;
    ASSERT_TRUE(table.BackUp(path.c_str(), kept));
    EXPECT_EQ(folder.Read("Schedule.Def.bak"), file);
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_NE(folder.Read("Schedule.Def").find("〓野家で"), std::string::npos);
    EXPECT_FALSE(ReadScheduleFile(*cal, path).loss.Any());
}

// A UTF-8 file keeps the characters it was written with: the look-alikes CP932 folds together
// go back as written, and a "¥" that begins a body line is text, not the escape.
TEST_F(ScheduleEncodingTest, LookAlikesGoBackAsWritten)
{
    const std::string entries = "会議〜" + std::string(14, ' ') +
                                "2009/07/01\t2\n{\n¥100〜200\n‖ − ¢ £ ¬ — ‾\n\\}\n}\n" + "¥}" + std::string(18, ' ') +
                                "2009/07/02\t1\n{\n¥}\n}\n";
    for (const std::string& mark : {std::string(), kBom}) {
        SCOPED_TRACE(mark.empty() ? "without a mark" : "with one");
        folder.WriteBytes("Schedule.Def", Header(mark) + entries);
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[0].name, Sjis("会議～"));
        EXPECT_EQ(read.entries[0].note, Sjis("\\100～200\n∥ － ￠ ￡ ￢ ― ~\n}"));
        EXPECT_EQ(read.entries[1].note, Sjis("\\}"));
        EXPECT_FALSE(read.loss.Any());
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("Schedule.Def"), Header(mark) + entries);
    }

    // What is typed goes in as the file writes it; a file that uses both of a pair keeps the loss.
    folder.WriteBytes("Schedule.Def", "会議 2009/07/01 2\n{\n〜\n}\n");
    table.Read(path.c_str(), cal->Today());
    cp932::CopyInto(table.m_entries[0].body, Sjis("午前～午後"));
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_NE(folder.Read("Schedule.Def").find("{\n午前〜午後\n}"), std::string::npos);
    folder.WriteBytes("Schedule.Def", "会議 2009/07/01 2\n{\n〜～\n}\n");
    EXPECT_EQ(ReadScheduleFile(*cal, path).loss.altered, 1);
}

TEST_F(ScheduleEncodingTest, NamesAreKeptAsFarAsTheyFitWhole)
{
    std::string file;
    for (int i = 0; i < 40; ++i)
        file += "予定" + std::string(20, 'x') + std::to_string(i) + "\xF0\x9F\x98\x80 2009/07/01 1\n";
    folder.WriteBytes("Schedule.Def", file);
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    EXPECT_EQ(read.loss.altered, 40);
    const std::string message = cp932::ToUtf8(ReadLossMessage(read.loss, ReadLossKept::Untouched, ""));
    EXPECT_NE(message.find("予定40件「2009/07/01 予定" + std::string(20, 'x') + "0〓」"), std::string::npos);
    EXPECT_NE(message.find("〓」など）。"), std::string::npos);
    EXPECT_EQ(message.find("x39〓"), std::string::npos);
}

}  // namespace
