#include "io/AtomicFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(umask(mask)) {}
    ~UmaskScope() { umask(m_old); }

private:
    mode_t m_old;
};

TEST(AtomicFile, ReplacesTheContentsAndKeepsThePermissionBits)
{
    TempFolder folder;
    std::string path = folder.WriteBytes("file", "old contents, longer than the new ones");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(folder.Read("file"), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"file"});
}

TEST(AtomicFile, NewFileGets0644LessTheUmask)
{
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {0, 0644}};
    for (const auto& c : cases) {
        TempFolder folder;
        UmaskScope scope(c.umask);
        ASSERT_TRUE(WriteFileAtomically(folder.Path("new"), "x"));
        EXPECT_EQ(ModeOf(folder.Path("new")), c.mode) << "umask " << std::oct << c.umask;
    }
}

TEST(AtomicFile, ReplacesTheTargetOfASymbolicLink)
{
    TempFolder folder;
    folder.WriteBytes("target", "old");
    fs::create_symlink("target", folder.Path("link"));

    ASSERT_TRUE(WriteFileAtomically(folder.Path("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(folder.Path("link")));
    EXPECT_EQ(folder.Read("target"), "new");
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const struct {
        const char* what;
        const char* target;  // where the write goes, beside the old "file"
        rlim_t sizeLimit;    // 0: none
    } cases[] = {
        {"the disk fills up half-way", "file", 4},
        {"the path is a folder", "folder", 0},
        {"the folder does not exist", "missing/file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.WriteBytes("file", "old");
        fs::create_directory(folder.Path("folder"));
        std::set<std::string> before = NamesIn(folder);

        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit)
            limit.emplace(c.sizeLimit);
        EXPECT_FALSE(WriteFileAtomically(folder.Path(c.target), "new contents beyond the limit"));
        limit.reset();

        EXPECT_EQ(folder.Read("file"), "old");
        EXPECT_EQ(NamesIn(folder), before);
    }
}

TEST(AtomicFile, ReplacesOnlyARegularFileItsOwnerMayWrite)
{
    // Decided by the permission bits, so that root is held back as well.
    const struct {
        const char* what;
        void (*make)(const TempFolder& folder);  // makes "file" and what it may point at
        bool replaced;
        mode_t mode;  // of the file written
    } cases[] = {
        {"a plain file", [](const TempFolder& f) { f.WriteBytes("file", "old"); }, true, 0644},
        {"a file only its owner may write",
         [](const TempFolder& f) { chmod(f.WriteBytes("file", "old").c_str(), 0600); }, true, 0600},
        {"a read-only file", [](const TempFolder& f) { chmod(f.WriteBytes("file", "old").c_str(), 0444); }, false, 0},
        {"a link to a read-only file",
         [](const TempFolder& f) {
             chmod(f.WriteBytes("target", "old").c_str(), 0444);
             fs::create_symlink("target", f.Path("file"));
         },
         false, 0},
        {"a link to a named pipe",
         [](const TempFolder& f) {
             mkfifo(f.Path("target").c_str(), 0666);
             fs::create_symlink("target", f.Path("file"));
         },
         false, 0},
        {"a link to a file not there yet", [](const TempFolder& f) { fs::create_symlink("target", f.Path("file")); },
         true, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        UmaskScope scope(022);
        c.make(folder);
        const std::set<std::string> before = NamesIn(folder);
        const std::string target = fs::is_symlink(folder.Path("file")) ? folder.Path("target") : folder.Path("file");
        const fs::file_type type = fs::status(target).type();

        EXPECT_EQ(WriteFileAtomically(folder.Path("file"), "new"), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(folder.Read("file"), "new");
            EXPECT_EQ(ModeOf(target), c.mode);
        } else {
            EXPECT_EQ(fs::status(target).type(), type);
            if (type == fs::file_type::regular) {
                EXPECT_EQ(folder.Read("file"), "old");
            }
        }
        EXPECT_TRUE(fs::is_symlink(folder.Path("file")) == (target != folder.Path("file")));
        std::set<std::string> after = before;
        after.insert(fs::path(target).filename());
        EXPECT_EQ(NamesIn(folder), after);
    }
}

TEST(AtomicFile, OnlyTheWritesOwnLeftoversAreRemoved)
{
    TempFolder folder;
    const std::set<std::string> kept = {
        "Schedule.Def",
        "Schedule.Def.bak",
        "Schedule.Def.bak2",
        "ScheduleArchive.Def",
        "Schedule.Def.Ab12Cd",               // the name of a temporary file of another program
        ".Schedule.Def.tavrine-Ab12C",       // one letter short
        ".Schedule.Def.tavrine-Ab12Cd.txt",  // more after it
        ".Usr.Def.tavrine-Ab12Cd",           // another file's
        ".Schedule.Def.tavrine-Ab1-Cd",      // not a letter or digit
    };
    const std::set<std::string> leftovers = {".Schedule.Def.tavrine-Ab12Cd", ".Schedule.Def.tavrine-000000"};
    for (const std::set<std::string>& names : {kept, leftovers}) {
        for (const std::string& name : names)
            folder.WriteBytes(name, "x");
    }
    RemoveLeftoverTemporaries(folder.Path("Schedule.Def"));
    EXPECT_EQ(NamesIn(folder), kept);
}

TEST(AtomicFile, ACopyNeverReplacesAFile)
{
    TempFolder folder;
    const std::string source = folder.WriteBytes("file", std::string(100000, 'a') + "end");
    const struct {
        const char* used;
    } cases[] = {{"copy"}, {"copy2"}, {"copy3"}};
    for (const auto& c : cases) {
        std::string used;
        ASSERT_TRUE(CopyToFreeName(source, folder.Path("copy"), used));
        EXPECT_EQ(used, folder.Path(c.used));
        EXPECT_EQ(folder.Read(c.used), folder.Read("file"));
    }
    std::string used;
    EXPECT_FALSE(CopyToFreeName(folder.Path("missing"), folder.Path("copy"), used));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"file", "copy", "copy2", "copy3"}));
}

}  // namespace
