// What the schedule file's reader cannot keep, the backup of such a file, and the archive that
// takes the entries a write drops as past.
#include "definitions/CalendarStore.h"
#include "definitions/ScheduleNotices.h"
#include "definitions/ScheduleTable.h"
#include "io/AtomicFile.h"

#include "io/Cp932.h"
#include "support/Appointments.h"
#include "support/FakeHost.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Builds one entry in the file's own form, as UTF-8, with the notice fixed at 1 week. The body
// goes in as given, with no backslash before a leading brace, so a body line holding just "}"
// would end the block early.
std::string Entry(const std::string& title, const std::string& date, const std::string& body = "本文")
{
    return title + " " + date + " 1\n{\n" + body + "\n}\n";
}

// The date 2030/01/01 lies after the fixture's today, so a save finds nothing past here: no
// archive appears, and the tests that count losses or files in the folder see the effect of the
// number of entries alone.
std::string Entries(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Entry("予定" + std::to_string(i), "2030/01/01");
    return text;
}

// Puts four of the counters into one tuple, so a single comparison covers them and a failure
// prints them together. The order must match the expected tuples: entries, bodies, blocks, lines.
// The counts of NULs and of unreadable lines are left out.
std::tuple<int, int, int, int> Fields(const ScheduleReadLoss& loss)
{
    return {loss.entries, loss.bodies, loss.blocks, loss.lines};
}

class ScheduleSafetyTest : public testing::Test {
protected:
    // With today at 2009-06-15, an entry of 2009/06/14 is past and one of 2009/06/22 is still to
    // come; most dates in the tests below are chosen around this.
    ScheduleSafetyTest() { SetToday({2009, 6, 15}); }

    // Changes the calendar alone. The table learns of the day through the cal->Today() argument of
    // Read or Save, so a test sets the day before the call that should see it.
    void SetToday(const DateTriple& today)
    {
        cal->m_todayYear = today.year;
        cal->m_todayMonth = today.month;
        cal->m_todayDay = today.day;
    }

    // Titles with their dates, in file order, of a file as the reader takes it.
    std::vector<std::string> TitlesIn(const std::string& name) const
    {
        std::vector<std::string> titles;
        // A calendar of its own keeps this check apart from the fixture's cal and table, so it can
        // run between two saves. A missing file is fatal to the reader, so even an expected empty
        // list means that the file exists. Dates come out unpadded: 2009/06/22 is listed as
        // 2009/6/22.
        for (const Event& e : ReadScheduleFile(*std::make_unique<CCalendar>(), folder.Path(name)).entries) {
            titles.push_back(e.name + " " + std::to_string(e.date.year) + "/" + std::to_string(e.date.month) + "/" +
                             std::to_string(e.date.day) + " " + e.note);
        }
        return titles;
    }

    FakeHost host;
    TempFolder folder;
    // Must stay below folder: members are initialised in the order of their declaration, and this
    // initialiser calls folder.Path.
    std::string path = folder.Path("Schedule.Def");
    std::unique_ptr<CCalendar> cal = std::make_unique<CCalendar>();
    ScheduleTable table;  // the store's table, read and written as the store does
};

TEST_F(ScheduleSafetyTest, TheReaderCountsWhatItCannotKeep)
{
    const std::string long300(300, 'a');
    // The cases sit on both sides of the limits. The table holds 512 entries, so 515 lose 3. A
    // body holds 511 bytes with its line feeds: 255 + 1 + 255 fits, 256 + 1 + 255 does not. A
    // 600-byte body line is cut to 511 bytes, which still fits the body, so it counts under lines
    // and not under bodies.
    const struct {
        const char* what;
        std::string file;
        std::tuple<int, int, int, int> loss;  // entries, bodies, blocks, lines
    } cases[] = {
        {"a file it keeps whole", Entry("会議", "2009/07/01", "一行目\n二行目"), {0, 0, 0, 0}},
        {"512 entries", Entries(512), {0, 0, 0, 0}},
        {"513 entries", Entries(513), {1, 0, 0, 0}},
        {"515 entries", Entries(515), {3, 0, 0, 0}},
        {"a body of 511 bytes",
         Entry("会議", "2009/07/01", std::string(255, 'a') + "\n" + std::string(255, 'b')),
         {0, 0, 0, 0}},
        {"a body of 512 bytes",
         Entry("会議", "2009/07/01", std::string(256, 'a') + "\n" + std::string(255, 'b')),
         {0, 1, 0, 0}},
        {"two blocks that together overflow, counted once",
         Entry("会議", "2009/07/01", long300) + "{\n" + long300 + "\n}\n{\n" + long300 + "\n}\n",
         {0, 1, 0, 0}},
        {"a block with text before the first entry", "{\n前書き\n}\n" + Entry("会議", "2009/07/01"), {0, 0, 1, 0}},
        {"an empty block before the first entry", "{\n}\n" + Entry("会議", "2009/07/01"), {0, 0, 0, 0}},
        {"a body line of 600 bytes", Entry("会議", "2009/07/01", std::string(600, 'a')), {0, 0, 0, 1}},
        {"a comment of 600 bytes", ";" + std::string(600, 'c') + "\n" + Entry("会議", "2009/07/01"), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("Schedule.Def", c.file);
        // The same table reads all the cases, so Read has to start its loss afresh; a count left
        // from the 515 entries would show in the next case.
        table.Read(path.c_str(), cal->Today());
        EXPECT_EQ(Fields(table.m_loss), c.loss);
        // A backup is due exactly when something was lost, whichever counter holds it.
        EXPECT_EQ(table.m_backupDue, table.m_loss.Any());
    }
}

TEST_F(ScheduleSafetyTest, AHugeUnclosedBlockKeepsWhatTheFieldHolds)
{
    // A double-byte character across the field's last byte is left out whole.
    const std::string start = std::string(509, 'a') + Sjis("漢字");
    // The text is put together in CP932 because start already is, so it must go out through
    // WriteBytes; folder.Write takes UTF-8 and converts it.
    std::string file = Sjis("会議") + " 2009/07/01 1\n{\n" + start;
    for (int i = 0; i < 20000; ++i)
        file += "\n" + std::string(100, 'b');
    folder.WriteBytes("Schedule.Def", file);
    const ReadSchedule read = ReadScheduleFile(*cal, path);
    ASSERT_EQ(read.entries.size(), 1u);
    // 509 letters and the two bytes of 漢 make 511, so the note ends after 漢 and 字 is gone.
    EXPECT_EQ(read.entries[0].note, cp932::ToUtf8(start.substr(0, 511)));
    // The 20000 lines that find no room count as one lost body, not one loss per line. The block
    // also ends with the file, without a closing brace, and its entry is kept all the same.
    EXPECT_EQ(Fields(read.loss), std::make_tuple(0, 1, 0, 1));  // its first line is 513 bytes
}

TEST_F(ScheduleSafetyTest, PastEntriesGoToTheArchiveBeforeTheFileIsWritten)
{
    folder.Write("Schedule.Def", Entry("昨日", "2009/06/14", "議題\n二行目") + Entry("来週", "2009/06/22") +
                                     Entry("去年", "2008/01/01"));
    table.Read(path.c_str(), cal->Today());

    // One report serves three saves, and moved is the count of the latest save, not a running
    // total: 2, then 0, then 1.
    ScheduleArchiveReport report;
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today(), &report));
    EXPECT_EQ(report.moved, 2);
    // Both entries were already past on the day the file was read, so they say nothing about the
    // clock.
    EXPECT_EQ(report.afterLastToday, 0);
    EXPECT_EQ(TitlesIn("Schedule.Def"), std::vector<std::string>{"来週 2009/6/22 本文"});
    const std::vector<std::string> archived{"昨日 2009/6/14 議題\n二行目", "去年 2008/1/1 本文"};
    // Entries reach the archive in the order of the schedule file, not by date: 昨日 of 2009 stands
    // before 去年 of 2008. The two-line body goes over whole.
    EXPECT_EQ(TitlesIn("ScheduleArchive.Def"), archived);
    // The schedule file's header, so an entry can be copied back as it stands.
    const std::string archive = folder.Read("ScheduleArchive.Def");
    EXPECT_TRUE(archive.starts_with(Sjis(ScheduleHeader())));

    // Archived entries are not archived again; a later day's are appended.
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today(), &report));
    // No Read comes between the two saves, so this also shows that the table itself no longer
    // offers the archived entries.
    EXPECT_EQ(report.moved, 0);
    EXPECT_EQ(folder.Read("ScheduleArchive.Def"), archive);
    // One day past 来週 (2009/06/22), the last entry left, so the next save empties the schedule.
    SetToday({2009, 6, 23});
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today(), &report));
    EXPECT_EQ(report.moved, 1);
    std::vector<std::string> all = archived;
    all.push_back("来週 2009/6/22 本文");
    EXPECT_EQ(TitlesIn("ScheduleArchive.Def"), all);
    EXPECT_EQ(TitlesIn("Schedule.Def"), std::vector<std::string>{});
}

TEST_F(ScheduleSafetyTest, OnlyEntriesAfterTheLastTodayTellOfAJump)
{
    // The day given to Read is the last today. With the clock a month ahead, 06/08, 06/15, 06/16
    // and 06/22 are past, so 4 move; 06/16 and 06/22 lie after 06/15, so 2 count as a jump. On the
    // next day 06/15 itself moves, but it is not after the last today.
    const struct {
        const char* what;
        DateTriple next;  // today at the write; the file was read on 2009-06-15
        int moved, afterLastToday;
    } cases[] = {
        {"the same day", {2009, 6, 15}, 1, 0},
        {"the next day", {2009, 6, 16}, 2, 0},
        {"a clock a month ahead", {2009, 7, 15}, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder.Path("ScheduleArchive.Def"));
        folder.Write("Schedule.Def", Entry("先週", "2009/06/08") + Entry("今日", "2009/06/15") +
                                         Entry("明日", "2009/06/16") + Entry("来週", "2009/06/22") +
                                         Entry("来年", "2010/01/01"));
        // The round before left the calendar on its own later day, so it is set back before the
        // Read; otherwise the last today would be wrong.
        SetToday({2009, 6, 15});
        table.Read(path.c_str(), cal->Today());
        SetToday(c.next);
        ScheduleArchiveReport report;
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today(), &report));
        EXPECT_EQ(report.moved, c.moved);
        EXPECT_EQ(report.afterLastToday, c.afterLastToday);
    }
}

TEST_F(ScheduleSafetyTest, AnArchiveThatCannotBeWrittenStopsTheWrite)
{
    const struct {
        const char* what;
        // The lambdas capture nothing and so convert to a plain function pointer; the archive's
        // path has to come in as the argument.
        void (*make)(const std::string& archive);
    } cases[] = {
        {"a read-only archive",
         [](const std::string& a) {
             std::ofstream(a) << "";
             chmod(a.c_str(), 0444);
         }},
        {"a named pipe", [](const std::string& a) { mkfifo(a.c_str(), 0644); }},
        {"a folder", [](const std::string& a) { fs::create_directory(a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all, since what stands there may be a folder, and since a round ends with a
        // regular archive whose entry would otherwise show up in the next one.
        fs::remove_all(folder.Path("ScheduleArchive.Def"));
        c.make(folder.Path("ScheduleArchive.Def"));
        const std::string file = Entry("昨日", "2009/06/14") + Entry("来週", "2009/06/22");
        folder.Write("Schedule.Def", file);
        table.Read(path.c_str(), cal->Today());
        // Opening a named pipe for writing can wait for a reader that never comes, so for that
        // case it matters that Save returns at all, and not just that it returns false.
        EXPECT_FALSE(table.Save(path.c_str(), cal->Today()));
        // The past entry is still in the schedule file. Had the file been written without it while
        // the archive refused it, the entry would be in neither.
        EXPECT_EQ(folder.Read("Schedule.Def"), Sjis(file));

        // Once the archive can be written, the entry goes there.
        fs::remove_all(folder.Path("ScheduleArchive.Def"));
        // Saved again without a new Read: a refused save must leave the past entry in the table,
        // or there would be nothing to archive now.
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        EXPECT_EQ(TitlesIn("ScheduleArchive.Def"), std::vector<std::string>{"昨日 2009/6/14 本文"});
    }
}

TEST_F(ScheduleSafetyTest, AFileReadWithALossIsCopiedOnceBeforeTheFirstWrite)
{
    const struct {
        std::vector<std::string> existing;  // backups already there
        const char* made;
    } cases[] = {
        {{}, "Schedule.Def.bak"},
        {{"Schedule.Def.bak"}, "Schedule.Def.bak2"},
        {{"Schedule.Def.bak", "Schedule.Def.bak2"}, "Schedule.Def.bak3"},
    };
    // One entry more than the table holds, so reading it is a loss and a backup falls due.
    const std::string file = Sjis(Entries(513));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        // A folder for each case, so that backups made in an earlier one do not take up names
        // here.
        TempFolder here;
        const std::string schedule = here.WriteBytes("Schedule.Def", file);
        for (const std::string& name : c.existing)
            here.WriteBytes(name, "older " + name);
        table.Read(schedule.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(schedule.c_str(), cal->Today()));
        EXPECT_EQ(here.Read(c.made), file);
        for (const std::string& name : c.existing)
            EXPECT_EQ(here.Read(name), "older " + name);
        // The new file lacks the 513th entry; from here on the backup alone has it.
        EXPECT_NE(here.Read("Schedule.Def"), file);

        // The copy is made once for a read.
        const std::string once = here.Read(c.made);
        ASSERT_TRUE(table.Save(schedule.c_str(), cal->Today()));
        // The files expected are the older backups, the schedule and one new copy: with two older
        // backups, 2 + 2 = 4. A second copy or an archive would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(here.Folder()), fs::directory_iterator()),
                  static_cast<long>(c.existing.size()) + 2);
    }

    // A file read whole gets no copy.
    folder.Write("Schedule.Def", Entries(3));
    table.Read(path.c_str(), cal->Today());
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_FALSE(fs::exists(folder.Path("Schedule.Def.bak")));
}

TEST_F(ScheduleSafetyTest, ABackupThatCannotBeMadeStopsTheWrite)
{
    // A long note before the first entry is dropped: the file is large, what is written small.
    const std::string file = Sjis("{\n" + std::string(8000, 'a') + "\n}\n" + Entry("来週", "2009/06/22"));
    folder.WriteBytes("Schedule.Def", file);
    table.Read(path.c_str(), cal->Today());
    {
        // The limit lies between the two sizes: the copy needs over 8000 bytes, the new schedule
        // far fewer than 4096. A refusal therefore comes from the backup and not from writing the
        // schedule. The inner block ends the limit before the second save.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(table.Save(path.c_str(), cal->Today()));
    }
    EXPECT_EQ(folder.Read("Schedule.Def"), file);
    // A copy that broke off half-way must not stay under the backup's name, where it could pass
    // for the whole file.
    EXPECT_FALSE(fs::exists(folder.Path("Schedule.Def.bak")));
    // The backup is still due after the failed attempt, so this save makes it first and then
    // writes.
    ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
    EXPECT_EQ(folder.Read("Schedule.Def.bak"), file);
}

// The archive only grows at its end: what it holds stays as it is, and whatever end a crash
// left, the entries added after it read as entries.
TEST_F(ScheduleSafetyTest, AnAppendKeepsTheArchiveAndReadsAfterACutEnd)
{
    const std::string older = Sjis(Entry("古い", "2009/06/01"));
    // 2000 comment lines of 42 bytes, 84000 bytes in all, which add no entries.
    std::string far;  // more than an append looks at
    for (int i = 0; i < 2000; ++i)
        far += ";" + std::string(40, 'x') + "\n";
    // After a cut line the new entry needs a line of its own, and after an open block it needs a
    // closing brace first, or it would be read as body text. A line such as "{本" inside a block
    // opens nothing, so it must not make a closed block look open.
    const struct {
        const char* what;
        std::string archive;
        std::vector<std::string> before;  // the entries it has
    } cases[] = {
        {"a whole archive", older, {"古い 2009/6/1 本文"}},
        {"a last line cut", older + Sjis("途中 2009/0"), {"古い 2009/6/1 本文"}},  // no date: no entry
        {"a block left open", older + Sjis("開いた 2009/06/02 1\n{\n本"), {"古い 2009/6/1 本文", "開いた 2009/6/2 本"}},
        {"a block left open after a line end",
         older + Sjis("開いた 2009/06/02 1\n{\n本\n"),
         {"古い 2009/6/1 本文", "開いた 2009/6/2 本"}},
        {"a block left open far into a long archive",
         far + older + Sjis("開いた 2009/06/02 1\n{\n{本\n"),
         {"古い 2009/6/1 本文", "開いた 2009/6/2 {本"}},
        {"a body line that begins with a brace",
         older + Sjis("括弧 2009/06/03 1\n{\n{本\n}\n"),
         {"古い 2009/6/1 本文", "括弧 2009/6/3 {本"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("ScheduleArchive.Def", c.archive);
        folder.Write("Schedule.Def", Entry("昨日", "2009/06/14") + Entry("来週", "2009/06/22"));
        table.Read(path.c_str(), cal->Today());
        ASSERT_TRUE(table.Save(path.c_str(), cal->Today()));
        const std::string archive = folder.Read("ScheduleArchive.Def");
        // Compares bytes, not entries: even the cut end stays as it was, and any repair is added
        // behind it.
        EXPECT_EQ(archive.substr(0, c.archive.size()), c.archive);
        std::vector<std::string> after = c.before;
        after.push_back("昨日 2009/6/14 本文");
        EXPECT_EQ(TitlesIn("ScheduleArchive.Def"), after);
    }
}

// An archive that cannot be written names itself and the reason; nothing is written.
TEST_F(ScheduleSafetyTest, AnArchiveThatCannotBeWrittenIsNamed)
{
    using File = ScheduleWriteFailure::File;
    // Writing through a link to /dev/null would seem to succeed while the entry vanished, so it is
    // refused with a reason of the program's own. The other two carry a system error number, and
    // their empty reason is not used: the text expected then comes from strerror.
    const struct {
        const char* what;
        void (*make)(const std::string& archive);
        int error;
        const char* reason;
    } cases[] = {
        {"a link to /dev/null", [](const std::string& a) { fs::create_symlink("/dev/null", a); }, kNotARegularFile,
         "普通のファイルではありません"},
        {"a link to nothing", [](const std::string& a) { fs::create_symlink(a + "-gone", a); }, ENOENT, ""},
        {"a folder", [](const std::string& a) { fs::create_directory(a); }, EISDIR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = folder.Path("ScheduleArchive.Def");
        // For a link this removes the link itself and leaves its target alone, so /dev/null is not
        // touched.
        fs::remove_all(archive);
        c.make(archive);
        const std::string file = Entry("昨日", "2009/06/14") + Entry("来週", "2009/06/22");
        folder.Write("Schedule.Def", file);
        table.Read(path.c_str(), cal->Today());
        ScheduleWriteFailure failure;
        EXPECT_FALSE(table.Save(path.c_str(), cal->Today(), nullptr, &failure));
        EXPECT_EQ(folder.Read("Schedule.Def"), Sjis(file));
        EXPECT_EQ(failure.file, File::Archive);
        // The path reported is the archive's own name, even where that is a link, and not what the
        // link points to.
        EXPECT_EQ(failure.path, archive);
        EXPECT_EQ(failure.error, c.error);
        const std::string said = WriteFailureMessage(failure);
        EXPECT_NE(said.find("ScheduleArchive.Defに移せない"), std::string::npos) << said;
        EXPECT_NE(said.find(archive + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(c.error == kNotARegularFile ? c.reason : std::strerror(c.error)), std::string::npos)
            << said;
        // Opening a dangling link to create a file would make its target; the refused save must
        // not have done so.
        EXPECT_FALSE(fs::exists(archive + "-gone"));
    }
    fs::remove_all(folder.Path("ScheduleArchive.Def"));
}

// A backup that holds the same bytes is the backup: starts that never write make no pile of
// copies. When every name is taken by other bytes, that is what is said, and a file read whole
// is still written.
TEST_F(ScheduleSafetyTest, BackupsDoNotPileUp)
{
    const std::string file = Sjis(Entries(513));
    const std::string schedule = folder.WriteBytes("Schedule.Def", file);
    folder.WriteBytes("Schedule.Def.bak", "other");
    // Each round stands for a start that reads the file and writes nothing. The first finds .bak
    // holding other bytes and makes .bak2; the next two find their own bytes in .bak2 and return
    // that name.
    for (int start = 0; start < 3; ++start) {
        table.Read(schedule.c_str(), cal->Today());
        std::string kept;
        ASSERT_TRUE(table.BackUp(schedule.c_str(), kept));
        EXPECT_EQ(kept, folder.Path("Schedule.Def.bak2"));
    }
    EXPECT_EQ(folder.Read("Schedule.Def.bak2"), file);
    EXPECT_FALSE(fs::exists(folder.Path("Schedule.Def.bak3")));

    fs::remove(folder.Path("Schedule.Def.bak2"));
    // The names run from .bak, which has no number, over .bak2 up to .bak9999. With .bak still
    // there from above, this loop takes all the rest.
    for (int number = 2; number <= 9999; ++number)
        folder.WriteBytes("Schedule.Def.bak" + std::to_string(number), "other");
    table.Read(schedule.c_str(), cal->Today());
    ScheduleWriteFailure failure;
    EXPECT_FALSE(table.Save(schedule.c_str(), cal->Today(), nullptr, &failure));
    EXPECT_EQ(folder.Read("Schedule.Def"), file);
    // Taken names are told apart from a copy that failed to be written, so the message can say
    // that no name is free; it also gives the last name, .bak9999.
    EXPECT_EQ(failure.file, ScheduleWriteFailure::File::BackupNamesTaken);
    const std::string said = WriteFailureMessage(failure);
    EXPECT_NE(said.find("元のファイルを残す名前が空いていない"), std::string::npos) << said;
    EXPECT_NE(said.find(folder.Path("Schedule.Def.bak9999")), std::string::npos) << said;

    // Three entries are read without loss, so no backup is due and the taken names do not matter.
    folder.Write("Schedule.Def", Entries(3));
    table.Read(schedule.c_str(), cal->Today());
    EXPECT_TRUE(table.Save(schedule.c_str(), cal->Today()));
}

}  // namespace
