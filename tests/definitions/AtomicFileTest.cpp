/*
 * Exercises WriteFileAtomically on real files, with a new temporary folder for each test or table
 * row. A test prepares the folder, makes the write, then reads back contents, permission bits or
 * the list of names. Comparing names is how a leftover temporary file comes to light, since it
 * would be an extra entry.
 */
#include "definitions/AtomicFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder()))
        names.insert(entry.path().filename().string());
    return names;
}

// stat follows symbolic links, and the mask drops the file type bits. If stat fails, the zeroed
// struct makes the result 0 after the failure is recorded.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// The umask belongs to the whole process, so the old one is put back at the end of the scope,
// before the next case or test creates files.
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
    // 0640 differs from the 0644 a new file would get under umask 022, so a mode that was not
    // carried over shows.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(folder.Read("file"), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"file"});
}

TEST(AtomicFile, NewFileGets0644LessTheUmask)
{
    // The mode is 0644 with the umask's bits cleared: 0644 & ~077 is 0600.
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
    // The link's text is relative and resolves against the folder holding the link.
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

        // The limit starts only after the old files are in place and ends before the checks. The
        // 29 bytes written pass the limit of 4 part of the way through.
        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit)
            limit.emplace(c.sizeLimit);
        EXPECT_FALSE(WriteFileAtomically(folder.Path(c.target), "new contents beyond the limit"));
        limit.reset();

        EXPECT_EQ(folder.Read("file"), "old");
        EXPECT_EQ(NamesIn(folder), before);
    }
}

}  // namespace
