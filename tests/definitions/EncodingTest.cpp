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

// The cases put these bytes in front of a file to ask for Utf8WithBom; anywhere later in a file
// they are an ordinary character.
const std::string kBom = "\xEF\xBB\xBF";

// What one pass over a file gave. `lines` and `altered` run in parallel, one element for each
// successful ReadLine, so altered[i] speaks of lines[i].
struct ReadResult {
    FileEncoding encoding;
    std::vector<std::string> lines;  // UTF-8
    std::vector<bool> altered;
    int cutLines;
};

// Writes the bytes to Usr.Def and reads them back to the end through DefinitionFile. Each call
// replaces the file of the call before, so a test can loop over its cases with one folder.
ReadResult ReadAll(const TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.WriteBytes("Usr.Def", bytes);
    DefinitionFile file;
    EXPECT_TRUE(file.Open(path.c_str()));
    // The encoding is asked for before any line is read, so Open must already have settled it for
    // the whole file; a CP932 line further down still changes how the first line reads.
    ReadResult result{file.Encoding(), {}, {}, 0};
    char line[kLineTextSize];
    while (file.ReadLine(line)) {
        result.lines.emplace_back(line);
        result.altered.push_back(file.LineAltered());
    }
    // Taken after the loop, so that the count covers every line of the file.
    result.cutLines = file.CutLines();
    return result;
}

// `times` counts copies of the text, not bytes: Repeat("あ", 170) is 510 bytes of UTF-8 but 340
// once turned into CP932.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The scan has to carry a half-read sequence from one Feed to the next, and no call marks the end
// of the input: a sequence still open when Valid is asked makes it false. HasMultiByte is separate
// from validity and is true for the broken sequences as well. The bytes C3 BD are ﾃｽ in CP932 yet
// form a valid UTF-8 character, so the scan alone cannot tell the two apart.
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
        // Runs up to and including the size, so the first and the last split hand one of the two
        // Feed calls an empty piece.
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

// Holds what the encoding tests share. The derived schedule fixture uses `folder` in its own
// member initialisers, which works because base members are built first.
class DefinitionEncodingTest : public testing::Test {
protected:
    FakeHost host;
    TempFolder folder;
};

// A mark decides for UTF-8 even before plain ASCII. Without one, the file is UTF-8 only if all of
// it is valid and it has a multi-byte character; otherwise it is CP932. One bad sequence decides
// for the whole file: "é" is C3 A9 and comes out as "ﾃｩ" once a CP932 line follows. In the file
// cut short, E6 AF 8D E3 81 pairs up as 豈 and 阪, and the lone lead byte 81 becomes U+FFFD. CR LF,
// CR and LF each end a line, and empty lines are kept.
TEST_F(DefinitionEncodingTest, TheEncodingIsDecidedAndTheLinesAreUtf8)
{
    const std::string birthday = "母の誕生日 1950 / 5/10 2";
    const struct {
        const char* what;
        std::string bytes;
        FileEncoding encoding;
        std::vector<std::string> lines;
    } cases[] = {
        {"UTF-8 with a byte-order mark",
         kBom + birthday + "\n{\nメモ\n}\n",
         FileEncoding::Utf8WithBom,
         {birthday, "{", "メモ", "}"}},
        {"UTF-8 without one", birthday + "\r\nメモ\r二行目", FileEncoding::Utf8, {birthday, "メモ", "二行目"}},
        {"UTF-8 beyond CP932", "𠮷野家🎂 葛󠄀飾\n", FileEncoding::Utf8, {"𠮷野家🎂 葛󠄀飾"}},
        {"a mark before ASCII only", kBom + "a\n\nb\n", FileEncoding::Utf8WithBom, {"a", "", "b"}},
        {"the mark alone", kBom, FileEncoding::Utf8WithBom, {}},
        {"ASCII only, read as CP932", "a 2000 / 5/10\r\n\nb", FileEncoding::Cp932, {"a 2000 / 5/10", "", "b"}},
        {"CP932, not UTF-8", Sjis(birthday) + "\n", FileEncoding::Cp932, {birthday}},
        {"CP932 half-width kana", Sjis("ｶﾚｰ 1/1") + "\n", FileEncoding::Cp932, {"ｶﾚｰ 1/1"}},
        {"CP932 after a first UTF-8 line", "é\n" + Sjis("元日") + "\n", FileEncoding::Cp932, {"ﾃｩ", "元日"}},
        {"UTF-8 cut inside its last character", "母\xE3\x81", FileEncoding::Cp932, {"豈阪\xEF\xBF\xBD"}},
        {"a mark in the middle is a character", "a" + kBom, FileEncoding::Utf8, {"a" + kBom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadAll(folder, c.bytes);
        EXPECT_EQ(read.encoding, c.encoding);
        EXPECT_EQ(read.lines, c.lines);
        // A last line without a line end is complete, so it does not count as cut.
        EXPECT_EQ(read.cutLines, 0);
    }
}

TEST_F(DefinitionEncodingTest, TheDecisionSpansTheScanChunks)
{
    // One byte short of a chunk, so the first byte of whatever follows is the chunk's last.
    // Dropping two more leaves room for exactly the three bytes of "あ", and adding one "a" fills
    // the chunk so that the rest starts in the second.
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
        ASSERT_FALSE(read.lines.empty());
        // Each case has exactly one line beyond 511 bytes, the padded one. This rests on a chunk
        // being longer than a line may be; a much smaller kScanChunk would break the count and not
        // the decision.
        EXPECT_EQ(read.cutLines, 1);
    }
}

// The limit counts bytes as they stand in the file, without the mark: 170 kanji are 510 bytes and
// fit, while the 171st would end at 513. After 509 letters a four-byte emoji would also end at
// 513, so it is left out whole. In CP932, 511 half-width kana fill the limit but become 1533 bytes
// of UTF-8, which is why the line buffer has to be far larger than the limit.
TEST_F(DefinitionEncodingTest, LongLinesAreCutAt511BytesOfTheirFile)
{
    // A line is given up to what a line holds in its own encoding; its rest is skipped, never a
    // line of its own. A UTF-8 line is cut between characters.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        // Counts lines, not skipped pieces: the 6000-byte line adds one, however many chunks its
        // rest covers.
        int cutLines;
    } cases[] = {
        {"170 kanji of UTF-8 fit", kBom + Repeat("あ", 170) + "\nb", {Repeat("あ", 170), "b"}, 0},
        {"the 171st goes on", kBom + Repeat("あ", 171), {Repeat("あ", 170)}, 1},
        {"an emoji is not split", kBom + Repeat("a", 509) + "🎂", {Repeat("a", 509)}, 1},
        {"255 kanji of CP932 fit", Sjis(Repeat("あ", 255) + "\nb"), {Repeat("あ", 255), "b"}, 0},
        {"511 half-width kana of CP932", Sjis(Repeat("ｱ", 600)), {Repeat("ｱ", 511)}, 1},
        {"ASCII alike", Repeat("x", 600), {Repeat("x", 511)}, 1},
        {"a line over many chunks",
         kBom + Repeat("あ", 2000) + "\n" + Repeat("い", 300),
         {Repeat("あ", 170), Repeat("い", 170)},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadAll(folder, c.bytes);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.cutLines, c.cutLines);
    }
}

TEST_F(DefinitionEncodingTest, AByteThatIsNoCharacterMarksItsLine)
{
    // The mark holds the file to UTF-8; without it these bytes would make it CP932. Each of the
    // two bytes of the CP932 "元" is invalid by itself, so the last line gives two replacement
    // characters.
    const ReadResult read = ReadAll(folder, kBom + "a\xFF\n会議\n" + Sjis("元") + "\n");
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0], "a\xEF\xBF\xBD");
    EXPECT_EQ(read.lines[2], "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The flag belongs to the line just read: the good line between two altered ones reports
    // false.
    EXPECT_EQ(read.altered, (std::vector<bool>{true, false, true}));
}

// The schedule file and its archive keep their encodings.
class ScheduleEncodingTest : public DefinitionEncodingTest {
protected:
    // Fixes today at 2009-06-15, so the July entries below stay in the schedule and those of June
    // 1 are past when the table is saved.
    ScheduleEncodingTest()
    {
        cal->m_todayYear = 2009;
        cal->m_todayMonth = 6;
        cal->m_todayDay = 15;
    }

    std::string path = folder.Path("Schedule.Def");
    std::unique_ptr<CCalendar> cal = std::make_unique<CCalendar>();
    // The tests read into this one table case after case, so Read must replace both the entries
    // and the remembered encoding.
    ScheduleTable table;  // the store's table, read and written as the store does
};

// The comment lines expected at the top of a newly made file. `start` takes the byte-order mark,
// which has to come before them.
std::string Header(const std::string& start = "")
{
    const std::string line = ";============================================================================\n";
    return start + line + ";\tTavrine Ver 1.76\t週間スケジュールファイル\n" + line;
}

TEST_F(ScheduleEncodingTest, TheFileIsWrittenBackInItsEncoding)
{
    // As read, the file goes back as it was; an entry that changed is written anew in the
    // file's encoding.
    const std::string entry = "会議 2009/07/01 2\n{\n資料\n}\n";
    // A rewritten entry pads its title to 20 columns, a kanji taking two: 4 for 会議 and 16 spaces.
    // The width is not the UTF-8 length, which would be 6. A tab then replaces the space before
    // the notice.
    const std::string changed = "会議" + std::string(16, ' ') + "2009/07/01\t3\n{\n資料\n}\n";
    const struct {
        const char* what;
        std::string file;
        FileEncoding encoding;
        std::string written;
    } cases[] = {
        {"UTF-8 with its mark", kBom + entry, FileEncoding::Utf8WithBom, kBom + changed},
        {"UTF-8 without", entry, FileEncoding::Utf8, changed},
        {"CP932", Sjis(entry), FileEncoding::Cp932, Sjis(changed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("Schedule.Def", c.file);
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        EXPECT_EQ(read.encoding, c.encoding);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].name, "会議");
        EXPECT_FALSE(read.loss.Any());
        table.Read(path.c_str(), cal->Today());
        // Nothing changed since the read, so even the single spaces must survive and no header may
        // be added.
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("Schedule.Def"), c.file);
        // Set straight in the table, with no call to report it: Save itself has to find that the
        // entry differs from what was read.
        table.m_entries[0].noticeWeeks = 3;
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("Schedule.Def"), c.written);
    }

    // A store that never read a file writes CP932.
    ScheduleTable fresh;
    ASSERT_TRUE(fresh.Save(folder.Path("New.Def").c_str(), {2009, -1, -1}));
    EXPECT_EQ(folder.Read("New.Def"), Sjis(Header()));
}

// Save moves past entries to the archive. An absent or empty archive gets the header and the
// schedule's encoding, and an absent one also its mark. One with text is only appended to: its own
// encoding wins and the entry is converted, while plain ASCII leaves the choice to the schedule,
// and no mark is added to it.
TEST_F(ScheduleEncodingTest, TheArchiveFollowsUnlessItHasAnEncodingOfItsOwn)
{
    const std::string past = "古い予定 2009/06/01 1\n{\n本文\n}\n";
    // An archived entry is laid out anew even if it never changed: 8 columns of title and 12
    // spaces.
    const std::string archived = "古い予定" + std::string(12, ' ') + "2009/06/01\t1\n{\n本文\n}\n";
    const struct {
        const char* what;
        std::string schedule;
        // Tells an absent archive from an empty one, since archiveBefore is empty for both.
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
        // Without this, the archive left by the case before would still be there for the cases
        // that need none.
        std::filesystem::remove(folder.Path("ScheduleArchive.Def"));
        if (c.archiveThere)
            folder.WriteBytes("ScheduleArchive.Def", c.archiveBefore);
        folder.WriteBytes("Schedule.Def", c.schedule);
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("ScheduleArchive.Def"), c.archiveAfter);
    }
}

// A UTF-8 file keeps every character it was written with, look-alikes that CP932 folds together
// too, and a "¥" that begins a body line is text, not the escape.
TEST_F(ScheduleEncodingTest, AUtf8FileKeepsEveryCharacter)
{
    // The entries already have the layout Save uses. In the second body, `\}` stands for a line
    // holding just "}", which unescaped would close the block; it reads back without the
    // backslash.
    const std::string entries = "誕生日🎂" + std::string(12, ' ') + "2009/07/01\t1\n{\n𠮷野家で 葛󠄀飾\n}\n" +
                                "会議〜" + std::string(14, ' ') +
                                "2009/07/02\t2\n{\n¥100〜200 ～\n‖ − ¢ £ ¬ — ‾ é ü ñ 한국어 中文\n\\}\n}\n" + "¥}" +
                                std::string(18, ' ') + "2009/07/03\t1\n{\n¥}\n}\n";
    for (const std::string& mark : {std::string(), kBom}) {
        SCOPED_TRACE(mark.empty() ? "without a mark" : "with one");
        folder.WriteBytes("Schedule.Def", Header(mark) + entries);
        const ReadSchedule read = ReadScheduleFile(*cal, path);
        ASSERT_EQ(read.entries.size(), 3u);
        EXPECT_EQ(read.entries[0].name, "誕生日🎂");
        EXPECT_EQ(read.entries[0].note, "𠮷野家で 葛󠄀飾");
        EXPECT_EQ(read.entries[1].name, "会議〜");
        EXPECT_EQ(read.entries[1].note, "¥100〜200 ～\n‖ − ¢ £ ¬ — ‾ é ü ñ 한국어 中文\n}");
        EXPECT_EQ(read.entries[2].note, "¥}");
        EXPECT_FALSE(read.loss.Any());
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(folder.Read("Schedule.Def"), Header(mark) + entries);
    }
}

// A CP932 file keeps its bytes: ones that are not CP932, and the second codes of characters
// CP932 has twice (NEC and IBM ones), which no conversion gives back.
TEST_F(ScheduleEncodingTest, ACp932FileKeepsBytesNoConversionGivesBack)
{
    // The padding space after 0x88 cannot complete a character, so that byte alone becomes U+FFFD
    // and the space still separates title and date. The title is 7 bytes, hence the 13 spaces.
    const std::string title = "\x89\xEF\x8B\x63\xFA\x40\x88";  // 会議, ⅰ by its IBM code, a lone lead byte
    const std::string body = "\xEE\xEF\xFF\n\x81\x60";         // ⅰ by its NEC code, a byte not CP932, ～
    const std::string file = Sjis(Header()) + title + std::string(13, ' ') + "2009/07/01\t1\n{\n" + body + "\n}\n";
    folder.WriteBytes("Schedule.Def", file);
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, "会議ⅰ\xEF\xBF\xBD");
    EXPECT_EQ(read.entries[0].note, "ⅰ\xEF\xBF\xBD\n～");
    // Replacement characters in the texts are no loss here, because the table keeps the original
    // bytes and writes those.
    EXPECT_FALSE(read.loss.Any());
    table.Read(path.c_str(), cal->Today());
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_EQ(folder.Read("Schedule.Def"), file);

    // A changed notice writes the texts' bytes as they were read.
    table.m_entries[0].noticeWeeks = 3;
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_EQ(folder.Read("Schedule.Def"),
              Sjis(Header()) + title + std::string(13, ' ') + "2009/07/01\t3\n{\n" + body + "\n}\n");
}

TEST_F(ScheduleEncodingTest, EntriesOfBytesThatAreNotUtf8AreNamedAsFarAsTheyFitWhole)
{
    std::string file = kBom;
    // The number makes each title distinct, so the message can be searched for the first and last
    // entry. 0xFF is never valid in UTF-8, so every entry counts as altered.
    for (int i = 0; i < 40; ++i)
        file += "予定" + std::string(20, 'x') + std::to_string(i) + "\xFF 2009/07/01 1\n";
    folder.WriteBytes("Schedule.Def", file);
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    EXPECT_EQ(read.loss.altered, 40);
    const std::string message = ReadLossMessage(read.loss, ReadLossKept::Untouched, "");
    EXPECT_NE(message.find("UTF-8として読めないバイトを含む予定40件「2009/07/01 予定" + std::string(20, 'x') +
                           "0\xEF\xBF\xBD」"),
              std::string::npos);
    // The list closes after a whole name and then says there are more; the count of 40 still
    // covers the entries it leaves out, such as the last.
    EXPECT_NE(message.find("」など）。"), std::string::npos);
    EXPECT_EQ(message.find("x39"), std::string::npos);
}

}  // namespace
