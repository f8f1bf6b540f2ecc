#include "definitions/ScheduleEntry.h"
#include "io/Cp932.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Every schedule file the tree holds: the shipped one, the fixtures and both fuzz corpora.
std::vector<std::filesystem::path> ScheduleFiles()
{
    const std::filesystem::path root(TAVRINE_SOURCE_DIR);
    std::vector<std::filesystem::path> files{root / "data/Schedule.Def"};
    for (const char* folder : {"tests", "fuzz/corpus/schedule_file", "fuzz/corpus/schedule_roundtrip"}) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string name = item.path().filename().string();
            if (item.is_regular_file() &&
                (std::string(folder) != "tests" || name.find("Schedule") != std::string::npos) &&
                item.path().extension() != ".cpp")
                files.push_back(item.path());
        }
    }
    return files;
}

// Each line of a file as the reader meets it: without its line end, at most 511 bytes.
std::vector<std::string> LinesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, std::min<std::size_t>(end - start, 511)));
        start = end + 1;
    }
    return lines;
}

std::string Fields(const CSchedule& e)
{
    return std::string(e.title) + "|" + std::to_string(e.year) + "/" + std::to_string(e.month) + "/" +
           std::to_string(e.day) + "|" + std::to_string(e.noticeWeeks);
}

bool HasBlank(std::string_view title)
{
    return title.find_first_of(" \t") != std::string_view::npos || title.find("\x81\x40") != std::string_view::npos;
}

// Every line of the tree that reads today reads the same; the lines read now that were not are
// those whose title holds a blank, read from the end.
TEST(ScheduleLine, EveryLineOfTheTreeReadsAsBefore)
{
    int read = 0, newlyRead = 0;
    for (const auto& path : ScheduleFiles()) {
        for (const std::string& line : LinesOf(path)) {
            if (line.find('\0') != std::string::npos)
                continue;  // the reader's line ends there
            CSchedule before, now;
            const bool readBefore = ParseEntryLineByFormat(line.c_str(), before);
            const bool readNow = ParseEntryLine(line.c_str(), now);
            if (readBefore) {
                ++read;
                EXPECT_TRUE(readNow) << path << ": " << line;
                EXPECT_EQ(Fields(now), Fields(before)) << path << ": " << line;
            } else if (readNow) {
                ++newlyRead;
                EXPECT_TRUE(HasBlank(now.title)) << path << ": " << line << " -> " << Fields(now);
            }
        }
    }
    EXPECT_GT(read, 400);  // the corpora were found
    EXPECT_GT(newlyRead, 0);
}

// The reading from the end, on lines written by hand and by the writer.
TEST(ScheduleLine, TitlesWithBlanksReadFromTheEnd)
{
    const struct {
        const char* line;  // UTF-8
        const char* fields;
    } cases[] = {
        {"歯医者 髙橋         2009/06/20\t2", "歯医者 髙橋|2009/6/20|2"},
        {"歯医者　髙橋 2009/06/20 3", "歯医者　髙橋|2009/6/20|3"},  // the format reads this one already
        {"  A B C  2009-06-20", "A B C|2009/6/20|1"},
        {"会議 2 2009/06/20\t1", "会議 2|2009/6/20|1"},
        {"昼 食 ２００９／０６／２０　４", "昼 食|2009/6/20|4"},
        {"誕生 日 2009/06/20\t9", "誕生 日|2009/6/20|1"},  // outside 1..4, as the format reads it
    };
    for (const auto& k : cases) {
        CSchedule entry;
        ASSERT_TRUE(ParseEntryLine(k.line, entry)) << k.line;
        EXPECT_EQ(Fields(entry), k.fields) << k.line;
    }
    for (const char* refused : {"会議 資料", "会議 2009/02/30\t1", "2009/06/20\t1", "会 議 2009/06/20\t1 後"}) {
        CSchedule entry;
        EXPECT_FALSE(ParseEntryLine(refused, entry)) << refused;
    }

    // The writer keeps the column: the title, the padding to 20 bytes, the date.
    CSchedule entry;
    entry.title = "歯医者 髙橋";
    entry.year = 2009, entry.month = 6, entry.day = 20, entry.noticeWeeks = 2;
    std::string out;
    AppendEntry(out, entry, FileText{cp932::FileEncoding::Utf8});
    EXPECT_EQ(out, "歯医者 髙橋         2009/06/20\t2\n{\n\n}\n");
    CSchedule back;
    ASSERT_TRUE(ParseEntryLine(out.substr(0, out.find('\n')).c_str(), back));
    EXPECT_EQ(Fields(back), Fields(entry));
}

}  // namespace
