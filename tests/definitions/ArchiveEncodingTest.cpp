// The archive keeps one encoding, decided from all of its bytes, however far into it the first
// character above ASCII lies; an archive of plain ASCII takes the schedule file's.
#include "definitions/ScheduleTable.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An entry as the writer writes it: the title in a column of 20, wide characters only.
std::string Entry(const std::string& title, const std::string& date)
{
    const std::size_t columns = title.size() / 3 * 2;
    return title + std::string(20 - columns, ' ') + date + "\t1\n{\n本文\n}\n";
}

class ArchiveEncodingTest : public testing::Test {
protected:
    // Moves the schedule file's past entry to the archive; what the archive gained.
    std::string Archive(const std::string& schedule)
    {
        const std::string before = folder.Read("ScheduleArchive.Def");
        folder.WriteBytes("Schedule.Def", schedule);
        table.Read(path.c_str(), kToday);
        EXPECT_TRUE(table.Save(path.c_str(), kToday));
        const std::string after = folder.Read("ScheduleArchive.Def");
        EXPECT_EQ(after.substr(0, before.size()), before);
        return after.substr(before.size());
    }

    FakeHost host;
    TempFolder folder;
    std::string path = folder.Path("Schedule.Def");
    static constexpr DateTriple kToday{2009, 6, 15};
    ScheduleTable table;  // the store's table, read and written as the store does
};

TEST_F(ArchiveEncodingTest, OneArchiveOneEncoding)
{
    std::string comments;  // 70 KiB of ASCII before anything else
    while (comments.size() < 70 * 1024)
        comments += "; " + std::string(60, '-') + "\n";
    const std::string utf8Past = Entry("歯医者", "2009/06/14"), utf8Next = Entry("会議", "2009/06/20");
    const std::string cp932Past = Sjis(utf8Past), cp932Next = Sjis(utf8Next);
    const struct {
        const char* what;
        std::string archive;
        std::string schedule;
        std::string appended;  // the entry as the archive gets it
    } cases[] = {
        {"CP932 after 70 KiB, a UTF-8 schedule", comments + Sjis(Entry("古い", "2009/06/01")), utf8Past + utf8Next,
         cp932Past},
        {"UTF-8 after 70 KiB, a CP932 schedule", comments + Entry("古い", "2009/06/01"), cp932Past + cp932Next,
         utf8Past},
        {"UTF-8 at the start, CP932 after 70 KiB: CP932 as a reader takes it",
         Entry("古い", "2009/06/01") + comments + Sjis(Entry("古い", "2009/06/02")), utf8Past + utf8Next, cp932Past},
        {"plain ASCII: the schedule's", comments, utf8Past + utf8Next, utf8Past},
        {"plain ASCII: the schedule's", comments, cp932Past + cp932Next, cp932Past},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("ScheduleArchive.Def", c.archive);
        EXPECT_EQ(Archive(c.schedule), c.appended);
    }

    // Appended to again: the archive that only grew keeps the encoding it was given.
    folder.WriteBytes("ScheduleArchive.Def", comments + Sjis(Entry("古い", "2009/06/01")));
    EXPECT_EQ(Archive(utf8Past + utf8Next), cp932Past);
    EXPECT_EQ(Archive(Entry("歯医者二", "2009/06/13") + utf8Next), Sjis(Entry("歯医者二", "2009/06/13")));
    // Replaced by a UTF-8 archive of the same size: read again.
    std::string replaced = comments + Entry("古い", "2009/06/01");
    replaced.resize(folder.Read("ScheduleArchive.Def").size(), '\n');
    folder.WriteBytes("ScheduleArchive.Def", replaced);
    EXPECT_EQ(Archive(cp932Past + cp932Next), utf8Past);
}

}  // namespace
