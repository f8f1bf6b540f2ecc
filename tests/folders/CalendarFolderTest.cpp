// The calendar folder writer on folders of each test.
#include "folders/CalendarFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

// The stamp goes in as whole lines and must bring its own line end; an empty one gives an object
// without DTSTAMP. The summary may hold a line break and a blank, which makes a folded line.
std::string Object(const std::string& stamp, const std::string& summary = "元日")
{
    return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:20270101-0@tavrine\r\n" + stamp +
           "DTSTART;VALUE=DATE:20270101\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

const std::string kStamp = "DTSTAMP:20261218T000000Z\r\n";

// Tells whether a file was left alone: writing in place moves the modification time, and putting a
// new file in its place changes the inode.
struct FileState {
    struct timespec mtime;
    ino_t inode;
    bool operator==(const FileState& o) const
    {
        return mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && inode == o.inode;
    }
};

FileState StateOf(const std::string& path)
{
    // Zeroed, so that a failed stat returns a defined state; the expectation has by then failed
    // the test.
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_mtim, st.st_ino};
}

}  // namespace

TEST(SameCalendarText, OnlyTheStampMayDiffer)
{
    // Each text is compared with Object(kStamp). The property name counts in either case and with
    // parameters, but has to match whole: DTSTAMPS and X-DTSTAMP are other properties. Line ends
    // count too, so the same lines with bare newlines differ.
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {Object(kStamp), true},
        {Object("DTSTAMP:20270301T120000Z\r\n"), true},
        {Object("dtstamp:20270301T120000Z\r\n"), true},
        {Object("DTSTAMP;VALUE=DATE-TIME:20270301T120000Z\r\n"), true},
        {Object("DTSTAMP:20270301\r\n T120000Z\r\n"), true},  // folded
        {Object(""), true},
        {Object(kStamp + "DTSTAMP:20270301T120000Z\r\n"), true},
        {Object(kStamp, "成人の日"), false},
        {Object(kStamp, "元日\r\n X"), false},  // a folded line of another property
        {Object("DTSTAMPS:20270301T120000Z\r\n"), false},
        {Object("X-DTSTAMP:20270301T120000Z\r\n"), false},
        {Object(kStamp) + "\r\n", false},
        {Object(kStamp).substr(0, Object(kStamp).size() - 2), false},  // no line end at the end
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:20270101-0@tavrine\nDTSTAMP:20261218T000000Z\n"
         "DTSTART;VALUE=DATE:20270101\nSUMMARY:元日\nEND:VEVENT\nEND:VCALENDAR\n",
         false},
        {"", false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(SameCalendarText(Object(kStamp), k.other), k.same) << k.other;
        // The answer may not depend on which text is the old one and which the new.
        EXPECT_EQ(SameCalendarText(k.other, Object(kStamp)), k.same) << k.other;
    }
    EXPECT_TRUE(SameCalendarText("", ""));
}

TEST(CalendarFolderWriter, WritesWhatChangedAndRemovesWhatLeft)
{
    TempFolder temp;
    // None of the three folders exists yet; Open has to make them all.
    const std::string folder = temp.Path("a/b/calendar");
    {
        // A slash at the end of the folder's name is accepted. The block ends this writer, and the
        // second one below starts its counts anew.
        CalendarFolderWriter writer(folder + "/");
        ASSERT_TRUE(writer.Open()) << writer.Error();
        EXPECT_TRUE(writer.PutMeta("displayname", "祝日"));
        EXPECT_TRUE(writer.PutMeta("color", "#FF0000"));
        EXPECT_TRUE(writer.Put("kept.ics", Object(kStamp)));
        EXPECT_TRUE(writer.Put("changed.ics", Object(kStamp)));
        EXPECT_TRUE(writer.Put("gone.ics", Object(kStamp)));
        // The predicate allows every name, yet nothing goes, because files put by this writer are
        // not among the others.
        EXPECT_TRUE(writer.RemoveOthers([](std::string_view) { return true; }));
        // Five files were written, but displayname and color went through PutMeta, which is not
        // counted here.
        EXPECT_EQ(writer.Counts().written, 3);
        EXPECT_EQ(writer.Counts().removed, 0);
    }
    struct stat st {};
    ASSERT_EQ(stat(temp.Path("a").c_str(), &st), 0);
    // The folders made on the way are open to their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Things the writer did not make, placed between the two runs: an object of someone else's, a
    // hidden file and a folder with an object's name.
    temp.WriteBytes("a/b/calendar/mine.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    temp.WriteBytes("a/b/calendar/.hidden.ics", "x");
    std::filesystem::create_directory(folder + "/sub.ics");

    // Has to be taken before the second writer runs, as the checks below compare against it.
    const FileState kept = StateOf(folder + "/kept.ics"), name = StateOf(folder + "/displayname"),
                    color = StateOf(folder + "/color");
    CalendarFolderWriter writer(folder);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.PutMeta("displayname", "祝日"));
    EXPECT_TRUE(writer.PutMeta("color", "#C00000"));
    EXPECT_TRUE(writer.Put("kept.ics", Object("DTSTAMP:20270301T120000Z\r\n")));
    EXPECT_TRUE(writer.Put("changed.ics", Object("DTSTAMP:20270301T120000Z\r\n", "成人の日")));
    EXPECT_TRUE(writer.Put("new.ics", Object(kStamp)));
    // The predicate says which names may be removed. It spares mine.ics; gone.ics was not put in
    // this run and goes.
    EXPECT_TRUE(writer.RemoveOthers([](std::string_view n) { return n != "mine.ics"; }));

    // changed.ics and new.ics; the new color is again left out of the count.
    EXPECT_EQ(writer.Counts().written, 2);
    EXPECT_EQ(writer.Counts().unchanged, 1);
    EXPECT_EQ(writer.Counts().removed, 1);
    EXPECT_EQ(StateOf(folder + "/kept.ics"), kept);
    EXPECT_EQ(temp.Read("a/b/calendar/kept.ics"), Object(kStamp));  // the old stamp stays with its object
    EXPECT_EQ(StateOf(folder + "/displayname"), name);
    EXPECT_FALSE(StateOf(folder + "/color") == color);
    EXPECT_EQ(temp.Read("a/b/calendar/color"), "#C00000");
    EXPECT_EQ(temp.Read("a/b/calendar/changed.ics"), Object("DTSTAMP:20270301T120000Z\r\n", "成人の日"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/gone.ics"));
    // The predicate allowed .hidden.ics and sub.ics, so it is RemoveOthers itself that passes over
    // hidden files and folders.
    for (const char* left : {"mine.ics", ".hidden.ics", "sub.ics", "new.ics"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + left)) << left;
}

TEST(CalendarFolderWriter, RefusesNamesOutsideTheFolderAndTellsFailures)
{
    TempFolder temp;
    CalendarFolderWriter writer(temp.Path("calendar"));
    ASSERT_TRUE(writer.Open());
    // The length is given for the last name because a string built from the literal alone would
    // end at the zero byte, leaving a plain "a".
    for (const std::string& name : {std::string("../out.ics"), std::string("a/b.ics"), std::string(".hidden.ics"),
                                    std::string(), std::string("a\0b", 3)}) {
        EXPECT_FALSE(writer.Put(name, Object(kStamp))) << name;
        EXPECT_EQ(writer.Error(), EINVAL);
        EXPECT_FALSE(writer.PutMeta(name, "x")) << name;
    }
    // Where "../out.ics" would have landed, one level above the writer's folder.
    EXPECT_FALSE(std::filesystem::exists(temp.Path("out.ics")));
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path("calendar")));

    // A plain file stands where a parent folder is needed, so the folder cannot be made.
    temp.WriteBytes("file", "x");
    CalendarFolderWriter blocked(temp.Path("file/calendar"));
    EXPECT_FALSE(blocked.Open());
    EXPECT_EQ(blocked.Error(), ENOTDIR);
    EXPECT_EQ(blocked.FailedPath(), temp.Path("file/calendar"));
}

TEST(WriteCalendarFile, LeavesAnUnchangedFileAlone)
{
    TempFolder temp;
    const std::string path = temp.Path("tavrine.ics");
    EXPECT_EQ(WriteCalendarFile(path, Object(kStamp)), CalendarWrite::Written);
    const FileState first = StateOf(path);
    // Differs from the file in its stamp alone, so the file keeps its old stamp, time and inode.
    EXPECT_EQ(WriteCalendarFile(path, Object("DTSTAMP:20270301T120000Z\r\n")), CalendarWrite::Unchanged);
    EXPECT_EQ(StateOf(path), first);
    EXPECT_EQ(WriteCalendarFile(path, Object(kStamp, "成人の日")), CalendarWrite::Written);
    EXPECT_EQ(temp.Read("tavrine.ics"), Object(kStamp, "成人の日"));
    // The parent folder is missing and is not made here, unlike in the writer's Open.
    EXPECT_EQ(WriteCalendarFile(temp.Path("missing/tavrine.ics"), Object(kStamp)), CalendarWrite::Failed);
}
