// Whether a folder is the user's alone: the folder, the folders above it up to the home, and
// the folders above a link to it.

#include "io/PrivateFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PrivateFolder, TheFolderAndEveryFolderAboveIt)
{
    // A root of the test's own, under the temporary folder (sticky, so it passes).
    TempFolder scratch;
    const std::string root = scratch.Path("r");
    const std::string home = root + "/home";
    const std::string data = home + "/.local/share/tavrine";
    const struct {
        const char* what;
        std::string changed;  // the folder whose mode the case sets
        mode_t mode;
        std::string checkedHome;
        FolderFault fault;
        std::string at;
        bool above;
    } cases[] = {
        {"private", data, 0700, home, FolderFault::None, "", false},
        {"others read", data, 0755, home, FolderFault::None, "", false},
        {"group write", data, 0770, home, FolderFault::OthersWrite, data, false},
        {"others write", data, 0703, home, FolderFault::OthersWrite, data, false},
        {"sticky, itself", data, 01777, home, FolderFault::OthersWrite, data, false},
        {"above", home + "/.local", 0777, home, FolderFault::OthersWrite, home + "/.local", true},
        {"sticky above", home + "/.local", 01777, home, FolderFault::None, "", false},
        {"the home", home, 0777, home, FolderFault::OthersWrite, home, true},
        {"above the home is not checked", root, 0777, home, FolderFault::None, "", false},
        {"without a home, up to /", root, 0777, "", FolderFault::OthersWrite, root, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(data);
        for (const std::string& f : {root, home, home + "/.local", home + "/.local/share", data})
            chmod(f.c_str(), 0755);
        chmod(c.changed.c_str(), c.mode);
        const FolderCheck check = CheckPrivateFolder(data + "/", c.checkedHome);
        EXPECT_EQ(check.fault, c.fault);
        if (c.fault != FolderFault::None) {
            EXPECT_EQ(check.folder, c.at);
            EXPECT_EQ(check.above, c.above);
        }
    }
    fs::remove_all(root);
    fs::create_directories(data);
    EXPECT_EQ(CheckPrivateFolder(home + "/missing", home).fault, FolderFault::Unreadable);
    EXPECT_EQ(CheckPrivateFolder(home + "/missing", home).error, ENOENT);

    // A link: the folders above the link are checked as well as those above its target.
    fs::create_directories(home + "/open");
    chmod((home + "/open").c_str(), 0777);
    fs::create_directory_symlink(data, home + "/open/link");
    const FolderCheck viaLink = CheckPrivateFolder(home + "/open/link", home);
    EXPECT_EQ(viaLink.fault, FolderFault::OthersWrite);
    EXPECT_EQ(viaLink.folder, home + "/open");

    // Another user's folder, or one above that is neither the user's nor root's.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
        const FolderCheck theirs = CheckPrivateFolder(data, home);
        EXPECT_EQ(theirs.fault, FolderFault::NotOwned);
        EXPECT_EQ(theirs.owner, 65534u);
        ASSERT_EQ(chown(data.c_str(), 0, 0), 0);
        ASSERT_EQ(chown((home + "/.local").c_str(), 65534, 65534), 0);
        EXPECT_EQ(CheckPrivateFolder(data, home).fault, FolderFault::NotOwned);
    }
}

// Made in the walk that checks it: each missing folder 0700 whatever the umask, and nothing
// made inside a folder that fails.
TEST(PrivateFolder, MadeWhereItIsChecked)
{
    TempFolder scratch;
    const std::string home = scratch.Path("home");
    fs::create_directories(home);
    chmod(home.c_str(), 0755);
    const mode_t mask = umask(0077);
    EXPECT_TRUE(MakePrivateFolder(home + "/a/b/c/", home).Passed());
    umask(mask);
    for (const std::string& f : {home + "/a", home + "/a/b", home + "/a/b/c"}) {
        struct stat st {};
        ASSERT_EQ(stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << f;
    }
    EXPECT_TRUE(MakePrivateFolder(home + "/a/b/c", home).Passed());  // there already

    chmod((home + "/a").c_str(), 0777);
    const FolderCheck open = MakePrivateFolder(home + "/a/x/y", home);
    EXPECT_EQ(open.fault, FolderFault::OthersWrite);
    EXPECT_EQ(open.folder, home + "/a");
    EXPECT_FALSE(fs::exists(home + "/a/x"));
    chmod((home + "/a").c_str(), 0700);

    // A link on the way: another user's in a folder others may write is refused, the user's
    // or root's is followed, and so is anyone's where no one else may write.
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another user need root";
    const std::string shared = scratch.Path("shared"), closed = home + "/closed";
    fs::create_directories(shared);
    chmod(shared.c_str(), 01777);
    fs::create_directories(closed);
    fs::create_directory_symlink(home + "/a/b", shared + "/link");
    fs::create_directory_symlink(home + "/a/b", closed + "/link");
    ASSERT_EQ(lchown((shared + "/link").c_str(), 65534, 65534), 0);
    ASSERT_EQ(lchown((closed + "/link").c_str(), 65534, 65534), 0);
    const FolderCheck foreign = CheckPrivateFolder(shared + "/link/c", home);
    EXPECT_EQ(foreign.fault, FolderFault::ForeignLink);
    EXPECT_EQ(foreign.folder, shared + "/link");
    EXPECT_EQ(foreign.owner, 65534u);
    EXPECT_TRUE(CheckPrivateFolder(closed + "/link/c", home).Passed());
    ASSERT_EQ(lchown((shared + "/link").c_str(), 0, 0), 0);
    EXPECT_TRUE(CheckPrivateFolder(shared + "/link/c", home).Passed());
}

}  // namespace
