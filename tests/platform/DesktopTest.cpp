/*
 * Checks the autostart entry and its folder, the opening of a document and the program's own path.
 * Entries are read back with ParseExecKey, so the quoting is judged by the argument list it yields
 * rather than by its spelling. Where the folder depends on the environment, the tests set
 * XDG_CONFIG_HOME and HOME through a ScopedEnvironment, and those that touch files work inside a
 * TempFolder.
 */
#include "io/EngineHost.h"
#include "platform/Desktop.h"
#include "support/DesktopEntry.h"
#include "support/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(ExecProgram, EveryPathComesBackAsTheOneProgram)
{
    // These hold what has a meaning in an Exec key: quotes, backslashes, dollar signs and
    // backticks within a quoted argument, percent signs as field codes, and blanks or line breaks
    // that could split the argument or the line.
    const std::string paths[] = {
        "/opt/tavrine/tavrine",
        "/home/user/My Programs/Tavrine 1.77/tavrine",
        "/tmp/a \"quoted\" name/tavrine",
        "/tmp/100%/%f %u %%/tavrine",
        "/tmp/$HOME/${PATH}/$(id)/tavrine",
        "/tmp/`id`/tavrine",
        "/tmp/back\\slash\\\\/\\s\\n/tavrine",
        "/tmp/it's; rm -rf ~ & | < > * ? # ( )/tavrine",
        "/tmp/tab\there/line\nbreak/cr\rhere/tavrine",
        "/tmp/カレンダー/暦 ツール/tavrine",
        "/tmp/trailing blank /tavrine ",
    };
    for (const std::string& path : paths) {
        const std::string entry = AutostartEntry(path);
        ASSERT_FALSE(entry.empty()) << path;
        const ExecLine exec = ParseExecKey(entry);
        EXPECT_EQ(exec.error, "") << path << "\n" << entry;
        // One element equal to the whole path: an unquoted blank would give several, and an
        // unescaped %f or %% a different text.
        EXPECT_EQ(exec.argv, std::vector<std::string>{path}) << entry;
    }
}

TEST(ExecProgram, PathsNoEntryCanNameAreRefused)
{
    // In turn: an empty path, two control characters, bytes that never occur in UTF-8, and a
    // character cut after two of its three bytes. An empty result is the refusal.
    for (const std::string& path : {std::string(), std::string("/tmp/\x01/tavrine"), std::string("/tmp/\x7f/tavrine"),
                                    std::string("/tmp/\xff\xfe/tavrine"), std::string("/tmp/\xe6\x9a/tavrine")}) {
        EXPECT_EQ(ExecProgram(path), "");
        EXPECT_EQ(AutostartEntry(path), "");
    }
}

TEST(ExecProgram, TheEntryIsOneApplicationWithoutArguments)
{
    const std::string entry = AutostartEntry("/opt/tavrine/tavrine");
    // The path is quoted even though nothing in it needs quoting.
    EXPECT_EQ(entry,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Tavrine\n"
              "Exec=\"/opt/tavrine/tavrine\"\n"
              "Terminal=false\n");
}

TEST(AutostartFolder, FollowsTheBaseDirectoryRules)
{
    // A null pointer stands for an unset variable. XDG_CONFIG_HOME counts only as an absolute
    // path; otherwise .config under HOME is taken, and without an absolute HOME the result is
    // empty.
    const struct {
        const char* configHome;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/autostart"},
        {"/x/config/", "/home/u", "/x/config/autostart"},
        {nullptr, "/home/u", "/home/u/.config/autostart"},
        {"", "/home/u", "/home/u/.config/autostart"},
        {"relative/config", "/home/u", "/home/u/.config/autostart"},  // relative paths are ignored
        {nullptr, nullptr, ""},
        {"relative", "also/relative", ""},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", c.configHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(AutostartFolder(), c.folder) << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(WriteAutostartEntry, MakesThePrivateFolderAndReplacesTheEntry)
{
    TempFolder folder;
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", folder.Path("new/config").c_str());
    const fs::path entry = folder.Path("new/config/autostart/Tavrine.desktop");

    ASSERT_TRUE(WriteAutostartEntry("/first/tavrine"));
    for (const char* made : {"new", "new/config", "new/config/autostart"}) {
        struct stat st;
        ASSERT_EQ(stat(folder.Path(made).c_str(), &st), 0) << made;
        // The mode is asked of the parents made on the way too, not only of the folder that holds
        // the entry.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    ASSERT_TRUE(WriteAutostartEntry("/second place/tavrine"));
    EXPECT_EQ(ParseExecKey(folder.Read("new/config/autostart/Tavrine.desktop")).argv,
              std::vector<std::string>{"/second place/tavrine"});
    // A single file in the folder shows that the second write replaced the first and left no
    // temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    // A path no entry can name leaves the one written before.
    EXPECT_FALSE(WriteAutostartEntry("/bad/\x01/tavrine"));
    EXPECT_EQ(ParseExecKey(folder.Read("new/config/autostart/Tavrine.desktop")).argv,
              std::vector<std::string>{"/second place/tavrine"});
}

TEST(WriteAutostartEntry, WritesNothingWithoutAFolder)
{
    // With both variables unset AutostartFolder returns an empty string, so there is nowhere to
    // write.
    TempFolder folder;
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("HOME", nullptr);
    EXPECT_FALSE(WriteAutostartEntry("/opt/tavrine/tavrine"));

    // A file where the folder should be.
    folder.WriteBytes("config", "not a folder");
    // The path now leads through a plain file, so no autostart folder can be made beneath it, and
    // the file has to keep its content.
    environment.Set("XDG_CONFIG_HOME", folder.Path("config").c_str());
    EXPECT_FALSE(WriteAutostartEntry("/opt/tavrine/tavrine"));
    EXPECT_EQ(folder.Read("config"), "not a folder");
}

TEST(OpenDocument, AMissingFileIsNotHandedOn)
{
    TempFolder folder;
    bool told = false;
    EXPECT_FALSE(OpenDocument(folder.Path("Help/index.html"), nullptr, [&] { told = true; }));
    EXPECT_FALSE(OpenDocument(folder.Folder(), nullptr, [&] { told = true; }));  // a folder is no document
    // Gives a callback queued on the event loop its chance to run; without this a late one would
    // go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(told);  // the caller says it, at once
}

TEST(OpenDocument, TheUrlKeepsThePathsBytes)
{
    EXPECT_EQ(FileUrl("/tmp/a b/index.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/a b/index.html")));
    EXPECT_EQ(FileUrl("/tmp/日付/index.html"), QUrl::fromLocalFile(QStringLiteral("/tmp/日付/index.html")));
    // FF 8E is not UTF-8, and decoding it into a QString would replace the bytes. Each must
    // therefore appear percent-encoded as it is.
    EXPECT_EQ(FileUrl("/tmp/\xff\x8e/index.html").toEncoded(), "file:///tmp/%FF%8E/index.html");
}

TEST(ProgramPath, IsTheRunningProgram)
{
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // /proc/self/exe is Linux's link to the running executable; equivalent compares the files
    // themselves, so the spelling of the paths may differ.
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

}  // namespace
