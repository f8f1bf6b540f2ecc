// Where the calendar's files live: beside a writable program folder, or in the user's own
// folder for a system install; the first files of that folder, the copy from a per-user
// install, and a document that reads and writes there.

#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "io/AtomicFile.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test and restores it afterwards.
class ScopedVariable {
public:
    // The name is kept as a bare pointer, so it has to outlive the object; the tests pass string
    // literals. An empty optional for the value means the variable is to be absent.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name)
    {
        // Copied into m_old before Set runs, because setenv and unsetenv may invalidate the text
        // getenv returned. A variable that was not set leaves m_old empty, and the destructor then
        // unsets it again.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }
    // A copy would put the old value back a second time, perhaps while another test's value is in
    // force.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Unset and empty stay two different states: nullopt removes the variable, while "" sets it to
    // an empty string. The location cases test both.
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

// Every entry under a folder, for "nothing was made".
std::string Listing(const std::string& folder)
{
    // Holds paths only, not contents or modes, so equal listings mean that no entry was added or
    // removed. The iterator throws if the folder itself does not exist.
    std::string names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names += entry.path().string() + "\n";
    return names;
}

// Each test gets its own unmarked program folder and an empty home below a separate scratch
// folder. The environment is left alone here: a test points HOME and XDG_DATA_HOME at these
// folders itself, before it asks for a decision.
class FileLocationsTest : public testing::Test {
protected:
    FileLocationsTest()
    {
        // The shipped files of a program folder.
        program.Write("元号.Def", "令和 2019/04/30\n平成 1989/01/07\n");
        program.Write("祝日.Def", "");
        program.Write("暦日.Def", "");
        program.Write("暦注.Def", "");
        // Usr.Def gets a text of its own so that a test can tell the shipped file from one a user
        // wrote.
        program.Write("Usr.Def", "; 出荷時の例\n");
        program.Write("Schedule.Def", "");
        home = scratch.Path("home");
        fs::create_directories(home);
    }
    // Drops the locations a test may have installed, so that the next test in this process starts
    // without them.
    ~FileLocationsTest() override { SetFileLocations(nullptr); }

    // The mark is an empty file; its presence makes the folder a system install even though the
    // test can write there.
    void Mark() const { program.WriteBytes("system-install", ""); }
    // The user's folder when XDG_DATA_HOME is unset, empty or relative. It ends in a slash because
    // file names are appended directly.
    std::string DataFolder() const { return home + "/.local/share/tavrine/"; }
    // Where a per-user install keeps its files; the window copies from here if appointments are
    // found.
    std::string OldFolder() const { return home + "/.local/lib/tavrine/"; }

    FakeHost host;
    TempFolder program;
    TempFolder scratch;
    std::string home;
};

TEST_F(FileLocationsTest, TheFolderOfEachFileFollowsTheInstallAndTheEnvironment)
{
    struct Case {
        const char* what;
        bool mark;
        std::optional<std::string> home;  // relative to the scratch folder when it starts with "@"
        std::optional<std::string> xdg;
        bool system;
        const char* userFolder;  // relative to the scratch folder; nullptr: the program's folder
        // What the window must report. The read-only use is expected to report None in all the
        // cases, even without a home.
        LocationProblem windowProblem;
    };
    // An absolute XDG_DATA_HOME decides alone, so HOME may then be missing. A relative or empty
    // one counts as unset and HOME takes over, which must itself be absolute: "home" with "xdg"
    // gives NoHome.
    const Case cases[] = {
        {"a writable folder without the mark", false, "@home", "@xdg", false, nullptr, LocationProblem::None},
        {"the mark, XDG_DATA_HOME absolute", true, "@home", "@xdg", true, "xdg/tavrine/", LocationProblem::None},
        {"the mark, XDG_DATA_HOME with a trailing slash", true, "@home", "@xdg/", true, "xdg/tavrine/",
         LocationProblem::None},
        {"the mark, XDG_DATA_HOME relative", true, "@home", "xdg", true, "home/.local/share/tavrine/",
         LocationProblem::None},
        {"the mark, XDG_DATA_HOME empty", true, "@home", "", true, "home/.local/share/tavrine/", LocationProblem::None},
        {"the mark, XDG_DATA_HOME unset", true, "@home", std::nullopt, true, "home/.local/share/tavrine/",
         LocationProblem::None},
        {"the mark, HOME unset, XDG_DATA_HOME absolute", true, std::nullopt, "@xdg", true, "xdg/tavrine/",
         LocationProblem::None},
        {"the mark, HOME unset", true, std::nullopt, std::nullopt, true, nullptr, LocationProblem::NoHome},
        {"the mark, HOME empty", true, "", std::nullopt, true, nullptr, LocationProblem::NoHome},
        {"the mark, HOME relative", true, "home", "xdg", true, nullptr, LocationProblem::NoHome},
    };
    // Names are joined to this without a separator, so it has to end in a slash.
    const std::string root = scratch.Folder();
    // "@xdg/" becomes the scratch folder plus "xdg/", trailing slash kept. "xdg" stays relative,
    // and both nullopt and "" pass through unchanged, so unset and empty remain separate cases.
    const auto expand = [&](const std::optional<std::string>& value) -> std::optional<std::string> {
        if (value && !value->empty() && value->front() == '@')
            return root + value->substr(1);
        return value;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // The mark of the previous case would otherwise carry over and turn an unmarked case into
        // a system install.
        fs::remove(program.Path("system-install"), ignored);
        if (c.mark)
            Mark();
        // Both guards live in the loop body, so the environment is restored after each case, also
        // when the case ends with continue.
        ScopedVariable homeVariable("HOME", expand(c.home));
        ScopedVariable xdgVariable("XDG_DATA_HOME", expand(c.xdg));
        const std::string expected = c.userFolder ? root + c.userFolder : program.Folder();

        // tavrine-cal: nothing is made, every file is the program's until the window ran.
        const std::string before = Listing(root);
        // The reader has to come first. Once the window has put the first files into the user's
        // folder, the reader takes Usr.Def and Schedule.Def from there and the program paths
        // expected below no longer hold.
        const LocationDecision reader = DecideFileLocations(program.Folder(), FileUse::ReadOnly);
        EXPECT_EQ(reader.problem, LocationProblem::None);
        EXPECT_EQ(reader.files.systemInstall, c.system);
        // The folder is already the user's while the two paths below still point to the program's
        // files, since nothing exists in the user's folder yet.
        EXPECT_EQ(reader.files.userFolder, expected);
        EXPECT_EQ(reader.files.userPath, program.Path("Usr.Def"));
        EXPECT_EQ(reader.files.schedulePath, program.Path("Schedule.Def"));
        EXPECT_EQ(Listing(root), before);

        const LocationDecision window = DecideFileLocations(program.Folder(), FileUse::Window);
        EXPECT_EQ(window.problem, c.windowProblem);
        // Without a home there is no user folder to check, only a message and an untouched scratch
        // folder. Nothing was made, so skipping the cleanup at the end of the loop is fine.
        if (c.windowProblem != LocationProblem::None) {
            EXPECT_FALSE(LocationProblemMessage(window).empty());
            EXPECT_EQ(Listing(root), before);
            continue;
        }
        EXPECT_EQ(window.files.systemInstall, c.system);
        EXPECT_EQ(window.files.userFolder, expected);
        EXPECT_EQ(window.files.programFolder, program.Folder());
        EXPECT_EQ(window.files.userPath, expected + "Usr.Def");
        EXPECT_EQ(window.files.schedulePath, expected + "Schedule.Def");
        EXPECT_EQ(window.files.settingsPath, expected + "Tavrine.Ini");
        // The era file is not among the first files copied, so it is still read from the program's
        // folder.
        EXPECT_EQ(window.files.eraPath, program.Path("元号.Def"));
        if (c.system)
            EXPECT_TRUE(fs::is_regular_file(expected + "Schedule.Def"));
        else
            EXPECT_EQ(Listing(root), before);
        // Several cases in a row resolve to home/.local/share/tavrine/. Left in place, the files
        // of one case would be found by the reader of the next, which expects the program's.
        fs::remove_all(root + "xdg", ignored);
        fs::remove_all(root + "home/.local", ignored);
    }
}

TEST_F(FileLocationsTest, AFolderTheUserCannotWriteIsASystemInstall)
{
    // Permission bits do not stop root: run the decision as nobody in a child process.
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    // Mode 0555: everyone can read and enter the program folder, and a process without root's
    // privileges cannot write to it.
    fs::permissions(program.Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Mode 0701: the child runs as another user and needs the execute bit to pass through this
    // folder to home.
    fs::permissions(scratch.Folder(), fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    // Giving up root cannot be undone within a process, so a child does it and the test process
    // keeps its rights. The child reports through its exit status, because a failed expectation
    // recorded there would not reach the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process is no longer allowed to change it. When
        // the tests do not run as root, the ids stay as they are.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        // access checks the real user id, which setuid called by root changes along with the
        // effective one.
        if (access(program.Folder().c_str(), W_OK) == 0)
            _exit(11);  // still writable: the check below would prove nothing
        const LocationDecision d = DecideFileLocations(program.Folder(), FileUse::ReadOnly);
        // _exit skips destructors and exit handlers, so the child neither tears down the fixture
        // it shares with the parent nor goes on to the remaining tests.
        _exit(d.files.systemInstall && d.files.userFolder == DataFolder() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no nobody, 11: still writable, 1: not a system install";
}

// The choice is made file by file: the two definition files present in the user's folder win,
// while the other two still come from the program's.
TEST_F(FileLocationsTest, DefinitionFilesTheUserPutInTheirFolderAreReadFromThere)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() + "祝日.Def") << "";
    std::ofstream(DataFolder() + "暦注.Def") << "";
    for (FileUse use : {FileUse::ReadOnly, FileUse::Window}) {
        const FileLocations files = DecideFileLocations(program.Folder(), use).files;
        EXPECT_EQ(files.holidayPath, DataFolder() + "祝日.Def");
        EXPECT_EQ(files.selectedPath, DataFolder() + "暦注.Def");
        EXPECT_EQ(files.eraPath, program.Path("元号.Def"));
        EXPECT_EQ(files.almanacPath, program.Path("暦日.Def"));
    }
    // The window gave the folder its first files; tavrine-cal reads them from now on.
    const FileLocations reader = DecideFileLocations(program.Folder(), FileUse::ReadOnly).files;
    EXPECT_EQ(reader.userPath, DataFolder() + "Usr.Def");
    EXPECT_EQ(reader.schedulePath, DataFolder() + "Schedule.Def");
}

TEST_F(FileLocationsTest, TheFirstStartMakesThePrivateFolderWithCopiesOfTheShippedFiles)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    // A plain mkdir with 0700 under this mask would give 0500, a folder its owner cannot write to.
    // The modes checked below therefore need more than the mode passed at creation.
    const mode_t oldMask = umask(0277);  // the folders are 0700 whatever the umask
    const LocationDecision d = DecideFileLocations(program.Folder(), FileUse::Window);
    // The mask belongs to the whole process, so it is put back before the first assertion that can
    // leave the test.
    umask(oldMask);
    ASSERT_EQ(d.problem, LocationProblem::None);
    EXPECT_EQ(ModeOf(DataFolder()), 0700u);
    EXPECT_EQ(ModeOf(home + "/.local/share"), 0700u);
    EXPECT_EQ(ModeOf(home + "/.local"), 0700u);
    for (const char* name : {"Usr.Def", "Schedule.Def"}) {
        std::ifstream in(DataFolder() + name, std::ios::binary);
        const std::string copy{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(copy, program.Read(name)) << name;
        // Only the owner's read and write bits are checked; the other bits are free to differ.
        EXPECT_EQ(ModeOf(DataFolder() + name) & 0600u, 0600u) << name;
    }
    EXPECT_FALSE(fs::exists(DataFolder() + "元号.Def"));
    // Copies of the shipped files do not count here: copiedFrom names a per-user install, and
    // there is none.
    EXPECT_TRUE(d.files.copiedFrom.empty());
}

TEST_F(FileLocationsTest, TheFirstFilesNeverReplaceTheUsers)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(DataFolder());
    // With Usr.Def alone in the folder, the missing Schedule.Def is still added. The second half
    // of the test has it the other way round: Schedule.Def is there, and the missing Usr.Def is
    // not made again.
    std::ofstream(DataFolder() + "Usr.Def") << "; mine\n";
    DecideFileLocations(program.Folder(), FileUse::Window);
    std::ifstream in(DataFolder() + "Usr.Def");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "; mine");
    EXPECT_TRUE(fs::exists(DataFolder() + "Schedule.Def"));

    // Later starts copy nothing, even for a Usr.Def the user removed: the shipped one is read.
    fs::remove(DataFolder() + "Usr.Def");
    const LocationDecision later = DecideFileLocations(program.Folder(), FileUse::Window);
    EXPECT_FALSE(fs::exists(DataFolder() + "Usr.Def"));
    EXPECT_EQ(later.problem, LocationProblem::None);
    EXPECT_EQ(later.files.userPath, program.Path("Usr.Def"));
    EXPECT_EQ(later.files.schedulePath, DataFolder() + "Schedule.Def");
}

// A user's folder others may write: the window makes and writes nothing and names the folder
// and the mend; tavrine-cal reads from it and learns why it is unsafe. A program folder others
// may write is a system install.
TEST_F(FileLocationsTest, AFolderOthersMayWriteIsNotUsedForWriting)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(DataFolder());
    // Set by chmod because the mode given at creation is narrowed by the umask.
    chmod(DataFolder().c_str(), 0777);
    const std::string before = Listing(scratch.Folder());
    const LocationDecision window = DecideFileLocations(program.Folder(), FileUse::Window);
    EXPECT_EQ(window.problem, LocationProblem::UnsafeFolder);
    EXPECT_EQ(Listing(scratch.Folder()), before);
    // The message names the folder without its trailing slash, so the last character is cut off.
    const std::string folder = DataFolder().substr(0, DataFolder().size() - 1);
    EXPECT_EQ(
        LocationProblemMessage(window),
        "予定を保存するフォルダー " + folder +
            " は他のユーザーも書き込めるため安全ではありません。自分だけが書き込めるようにしてください: chmod 700 " +
            folder);
    const LocationDecision reader = DecideFileLocations(program.Folder(), FileUse::ReadOnly);
    EXPECT_EQ(reader.problem, LocationProblem::None);
    // Reading goes on without a problem, but the reason is still handed over in folder.fault.
    EXPECT_EQ(reader.folder.fault, FolderFault::OthersWrite);

    // Not there yet, under a folder others may write: not made.
    fs::remove_all(home + "/.local");
    fs::create_directories(home + "/.local");
    chmod((home + "/.local").c_str(), 0777);
    // The data folder does not exist here, so the fault comes from .local, the folder above it
    // that does.
    EXPECT_EQ(DecideFileLocations(program.Folder(), FileUse::Window).problem, LocationProblem::UnsafeFolder);
    EXPECT_FALSE(fs::exists(home + "/.local/share"));
    EXPECT_TRUE(DecideFileLocations(program.Folder(), FileUse::ReadOnly).folder.Passed());  // nothing to read there

    // With the mark gone, the mode alone decides: 0777 makes a system install, 0700 does not.
    fs::remove(program.Path("system-install"));
    chmod(program.Folder().c_str(), 0777);
    EXPECT_TRUE(DecideFileLocations(program.Folder(), FileUse::ReadOnly).files.systemInstall);
    chmod(program.Folder().c_str(), 0700);
    EXPECT_FALSE(DecideFileLocations(program.Folder(), FileUse::ReadOnly).files.systemInstall);
}

TEST_F(FileLocationsTest, ThePerUserInstallsFilesAreCopiedNotMovedAndToldOnce)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(OldFolder());
    const std::string schedule = ";\n会議 2999/01/01 1\n";
    const std::string user = "; 私の日\n";
    const std::string settings = "[Tavrine]\n10,20,1\n";
    // All three contents differ from the shipped ones, so the comparison below shows which folder
    // a copy came from.
    std::ofstream(OldFolder() + "Schedule.Def") << schedule;
    std::ofstream(OldFolder() + "Usr.Def") << user;
    std::ofstream(OldFolder() + "Tavrine.Ini") << settings;

    const LocationDecision first = DecideFileLocations(program.Folder(), FileUse::Window);
    EXPECT_EQ(first.files.copiedFrom, OldFolder());
    const std::string message = CopiedFilesMessage(first.files);
    EXPECT_NE(message.find(OldFolder()), std::string::npos);
    EXPECT_NE(message.find(DataFolder()), std::string::npos);
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    // The first element spells out std::pair and so fixes the element type; the braced ones after
    // it are converted to that.
    for (const auto& [name, bytes] :
         {std::pair{"Schedule.Def", schedule}, {"Usr.Def", user}, {"Tavrine.Ini", settings}}) {
        EXPECT_EQ(read(DataFolder() + name), bytes) << name;
        EXPECT_EQ(read(OldFolder() + name), bytes) << name << " was not left where it was";
    }
    // Told once: the next start finds the folder whole.
    EXPECT_TRUE(DecideFileLocations(program.Folder(), FileUse::Window).files.copiedFrom.empty());
}

// Schedule.Def is what makes an old folder worth copying. Without it, neither the old Usr.Def nor
// the old settings are taken, and the shipped Usr.Def is used.
TEST_F(FileLocationsTest, APerUserInstallWithoutAppointmentsIsNotCopied)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    fs::create_directories(OldFolder());
    std::ofstream(OldFolder() + "Usr.Def") << "; old\n";
    std::ofstream(OldFolder() + "Tavrine.Ini") << "[Tavrine]\n1,2,0\n";
    const LocationDecision d = DecideFileLocations(program.Folder(), FileUse::Window);
    EXPECT_TRUE(d.files.copiedFrom.empty());
    std::ifstream in(DataFolder() + "Usr.Def", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), program.Read("Usr.Def"));
    EXPECT_FALSE(fs::exists(DataFolder() + "Tavrine.Ini"));
}

TEST_F(FileLocationsTest, TheDocumentReadsAndWritesWhereTheDecisionSays)
{
    Mark();
    ScopedVariable homeVariable("HOME", home);
    ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
    host.today = {2024, 5, 1, 3};
    const LocationDecision d = DecideFileLocations(program.Folder(), FileUse::Window);
    // Installed before the document is built, since its paths are already set when the constructor
    // returns.
    SetFileLocations(&d.files);

    const std::string shipped = program.Read("Schedule.Def");
    {
        // The inner block ends the document before the file is read back, so the test sees what it
        // left on disk.
        CTavrineDoc doc;
        EXPECT_EQ(doc.m_userPath, DataFolder() + "Usr.Def");
        ASSERT_TRUE(doc.Schedules().Create({2024, 5, 10}, {"歯医者", "午後三時", "1"}));
    }
    std::ifstream in(DataFolder() + "Schedule.Def", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    // The file holds Shift_JIS, so the name is converted before the search.
    EXPECT_NE(written.find(Sjis("歯医者")), std::string::npos);
    EXPECT_EQ(program.Read("Schedule.Def"), shipped);
}

// Needs no fixture: the folder does not have to exist, because only the paths built from the
// host's folder are compared.
TEST(FileLocations, WithoutInstalledLocationsEverythingLiesBesideTheHostsFolder)
{
    FakeHost host;
    host.programFolder = "/some/where/";
    SetFileLocations(nullptr);
    const FileLocations files = CurrentFileLocations();
    EXPECT_EQ(files.userFolder, "/some/where/");
    EXPECT_EQ(files.schedulePath, "/some/where/Schedule.Def");
    EXPECT_EQ(files.settingsPath, "/some/where/Tavrine.Ini");
    EXPECT_FALSE(files.systemInstall);
}

// What killed writes left of each file written through a temporary goes, in a system install's
// folder too; names that only look alike stay.
TEST_F(FileLocationsTest, LeftoversOfEveryWrittenFileGo)
{
    // The unmarked round has to come first, as the mark set in the second round is not removed
    // within the test.
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "a system install" : "beside the program");
        ScopedVariable homeVariable("HOME", home);
        ScopedVariable xdgVariable("XDG_DATA_HOME", std::nullopt);
        if (system)
            Mark();
        const LocationDecision d = DecideFileLocations(program.Folder(), FileUse::Window);
        ASSERT_EQ(d.problem, LocationProblem::None);
        const std::string at = d.files.userFolder;
        // A leftover is a dot, the name of a written file, ".tavrine-" and six letters or digits.
        // The backup and the archive of the schedule count as written files too.
        const std::vector<std::string> leftovers = {".Schedule.Def.tavrine-Ab12Cd", ".Schedule.Def.bak.tavrine-000000",
                                                    ".ScheduleArchive.Def.tavrine-x9Y8z7",
                                                    ".Tavrine.Ini.tavrine-Q1w2E3", ".Usr.Def.tavrine-zzzzzz"};
        // Each name misses by one thing: five characters at the end instead of six, no leading
        // dot, and a definition file that is not among the written ones.
        const std::vector<std::string> kept = {".Tavrine.Ini.tavrine-Q1w2E", "Tavrine.Ini.tavrine-Q1w2E3",
                                               ".元号.Def.tavrine-Ab12Cd"};
        for (const auto* names : {&leftovers, &kept}) {
            for (const std::string& name : *names)
                std::ofstream(at + name) << "half";
        }
        RemoveLeftoversOfWrites(d.files);
        for (const std::string& name : leftovers)
            EXPECT_FALSE(fs::exists(at + name)) << name;
        for (const std::string& name : kept)
            EXPECT_TRUE(fs::exists(at + name)) << name;
    }
}

}  // namespace
