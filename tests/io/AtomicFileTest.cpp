/*
 * Checks on real files that a write, a copy or an append either happens in full or leaves the
 * folder as it was. The cases run in temporary folders, and many compare the names in the folder
 * before and after, so that a stray temporary file shows up. Failures are brought about with
 * permission bits, special files, missing paths and a limit on file size. The umask and that limit
 * are state of the whole process, so scoped objects set them and put them back.
 */
#include "io/AtomicFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets the umask for one scope. umask() returns the old mask as it sets the new one, so a single
// call does both, and the destructor puts the old one back even when a failed ASSERT leaves the
// test early.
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
    // The old text is the longer one, so a write in place without a cut would leave its tail. The
    // mode 0640 differs from the 0644 a new file starts with, so it can only come from the old
    // file.
    std::string path = folder.WriteBytes("file", "old contents, longer than the new ones");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(folder.Read("file"), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"file"});
}

TEST(AtomicFile, NewFileGets0644LessTheUmask)
{
    // The mode is 0644 with the umask's bits taken away: 077 leaves 0600, and a umask of 0 still
    // gives 0644, not 0666.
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
    // The link's text is relative, so it has to be resolved from the link's folder and not from
    // the working directory. A rename onto the link's own path would replace the link and leave
    // the target old.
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

        // A limit of 4 bytes lets the write begin and then fail, as the new text has 29. It is
        // lifted before the checks, so that it holds for the write alone.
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
             // Opening a pipe for writing waits for a reader, and none comes here, so the kind of
             // file must be known before such an open.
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
        // The file that really takes the bytes. Its type is noted before the write; for a link to
        // nothing that type is "not found", and the write then makes the target.
        const std::string target = fs::is_symlink(folder.Path("file")) ? folder.Path("target") : folder.Path("file");
        const fs::file_type type = fs::status(target).type();

        EXPECT_EQ(WriteFileAtomically(folder.Path("file"), "new"), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(folder.Read("file"), "new");
            EXPECT_EQ(ModeOf(target), c.mode);
        } else {
            EXPECT_EQ(fs::status(target).type(), type);
            // Only a regular file is read back, since reading the pipe would wait for a writer.
            if (type == fs::file_type::regular) {
                EXPECT_EQ(folder.Read("file"), "old");
            }
        }
        EXPECT_TRUE(fs::is_symlink(folder.Path("file")) == (target != folder.Path("file")));
        // Adding the target changes the set only for the link to nothing, where the write makes
        // it; in the other cases the name is there already.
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
    // A leftover is a dot, the file's name, the tag and then exactly six letters or digits, with
    // nothing after them.
    const std::set<std::string> leftovers = {".Schedule.Def.tavrine-Ab12Cd", ".Schedule.Def.tavrine-000000"};
    for (const std::set<std::string>& names : {kept, leftovers}) {
        for (const std::string& name : names)
            folder.WriteBytes(name, "x");
    }
    RemoveLeftoverTemporaries(folder.Path("Schedule.Def"));
    EXPECT_EQ(NamesIn(folder), kept);
}

TEST(AtomicFile, ACopyNeverReplacesAFileNorIsMadeTwice)
{
    TempFolder folder;
    const std::string source = folder.Path("file");
    // The first copy takes the plain name and the next the number 2. The second and third texts
    // have the same length and differ only in their last byte, so a comparison by size or by the
    // first block would take one for the other.
    for (const char* made : {"copy", "copy2", "copy3"}) {
        folder.WriteBytes("file", std::string(100000, 'a') + made);
        std::string used;
        ASSERT_EQ(CopyToFreeName(source, folder.Path("copy"), used), CopyResult::Copied);
        EXPECT_EQ(used, folder.Path(made));
        EXPECT_EQ(folder.Read(made), folder.Read("file"));
    }
    // The bytes of a copy there already: it is named, no other is made.
    folder.WriteBytes("file", std::string(100000, 'a') + "copy2");
    // The source now equals the second copy, not the first, so the search must go on past a name
    // taken by other bytes.
    std::string used;
    ASSERT_EQ(CopyToFreeName(source, folder.Path("copy"), used), CopyResult::Copied);
    EXPECT_EQ(used, folder.Path("copy2"));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"file", "copy", "copy2", "copy3"}));

    EXPECT_EQ(CopyToFreeName(folder.Path("missing"), folder.Path("copy"), used), CopyResult::Failed);
    EXPECT_EQ(errno, ENOENT);

    // Every name taken by other bytes: said as such, nothing replaced.
    for (int number = 4; number <= 9999; ++number)
        folder.WriteBytes("copy" + std::to_string(number), "other");
    folder.WriteBytes("file", "new");
    EXPECT_EQ(CopyToFreeName(source, folder.Path("copy"), used), CopyResult::Existed);
    EXPECT_EQ(folder.Read("copy9999"), "other");
    EXPECT_EQ(NamesIn(folder).size(), 10000u);
}

TEST(AtomicFile, AnAppendingFileIsARegularFileItsOwnerMayWrite)
{
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        // An errno value, or kNotARegularFile where errno has no fitting one. A path with nothing
        // there gets a new file, but a link to nothing is refused, unlike in WriteFileAtomically.
        int error;  // 0: it is written
    } cases[] = {
        {"nothing there", [](const std::string&) {}, 0},
        {"a file", [](const std::string& p) { std::ofstream(p) << "old\n"; }, 0},
        {"a link to a file",
         [](const std::string& p) {
             std::ofstream(p + "-target") << "old\n";
             fs::create_symlink(p + "-target", p);
         },
         0},
        {"a read-only file",
         [](const std::string& p) {
             std::ofstream(p) << "old\n";
             chmod(p.c_str(), 0444);
         },
         EACCES},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, EISDIR},
        {"a named pipe", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, kNotARegularFile},
        {"a link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, kNotARegularFile},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + "-gone", p); }, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.Path("archive");
        c.make(path);
        const auto before = NamesIn(folder);
        AppendingFile file;
        if (c.error != 0) {
            EXPECT_FALSE(file.Open(path));
            EXPECT_EQ(file.Error(), c.error);
            EXPECT_EQ(NamesIn(folder), before) << "a file was made";
            continue;
        }
        ASSERT_TRUE(file.Open(path));
        // 0 for a new file and 4 for one that held "old" and a line end, so it is also the offset
        // at which the added text begins. The read of 100 bytes there stops at the end of the
        // file.
        const long long size = file.Size();
        ASSERT_TRUE(file.Append("new\n"));
        EXPECT_EQ(file.Size(), size + 4);
        EXPECT_EQ(file.Read(size, 100), "new\n");
        EXPECT_EQ(file.Read(0, 3), size > 0 ? "old" : "new");
    }
}

TEST(AtomicFile, AFailedAppendLeavesTheFileAsItWas)
{
    TempFolder folder;
    const std::string path = folder.WriteBytes("archive", "old\n");
    // Twice the limit, so part of the text can reach the file before the append fails, and that
    // part has to be taken back.
    const std::string longer(8192, 'x');
    {
        AppendingFile file;
        ASSERT_TRUE(file.Open(path));
        FileSizeLimit limit(4096);
        EXPECT_FALSE(file.Append(longer));
        EXPECT_EQ(file.Error(), EFBIG);
    }
    EXPECT_EQ(folder.Read("archive"), "old\n");
    {
        // The file did not exist before, so leaving it as it was means removing it. The limit is
        // declared after the file and so ends first, before the file object is destroyed.
        AppendingFile file;
        ASSERT_TRUE(file.Open(folder.Path("new")));
        FileSizeLimit limit(4096);
        EXPECT_FALSE(file.Append(longer));
    }
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"archive"}) << "a file it made stays";
}

}  // namespace
