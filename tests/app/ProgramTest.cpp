// The program as a user starts it: copied with its definition files into a folder of the test
// and run on the offscreen platform. tavrine-driven is the program's own main with a driver
// that works the window (support in ProgramDriver.cpp).

#include "calendar/CivilDate.h"
#include "definitions/CalendarStore.h"
#include "support/Appointments.h"
#include "support/FakeHost.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a start under the sanitizers on a busy machine
// A start that asks the running instance and is answered: well below the 8 s it waits for an
// answer, with room for the start itself under the sanitizers.
constexpr auto kStartAndAnswer = 4s;

// Changes to the environment a program starts with: a value, or nullopt to unset it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// The programs' clock: the test clock, kept two months from the calendar's ends, as the tests'
// appointments lie up to a month around today. The clock's own tests set theirs.
const std::string& Clock()
{
    static const std::string clock = TestClockWithRoom(60);
    return clock;
}

// The changes that start a program's clock at a local time.
EnvironmentChanges ClockChanges(const std::string& clock)
{
    EnvironmentChanges changes;
    for (const std::string& entry : TestClockEnvironment(TAVRINE_FAKETIME_LIB, clock))
        changes.emplace(entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1));
    return changes;
}

// This process's environment on the offscreen platform, with the changes; the program's clock
// starts at Clock() unless the changes set one of their own.
std::vector<std::string> Environment(EnvironmentChanges changes)
{
    changes.emplace("QT_QPA_PLATFORM", "offscreen");
    if (!changes.contains("LD_PRELOAD"))
        changes.merge(ClockChanges(Clock()));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!changes.contains(std::string(entry.substr(0, entry.find('=')))))
            env.emplace_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            env.push_back(name + "=" + *value);
    }
    return env;
}

// A command that starts at the test clock through env(1): run as another user, the clock goes to
// the command and not to setpriv, whose libfaketime memory that user could not open.
std::vector<std::string> WithTestClock(const std::vector<std::string>& command)
{
    std::vector<std::string> clocked = {"/usr/bin/env"};
    for (const std::string& entry : TestClockEnvironment(TAVRINE_FAKETIME_LIB, Clock()))
        clocked.push_back(entry);
    clocked.insert(clocked.end(), command.begin(), command.end());
    return clocked;
}

// A started program: its standard output read line by line, its errors kept in a file.
class Program {
public:
    Program(const std::string& executable, const std::vector<std::string>& args, const std::string& errorFile,
            std::vector<std::string> env)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> strings{executable};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        if (spawned != 0)
            throw std::runtime_error("cannot start " + executable);
    }
    ~Program()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        close(m_out);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The next line of its output; empty at the end of it or when none comes in time.
    std::string ReadLine()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) const { kill(m_pid, signal); }

    bool Running()
    {
        if (m_status)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
        return !m_status;
    }

    // Its exit code, 128 + the signal that ended it, or -1 when it is still running in time.
    int Wait(std::chrono::milliseconds patience = kPatience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        if (!m_status)
            return -1;
        return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    std::optional<int> m_status;
};

DateTriple Today()
{
    return TestToday(Clock());
}

std::string Date(const DateTriple& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", d.year, d.month, d.day);
    return text;
}

// Every file of a folder with its bytes and its time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const TempFolder& folder)
{
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder()))
        files[entry.path().filename()] = {folder.Read(entry.path().filename()), entry.last_write_time()};
    return files;
}

class ProgramTest : public testing::Test {
protected:
    // The program's folder as the build lays it out, with the user's files of the test; in a
    // folder of that name inside the test's folder when one is given.
    void Install(const std::string& executable, const std::string& schedule, const std::string& subfolder = "")
    {
        m_home = folder.Folder() + subfolder;
        if (!subfolder.empty())
            fs::create_directory(m_home);
        fs::copy_file(executable, m_home + "tavrine");
        for (const char* name : {"元号.Def", "祝日.Def", "暦日.Def", "暦注.Def"})
            fs::copy_file(std::string(TAVRINE_DATA_DIR) + name, m_home + name);
        folder.Write(subfolder + "Usr.Def", "");
        folder.Write(subfolder + "Schedule.Def", schedule);
    }

    std::unique_ptr<Program> Start(const std::vector<std::string>& args = {}, const EnvironmentChanges& changes = {})
    {
        return std::make_unique<Program>(m_home + "tavrine", args, errors.Path("stderr-" + std::to_string(++m_started)),
                                         Environment(changes));
    }

    // The clock of the programs started with ClockEnvironment() (libfaketime): a local time
    // that stands still until the test moves it.
    void SetClock(const std::string& localTime) const { errors.WriteBytes("clock", localTime + "\n"); }
    EnvironmentChanges ClockEnvironment() const
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {
            {"LD_PRELOAD", TAVRINE_FAKETIME_LIB},
            {"FAKETIME", std::nullopt},  // the file's time, not the test clock's
            {"FAKETIME_TIMESTAMP_FILE", errors.Path("clock")},
            {"FAKETIME_NO_CACHE", "1"},
            {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},  // Qt's timers keep running
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"},
        };
    }

    // The programs' clock at noon of Clock()'s day, for a test that compares the folder before and
    // after: at a day change the window writes the schedule file.
    static EnvironmentChanges NoonClock() { return ClockChanges(Clock().substr(0, 10) + " 12:00:00"); }

    std::string Errors() const { return Errors(m_started); }
    // What the program started as the nth (Started() right after it) said.
    std::string Errors(int nth) const { return errors.Read("stderr-" + std::to_string(nth)); }
    int Started() const { return m_started; }

    // A command run as another user (setpriv), with the environment's changes.
    std::unique_ptr<Program> StartAs(uid_t uid, const std::vector<std::string>& command,
                                     EnvironmentChanges changes = {})
    {
        std::vector<std::string> args = {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
                                         "--clear-groups"};
        if (!changes.contains("LD_PRELOAD")) {
            const std::vector<std::string> clocked = WithTestClock(command);
            args.insert(args.end(), clocked.begin(), clocked.end());
            changes.emplace("LD_PRELOAD", std::nullopt);
        } else {
            args.insert(args.end(), command.begin(), command.end());
        }
        return std::make_unique<Program>("/usr/bin/setpriv", args, errors.Path("stderr-" + std::to_string(++m_started)),
                                         Environment(changes));
    }
    std::string Home() const { return m_home; }

    // The appointments of the schedule file as the store reads it, in file order.
    std::vector<Event> ReadSchedule()
    {
        return ReadScheduleFile(*std::make_unique<CCalendar>(), m_home + "Schedule.Def").entries;
    }

    // The titles of the schedule file, in file order, as UTF-8.
    std::vector<std::string> ScheduleTitles() { return Titles(ReadSchedule()); }

    FakeHost host;
    TempFolder folder;  // the program's folder
    TempFolder errors;  // what the programs say on stderr, outside their folder

private:
    int m_started = 0;
    std::string m_home;  // the folder the program lies in, with a trailing "/"
};

TEST_F(ProgramTest, EveryConfirmedChangeSurvivesAKill)
{
    const DateTriple today = Today(), tomorrow = AddDays(today, 1), later = AddDays(today, 2);
    Install(TAVRINE_DRIVEN, "打合せ " + Date(tomorrow) + " 4\n{\n議題\n}\n出張 " + Date(later) + " 4\n{\n大阪\n}\n");

    // Each run makes one change through the window and is killed once it is confirmed; the
    // next run starts on what the killed one left.
    const struct {
        std::vector<std::string> action;
        std::vector<std::string> titles;  // the file's entries afterwards, in file order
    } runs[] = {
        {{"create", "会議", "資料\\n二行目", "2"}, {"打合せ", "出張", "会議"}},
        {{"edit", "打合せ", "打合せ変更", "議題\\n追加", "3"}, {"打合せ変更", "出張", "会議"}},
        {{"delete", "出張"}, {"打合せ変更", "会議"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.action.front());
        auto program = Start(run.action);
        ASSERT_EQ(program->ReadLine(), "ready") << Errors();
        if (run.action.front() == "delete") {  // the menu's 削除 asks first
            const std::string day =
                std::to_string(later.year) + "/" + std::to_string(later.month) + "/" + std::to_string(later.day);
            ASSERT_EQ(program->ReadLine(), "message " + day + " 「出張」を削除しますか？") << Errors();
        }
        ASSERT_EQ(program->ReadLine(), "done") << Errors();
        program->Signal(SIGKILL);
        EXPECT_EQ(program->Wait(), 128 + SIGKILL);

        std::vector<std::string> titles;
        for (const Event& e : ReadSchedule())
            titles.push_back(e.name);
        std::vector<std::string> expected;
        for (const std::string& title : run.titles)
            expected.push_back(title);
        EXPECT_EQ(titles, expected);
    }

    // The fields of the created and the edited entry, as typed.
    const std::vector<Event> entries = ReadSchedule();
    ASSERT_EQ(entries.size(), 2u);
    const Event& edited = entries[0];
    EXPECT_EQ(edited.note, "議題\n追加");
    EXPECT_EQ(edited.noticeWeeks, 3);
    EXPECT_EQ(Date(edited.date), Date(tomorrow));
    const Event& created = entries[1];
    EXPECT_EQ(created.note, "資料\n二行目");
    EXPECT_EQ(created.noticeWeeks, 2);
    EXPECT_EQ(Date(created.date), Date(today));
}

// Waits until the first instance has read its files and made its settings file.
bool WaitForSettingsFile(const TempFolder& folder, Program& program)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!fs::exists(folder.Path("Tavrine.Ini"))) {
        if (!program.Running() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The session may end while the window is still being made: from its first file on, the end is
// the one of a running window (settings and schedule written, exit 0), not a kill.
TEST_F(ProgramTest, ASessionEndDuringTheStartEndsItNormally)
{
    Install(TAVRINE_PROGRAM, "会議 " + Date(AddDays(Today(), 3)) + " 1\n{\n資料\n}\n");
    auto program = Start();
    ASSERT_TRUE(WaitForSettingsFile(folder, *program)) << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(ScheduleTitles(), std::vector<std::string>{"会議"});
    EXPECT_NE(folder.Read("Tavrine.Ini").find("[Frame]"), std::string::npos);
}

TEST_F(ProgramTest, ASecondStartOnTheSameFolderWritesNothing)
{
    Install(TAVRINE_PROGRAM, "会議 " + Date(AddDays(Today(), 3)) + " 1\n{\n資料\n}\n");
    auto first = Start({}, NoonClock());
    ASSERT_TRUE(WaitForSettingsFile(folder, *first)) << Errors();
    const auto before = Snapshot(folder);

    // The first answers and comes to the front; the second ends at once.
    auto second = Start({}, NoonClock());
    EXPECT_EQ(second->Wait(), 0) << Errors();
    EXPECT_TRUE(first->Running());

    // A first instance that cannot answer: the second says so and ends.
    first->Signal(SIGSTOP);
    auto third = Start({}, NoonClock());
    EXPECT_EQ(third->Wait(), 3);
    EXPECT_NE(Errors().find("Tavrineは既に起動しています。"), std::string::npos) << Errors();
    first->Signal(SIGCONT);

    EXPECT_TRUE(Snapshot(folder) == before) << "a second instance changed the program's folder";

    // The first still owns its files: ended by the session, it writes them.
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(ReadSchedule().size(), 1u);
    EXPECT_NE(folder.Read("Tavrine.Ini").find("[Frame]"), std::string::npos);
}

// A clock outside the calendar's years stops the start with a message, before anything is
// written or made (the lock file included); within them the same start runs.
TEST_F(ProgramTest, AClockOutsideTheYearsStopsTheStart)
{
    Install(TAVRINE_DRIVEN, "会議 2999/12/31 1\n{\n資料\n}\n");
    const auto before = Snapshot(folder);
    for (const char* clock : {"3000-01-01 00:00:01", "3001-07-01 12:00:00", "1599-12-31 23:59:59"}) {
        SCOPED_TRACE(clock);
        SetClock(clock);
        auto program = Start({}, ClockEnvironment());
        EXPECT_EQ(program->Wait(), 3) << Errors();
        EXPECT_NE(Errors().find("Tavrine: 時計の日付が範囲外です（1600年から2999年まで）。\n"), std::string::npos)
            << Errors();
        EXPECT_TRUE(Snapshot(folder) == before) << "the program's folder changed";
    }
    SetClock("2999-12-31 23:59:59");
    auto program = Start({}, ClockEnvironment());
    ASSERT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(ScheduleTitles(), std::vector<std::string>{"会議"});
}

// The day change follows the clock within the calendar's years; a clock that leaves them
// changes nothing, so no appointment goes as past.
TEST_F(ProgramTest, TheDayChangeIgnoresAClockOutsideTheYears)
{
    Install(TAVRINE_DRIVEN, "大晦日前 2999/12/30 1\n大晦日 2999/12/31 1\n");
    SetClock("2999-12-30 10:00:00");
    auto program = Start({}, ClockEnvironment());
    ASSERT_EQ(program->ReadLine(), "ready") << Errors();

    SetClock("2999-12-31 10:00:00");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (ScheduleTitles().size() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(ScheduleTitles(), std::vector<std::string>{"大晦日"}) << "no day change within the years";

    SetClock("3000-01-01 10:00:00");
    std::this_thread::sleep_for(1500ms);  // the timer looks every 100 ms
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(ScheduleTitles(), std::vector<std::string>{"大晦日"});
}

// The program in a folder whose name is not UTF-8 finds its files there and makes its own
// files there.
TEST_F(ProgramTest, AFolderNameThatIsNotUtf8)
{
    const std::string name = "\xff\xfe\x8e\x9e\x8c\x76/";  // "時計" in CP932: not UTF-8
    Install(TAVRINE_DRIVEN, "会議 " + Date(AddDays(Today(), 3)) + " 1\n過ぎた " + Date(AddDays(Today(), -1)) + " 1\n",
            name);
    auto program = Start();
    ASSERT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    for (const char* made : {"Tavrine.Ini", "Tavrine.lock"})
        EXPECT_TRUE(fs::exists(folder.Path(name + made))) << made;
    // The past entry went to the archive beside it when the file was written.
    EXPECT_NE(folder.Read(name + "ScheduleArchive.Def").find(Sjis("過ぎた")), std::string::npos) << "not written";
    EXPECT_EQ(ScheduleTitles(), std::vector<std::string>{"会議"});
}

// A signal ends the program with no one there to answer: a write that fails is reported on
// stderr and the program ends with 3 at once, even where a message box could be shown (the
// minimal platform has a screen); the file stays as it was.
TEST_F(ProgramTest, AFailedWriteAtASignalEndsAtOnce)
{
    std::string schedule;
    for (const char* title : {"会議", "出張", "面談"})
        schedule += std::string(title) + " " + Date(AddDays(Today(), 3)) + " 1\n{\n" + std::string(500, 'x') + "\n}\n";
    Install(TAVRINE_DRIVEN, schedule);
    const std::string before = folder.Read("Schedule.Def");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::unique_ptr<Program> program;
        {
            FileSizeLimit limit(1024);  // inherited: the settings file fits, the schedule file does not
            program = Start({}, {{"QT_QPA_PLATFORM", "minimal"}});
        }
        ASSERT_EQ(program->ReadLine(), "ready") << Errors();
        program->Signal(signal);
        EXPECT_EQ(program->Wait(20s), 3) << "it waits for an answer; " << Errors();
        EXPECT_NE(Errors().find("Tavrine: スケジュール定義ファイルが開けません"), std::string::npos) << Errors();
        EXPECT_EQ(folder.Read("Schedule.Def"), before);
    }
}

// Without a display server to reach, one line and exit code 3 before anything is written or
// made; a platform that needs none (offscreen, as every other test here) starts.
TEST_F(ProgramTest, WithoutADisplayOneLineAndThree)
{
    Install(TAVRINE_PROGRAM, "");
    const auto before = Snapshot(folder);
    const std::optional<std::string> platforms[] = {std::nullopt, "", "xcb", "wayland", "wayland-egl;xcb"};
    for (const auto& platform : platforms) {
        SCOPED_TRACE(platform.value_or("(unset)"));
        auto program =
            Start({}, {{"QT_QPA_PLATFORM", platform}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        EXPECT_EQ(program->Wait(), 3);
        const std::string said = Errors();
        EXPECT_EQ(said.rfind("Tavrine: ", 0), 0u) << said;
        EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(Snapshot(folder) == before) << "the program's folder changed";
    }
}

// The names in a folder.
// The lines a program still prints until it ends.
std::vector<std::string> RestOfOutput(Program& program)
{
    std::vector<std::string> lines;
    for (std::string line; !(line = program.ReadLine()).empty();)
        lines.push_back(line);
    return lines;
}

// Titles with their dates of a schedule-format file, in file order, as UTF-8.
std::vector<std::string> EntriesOf(const std::string& path)
{
    std::vector<std::string> entries;
    for (const Event& e : ReadScheduleFile(*std::make_unique<CCalendar>(), path).entries)
        entries.push_back(e.name + " " + Date(e.date));
    return entries;
}

// A clock that jumps ahead makes the day change drop every entry before the new day: they go
// to the archive first, and the window says so once. An archive that cannot be written stops
// the write, and the day change ends the program as any failed write there.
TEST_F(ProgramTest, AClockThatJumpsAheadMovesEntriesToTheArchive)
{
    const std::string schedule = "明日 2030/06/11 1\n{\n議題\n}\n週末 2030/06/15 2\n来年 2031/08/01 1\n";
    for (const bool archiveWritable : {true, false}) {
        SCOPED_TRACE(archiveWritable ? "the archive can be written" : "a read-only archive");
        const std::string home = archiveWritable ? "writable/" : "read-only/";
        Install(TAVRINE_DRIVEN, schedule, home);
        const std::string archive = folder.Path(home + "ScheduleArchive.Def");
        if (!archiveWritable)
            chmod(folder.WriteBytes(home + "ScheduleArchive.Def", "").c_str(), 0444);
        const std::string before = folder.Read(home + "Schedule.Def");
        SetClock("2030-06-10 10:00:00");
        auto program = Start({}, ClockEnvironment());
        ASSERT_EQ(program->ReadLine(), "ready") << Errors();

        SetClock("2030-07-10 10:00:00");
        if (!archiveWritable) {
            EXPECT_EQ(program->Wait(), 3);
            EXPECT_NE(Errors().find("Tavrine: 日付の過ぎた予定をScheduleArchive.Defに移せないため、"
                                    "スケジュール定義ファイルに書き込みません（" +
                                    archive + ": "),
                      std::string::npos)
                << Errors();
            EXPECT_EQ(folder.Read(home + "Schedule.Def"), before);
            EXPECT_EQ(folder.Read(home + "ScheduleArchive.Def"), "");
            continue;
        }
        EXPECT_EQ(program->ReadLine(),
                  "message 日付の過ぎた予定2件をScheduleArchive.Defに移しました。時計が合っているか確かめてください。")
            << Errors();
        EXPECT_EQ(EntriesOf(archive), (std::vector<std::string>{"明日 2030/06/11", "週末 2030/06/15"}));
        EXPECT_EQ(ScheduleTitles(), std::vector<std::string>{"来年"});

        // The next day changes nothing more and says nothing.
        const auto written = fs::last_write_time(folder.Path(home + "Schedule.Def"));
        SetClock("2030-07-11 10:00:00");
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (fs::last_write_time(folder.Path(home + "Schedule.Def")) == written &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        program->Signal(SIGTERM);
        EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
        EXPECT_EQ(program->Wait(), 0) << Errors();
        EXPECT_EQ(EntriesOf(archive), (std::vector<std::string>{"明日 2030/06/11", "週末 2030/06/15"}));
    }
}

// A file with more than the table holds is cut on reading: the window says so once, and the
// file as it was is kept beside it under a name no backup has yet, before anything is written.
TEST_F(ProgramTest, AFileCutOnReadingIsToldAndKept)
{
    std::string schedule = "長い " + Date(AddDays(Today(), 30)) + " 1\n{\n" + std::string(300, 'a') + "\n" +
                           std::string(300, 'b') + "\n}\n";
    for (int i = 1; i < 513; ++i)
        schedule += "予定" + std::to_string(i) + " " + Date(AddDays(Today(), 30)) + " 1\n{\n本文\n}\n";
    const struct {
        std::vector<std::string> backups;  // there before the start
        std::string made;
    } cases[] = {{{}, "Schedule.Def.bak"}, {{"Schedule.Def.bak"}, "Schedule.Def.bak2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        const std::string home = c.made + "/";
        Install(TAVRINE_DRIVEN, schedule, home);
        for (const std::string& name : c.backups)
            folder.WriteBytes(home + name, "older");
        const std::string original = folder.Read(home + "Schedule.Def");

        auto program = Start();
        std::vector<std::string> lines{program->ReadLine(), program->ReadLine()};
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines,
                  (std::vector<std::string>{
                      "message "
                      "スケジュール定義ファイルの一部を読み込めませんでした（513件目からの予定1件、長すぎる備考1件）。"
                      "元のファイルは" +
                          c.made + "に残しました。",
                      "ready"}))
            << Errors();
        EXPECT_EQ(folder.Read(home + c.made), original);
        program->Signal(SIGTERM);
        EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
        EXPECT_EQ(program->Wait(), 0) << Errors();
        EXPECT_EQ(ScheduleTitles().size(), 512u);
        EXPECT_EQ(folder.Read(home + c.made), original);
        for (const std::string& name : c.backups)
            EXPECT_EQ(folder.Read(home + name), "older");

        // The file the program wrote reads whole: nothing more to tell or to keep.
        const auto files = NamesIn(folder.Path(home));
        program = Start();
        EXPECT_EQ(program->ReadLine(), "ready") << Errors();
        std::this_thread::sleep_for(500ms);
        program->Signal(SIGTERM);
        EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
        EXPECT_EQ(program->Wait(), 0) << Errors();
        EXPECT_EQ(NamesIn(folder.Path(home)), files);
    }
}

// A typing slip or a stray NUL byte loses nothing: the entry typed with an ideographic space is
// read, the one whose date cannot be read is told and kept in the backup, never archived.
TEST_F(ProgramTest, ATypingSlipIsToldAndNeverArchived)
{
    const std::string soon = Date(AddDays(Today(), 3));
    Install(TAVRINE_DRIVEN, "");
    const std::string original = Sjis("会議　" + soon + "\t1\n{\n議題\n}\n誤り " + std::to_string(Today().year) +
                                      "/02/30 1\n{\n消えない\n}\n出張 " + soon + " 1\n{\n前半") +
                                 std::string(1, '\0') + Sjis("後半\n}\n");
    folder.WriteBytes("Schedule.Def", original);

    auto program = Start();
    std::vector<std::string> lines{program->ReadLine(), program->ReadLine()};
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "message スケジュール定義ファイルの一部を読み込めませんでした（読めない予定1件「誤り " +
                             std::to_string(Today().year) +
                             "/02/30 1」、NUL文字で切れた行1行）。元のファイルはSchedule.Def.bakに残しました。",
                         "ready"}))
        << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(ScheduleTitles(), (std::vector<std::string>{"会議", "出張"}));
    EXPECT_FALSE(fs::exists(folder.Path("ScheduleArchive.Def")));
    EXPECT_EQ(folder.Read("Schedule.Def.bak"), original);
}

// A UTF-8 schedule file with look-alikes CP932 folds together ("〜", "¥") is no loss: nothing
// to tell, and the write at the end gives back the same bytes.
TEST_F(ProgramTest, LookAlikesInAUtf8FileGoBackAsWritten)
{
    const std::string line = ";============================================================================\n";
    const std::string file = line + ";\tTavrine Ver 1.76\t週間スケジュールファイル\n" + line + "旅行〜" +
                             std::string(14, ' ') + Date(AddDays(Today(), 3)) + "\t1\n{\n¥100〜200\n‖ − ¢ £ ¬\n}\n";
    Install(TAVRINE_DRIVEN, "");
    folder.WriteBytes("Schedule.Def", file);
    auto program = Start();
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(folder.Read("Schedule.Def"), file);
    EXPECT_FALSE(fs::exists(folder.Path("Schedule.Def.bak")));
}

// A read-only schedule file is not replaced, by root nor by another user: the change is not
// saved (the window says so), and the write at the end fails as any failed write there.
TEST_F(ProgramTest, AReadOnlyScheduleFileIsNotReplaced)
{
    const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups"};
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody ? "as nobody" : "as root");
        const std::string home = nobody ? "nobody/" : "root/";
        Install(TAVRINE_DRIVEN, "会議 " + Date(AddDays(Today(), 3)) + " 1\n{\n議題\n}\n", home);
        chmod(folder.Path(home + "Schedule.Def").c_str(), 0444);
        const std::string before = folder.Read(home + "Schedule.Def");
        std::vector<std::string> command = {folder.Path(home + "tavrine"), "create", "新規", "本文", "1"};
        if (nobody) {
            // The user may pass the test's folder; the program's is theirs (a folder others
            // may write would not hold the user's files), the schedule file root's.
            ASSERT_EQ(chmod(folder.Folder().c_str(), 0711), 0);
            ASSERT_EQ(chown(folder.Path(home).c_str(), 65534, 65534), 0);
            ASSERT_EQ(chmod(folder.Path(home).c_str(), 0755), 0);
        }
        EnvironmentChanges changes;
        if (nobody) {
            command = WithTestClock(command);
            command.insert(command.begin(), asNobody.begin(), asNobody.end());
            changes.emplace("LD_PRELOAD", std::nullopt);
        }
        const std::string said = home.substr(0, home.size() - 1) + "-stderr";
        Program program(command.front(), {command.begin() + 1, command.end()}, errors.Path(said), Environment(changes));
        EXPECT_EQ(program.ReadLine(), "ready") << errors.Read(said);
        EXPECT_EQ(program.ReadLine(),
                  "message スケジュール定義ファイルに書き込めません。変更はまだ保存されていません。")
            << errors.Read(said);
        EXPECT_EQ(program.ReadLine(), "done");
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 3);
        EXPECT_EQ(folder.Read(home + "Schedule.Def"), before);
        struct stat info {};
        ASSERT_EQ(stat(folder.Path(home + "Schedule.Def").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0444u);
        for (const std::string& name : NamesIn(folder.Path(home)))
            EXPECT_EQ(name.find(".tavrine-"), std::string::npos) << name;
    }
}

// A definition file that is a named pipe or an endless device ends the start with its own
// message instead of holding the program.
TEST_F(ProgramTest, ADefinitionFileThatIsNotARegularFileEndsTheStart)
{
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* message;
    } cases[] = {
        {"Usr.Def", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "Tavrine: ユーザー定義ファイルが開けません\n"},
        {"Schedule.Def", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "Tavrine: スケジュール定義ファイルが開けません.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = std::string(c.name) + "-case/";
        Install(TAVRINE_PROGRAM, "", home);
        fs::remove(folder.Path(home + c.name));
        c.make(folder.Path(home + c.name));
        auto program = Start();
        EXPECT_EQ(program->Wait(), 3);
        EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    }
}

// What a killed write of any file the program writes left is removed at the next start;
// nothing else is.
TEST_F(ProgramTest, LeftoversOfAKilledWriteGoAtTheNextStart)
{
    Install(TAVRINE_DRIVEN, "");
    const std::vector<std::string> leftovers = {".Schedule.Def.tavrine-Ab12Cd", ".ScheduleArchive.Def.tavrine-x9Y8z7",
                                                ".Schedule.Def.bak.tavrine-000000", ".Tavrine.Ini.tavrine-Q1w2E3",
                                                ".Usr.Def.tavrine-zzzzzz"};
    const std::vector<std::string> kept = {"Schedule.Def.bak", "ScheduleArchive.Def", "Schedule.Def.Ab12Cd",
                                           ".Schedule.Def.tavrine-Ab12C"};
    for (const auto* names : {&leftovers, &kept}) {
        for (const std::string& name : *names)
            folder.WriteBytes(name, "half");
    }
    auto program = Start();
    ASSERT_EQ(program->ReadLine(), "ready") << Errors();
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(folder.Path(name))) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(folder.Read(name), "half") << name;
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
}

// A marked program folder is a system install: the window keeps the user's files in
// $HOME/.local/share/tavrine and writes nothing beside the program; the files of a per-user
// install are copied there once and told once; without a HOME the start ends with exit code 3.
TEST_F(ProgramTest, ASystemInstallKeepsTheUsersFilesInTheirOwnFolder)
{
    Install(TAVRINE_DRIVEN, "");
    folder.WriteBytes("system-install", "");
    TempFolder home;
    const std::string homePath = home.Folder().substr(0, home.Folder().size() - 1);
    const std::string mine = homePath + "/.local/share/tavrine/";
    const std::string old = homePath + "/.local/lib/tavrine/";
    fs::create_directories(old);
    const std::string schedule = "会議 " + Date(AddDays(Today(), 3)) + " 1\n{\n本文\n}\n";
    home.Write(".local/lib/tavrine/Schedule.Def", schedule);
    home.Write(".local/lib/tavrine/Usr.Def", "; 私の日\n");
    const auto before = Snapshot(folder);
    const EnvironmentChanges env{{"HOME", homePath}, {"XDG_DATA_HOME", std::nullopt}};

    auto program = Start({}, env);
    std::vector<std::string> lines{program->ReadLine(), program->ReadLine()};
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "message 以前のフォルダー " + old + " の予定とユーザー定義を " + mine +
                             " にコピーしました。これからはこちらを使います。元のファイルはそのまま残っています。",
                         "ready"}))
        << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_TRUE(Snapshot(folder) == before) << "the program's folder changed";
    EXPECT_EQ(NamesIn(mine), (std::set<std::string>{"Schedule.Def", "Tavrine.Ini", "Tavrine.lock", "Usr.Def"}));
    EXPECT_EQ(home.Read(".local/share/tavrine/Usr.Def"), home.Read(".local/lib/tavrine/Usr.Def"));
    EXPECT_EQ(home.Read(".local/lib/tavrine/Schedule.Def"), Sjis(schedule)) << "the original was touched";
    const std::vector<Event> copied = ReadScheduleFile(*std::make_unique<CCalendar>(), mine + "Schedule.Def").entries;
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].name, "会議");
    struct stat st {};
    ASSERT_EQ(stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Told once.
    program = Start({}, env);
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(RestOfOutput(*program), std::vector<std::string>{});
    EXPECT_EQ(program->Wait(), 0) << Errors();

    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("home")}) {
        SCOPED_TRACE(value.value_or("(unset)"));
        program = Start({}, {{"HOME", value}, {"XDG_DATA_HOME", std::nullopt}});
        EXPECT_EQ(program->Wait(), 3);
        EXPECT_NE(Errors().find("HOME"), std::string::npos) << Errors();
        EXPECT_TRUE(Snapshot(folder) == before) << "the program's folder changed";
    }
}

// A confirmed change that moves a past entry adds it at the end of the archive, which keeps
// its file and its bytes, after an end a crash cut too. An archive that cannot be written is
// named with the reason, in the window and at the end; Schedule.Def stays as it was.
TEST_F(ProgramTest, AConfirmedChangeAddsToTheArchiveOrNamesIt)
{
    const std::string schedule =
        "昨日 " + Date(AddDays(Today(), -1)) + " 1\n{\n議題\n}\n来週 " + Date(AddDays(Today(), 7)) + " 1\n";
    const std::string cut = Sjis("古い 2020/01/01 1\n{\n途");
    const struct {
        const char* what;
        void (*make)(const std::string& archive);
        const char* reason;  // empty: it is written
        bool fileTooLarge = false;
    } cases[] = {
        {"an archive a crash cut", [](const std::string&) {}, ""},
        {"a link to /dev/null", [](const std::string& a) { fs::create_symlink("/dev/null", a); },
         "普通のファイルではありません"},
        {"a named pipe", [](const std::string& a) { mkfifo(a.c_str(), 0644); }, "普通のファイルではありません"},
        {"a read-only archive",
         [](const std::string& a) {
             std::ofstream(a) << "";
             chmod(a.c_str(), 0444);
         },
         "Permission denied"},
        {"a folder", [](const std::string& a) { fs::create_directory(a); }, "Is a directory"},
        {"a link to nothing", [](const std::string& a) { fs::create_symlink(a + "-gone", a); },
         "No such file or directory"},
        {"a full disk", [](const std::string& a) { std::ofstream(a) << std::string(2048, ';') << "\n"; },
         "File too large", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = "case" + std::to_string(++n) + "/";
        Install(TAVRINE_DRIVEN, schedule, home);
        const std::string archive = folder.Path(home + "ScheduleArchive.Def");
        const bool writable = std::string_view(c.reason).empty();
        if (writable)
            folder.WriteBytes(home + "ScheduleArchive.Def", cut);
        else
            c.make(archive);
        struct stat before {};
        lstat(archive.c_str(), &before);
        const std::string scheduleBefore = folder.Read(home + "Schedule.Def");
        std::unique_ptr<Program> program;
        {
            std::optional<FileSizeLimit> limit;
            if (c.fileTooLarge)
                limit.emplace(1024);  // inherited: the archive cannot grow, the other files fit
            program = Start({"create", "新規", "本文", "1"}, {{"LC_ALL", "C.UTF-8"}});  // the reasons in English
        }
        ASSERT_EQ(program->ReadLine(), "ready") << Errors();
        if (writable) {
            EXPECT_EQ(program->ReadLine(), "done") << Errors();
            program->Signal(SIGKILL);
            EXPECT_EQ(program->Wait(), 128 + SIGKILL);
            struct stat after {};
            ASSERT_EQ(lstat(archive.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the archive was replaced";
            EXPECT_EQ(folder.Read(home + "ScheduleArchive.Def").substr(0, cut.size()), cut);
            EXPECT_EQ(EntriesOf(archive),
                      (std::vector<std::string>{"古い 2020/01/01", "昨日 " + Date(AddDays(Today(), -1))}));
            EXPECT_EQ(ScheduleTitles(), (std::vector<std::string>{"来週", "新規"}));
            continue;
        }
        const std::string said =
            "日付の過ぎた予定をScheduleArchive.Defに移せないため、"
            "スケジュール定義ファイルに書き込みません（" +
            archive + ": " + c.reason + "）。";
        EXPECT_EQ(program->ReadLine(), "message " + said + "変更はまだ保存されていません。") << Errors();
        EXPECT_EQ(program->ReadLine(), "done");
        program->Signal(SIGTERM);
        EXPECT_EQ(program->Wait(), 3);
        EXPECT_NE(Errors().find("Tavrine: " + said), std::string::npos) << Errors();
        EXPECT_EQ(folder.Read(home + "Schedule.Def"), scheduleBefore);
        EXPECT_FALSE(fs::exists(archive + "-gone"));
        struct stat after {};
        lstat(archive.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// Starts that end without a write (a kill) keep one backup of an over-full file, not one
// each; when every backup name is taken by other bytes, that is what the window says, and
// nothing is written.
TEST_F(ProgramTest, BackupsDoNotPileUp)
{
    std::string schedule;
    for (int i = 1; i <= 513; ++i)
        schedule += "予定" + std::to_string(i) + " " + Date(AddDays(Today(), 30)) + " 1\n";
    Install(TAVRINE_DRIVEN, schedule);
    const std::string original = folder.Read("Schedule.Def");
    const std::string loss = "スケジュール定義ファイルの一部を読み込めませんでした（513件目からの予定1件）。";
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        auto program = Start();
        std::vector<std::string> lines{program->ReadLine(), program->ReadLine()};
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{"message " + loss + "元のファイルはSchedule.Def.bakに残しました。",
                                                   "ready"}))
            << Errors();
        program->Signal(SIGKILL);
        EXPECT_EQ(program->Wait(), 128 + SIGKILL);
    }
    EXPECT_EQ(folder.Read("Schedule.Def.bak"), original);
    EXPECT_FALSE(fs::exists(folder.Path("Schedule.Def.bak2")));

    for (int number = 1; number <= 9999; ++number)
        folder.WriteBytes(number == 1 ? "Schedule.Def.bak" : "Schedule.Def.bak" + std::to_string(number), "other");
    auto program = Start();
    const std::string bak = folder.Path("Schedule.Def.bak");
    const std::string said = "元のファイルを残す名前が空いていないため（" + bak + "から" + bak +
                             "9999まで使われています）、スケジュール定義ファイルに書き込みません。"
                             "要らないものを消してください。";
    std::vector<std::string> lines{program->ReadLine(), program->ReadLine()};
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"message " + loss + said, "ready"})) << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 3);
    EXPECT_NE(Errors().find("Tavrine: " + said), std::string::npos) << Errors();
    EXPECT_EQ(folder.Read("Schedule.Def"), original);
}

// While the 暦注 layer is off the window does not read its file: a malformed one changes
// nothing. Shown from the start, the file's message is told and the layer is left off; the
// window runs on.
TEST_F(ProgramTest, AFileForALayerThatIsOffStopsNothing)
{
    Install(TAVRINE_DRIVEN, "");
    folder.Write("暦注.Def", "壊れた 行 です\n");
    auto program = Start();
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(Errors().find("暦注"), std::string::npos) << Errors();

    folder.WriteBytes("Tavrine.Ini", "[Frame]\n40,40,0\n[Koyomi]\n1\n");
    program = Start();
    EXPECT_EQ(program->ReadLine(), "message 暦注定義ファイルが開けません（1行目を読めません）") << Errors();
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(folder.Read("Tavrine.Ini").find("[Koyomi]"), std::string::npos) << folder.Read("Tavrine.Ini");
}

}  // namespace

namespace {

// Two users of one machine: the one who runs the calendar, and another.
constexpr uid_t kUser = 65534;
constexpr uid_t kOther = 65533;

void ChownTree(const std::string& path, uid_t uid)
{
    ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        ASSERT_EQ(lchown(entry.path().c_str(), uid, uid), 0) << entry.path();
}

// A system install started by kUser with the home "home/" of the test's folder (kUser's, 0755).
class TwoUsersTest : public ProgramTest {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv (util-linux) is not installed";
        Install(TAVRINE_DRIVEN, "", "program/");
        folder.WriteBytes("program/system-install", "");
        home = folder.Path("home");
        fs::create_directory(home);
        ChownTree(home, kUser);
        ASSERT_EQ(chmod(folder.Folder().c_str(), 0711), 0);  // the users may pass the test's folder
        ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    }
    std::unique_ptr<Program> StartUser(const std::vector<std::string>& args = {}, EnvironmentChanges changes = {})
    {
        changes.emplace("HOME", home);
        changes.emplace("XDG_DATA_HOME", std::nullopt);
        changes.emplace("LC_ALL", "C.UTF-8");
        std::vector<std::string> command = {Home() + "tavrine"};
        command.insert(command.end(), args.begin(), args.end());
        return StartAs(kUser, command, changes);
    }
    std::string home;
};

// A folder of the user's files that another user may write, or one above it, ends the window's
// start before anything is written there: a link planted there cannot make the calendar write
// over another file of the user's.
TEST_F(TwoUsersTest, AFolderOthersMayWriteIsNeverWritten)
{
    const std::string mine = home + "/.local/share/tavrine";
    const std::string profile = home + "/.profile";
    folder.WriteBytes("home/.profile", "export PATH\n");
    ChownTree(home, kUser);
    const struct {
        const char* what;
        std::string made;  // made by the user with the mode
        mode_t mode;
        std::string named;  // the folder the message names, and how to mend it
        std::string mend;
    } cases[] = {
        {"the folder", mine, 0777, mine, "chmod 700 " + mine},
        {"a folder above", home + "/.local/share", 0777, home + "/.local/share",
         "chmod go-w " + home + "/.local/share"},
        {"the home", home + "/.local/share/tavrine", 0700, home, "chmod go-w " + home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home + "/.local");
        fs::create_directories(c.made);
        ChownTree(home, kUser);
        ASSERT_EQ(chmod(c.made.c_str(), c.mode), 0);
        if (c.named == home) {
            ASSERT_EQ(chmod(home.c_str(), 0777), 0);
        }
        // The other user's link, where they could write.
        if (fs::exists(mine) && c.mode == 0777) {
            fs::create_symlink(profile, mine + "/Schedule.Def");
            ASSERT_EQ(lchown((mine + "/Schedule.Def").c_str(), kOther, kOther), 0);
        }
        const bool made = fs::exists(mine);
        const auto before = made ? NamesIn(mine) : std::set<std::string>{};

        auto program = StartUser();
        EXPECT_EQ(program->Wait(), 3) << Errors();
        EXPECT_NE(Errors().find("Tavrine: 予定を保存するフォルダー " + mine), std::string::npos) << Errors();
        EXPECT_NE(Errors().find(c.named + " は他のユーザーも書き込めるため安全ではありません。"), std::string::npos)
            << Errors();
        EXPECT_NE(Errors().find(c.mend + "\n"), std::string::npos) << Errors();
        EXPECT_EQ(folder.Read("home/.profile"), "export PATH\n");
        EXPECT_EQ(fs::exists(mine), made) << "the folder was made";
        EXPECT_EQ(made ? NamesIn(mine) : std::set<std::string>{}, before) << "something was written";
        ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    }

    // Mended, the same folder is used; a link the user made there keeps working.
    fs::remove(mine + "/Schedule.Def");
    fs::create_directories(home + "/sync");
    folder.WriteBytes("home/sync/Schedule.Def", "");
    fs::create_symlink(home + "/sync/Schedule.Def", mine + "/Schedule.Def");
    ChownTree(home, kUser);
    auto program = StartUser({"create", "会議", "本文", "1"});
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    EXPECT_EQ(program->ReadLine(), "done") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(EntriesOf(home + "/sync/Schedule.Def").size(), 1u);
    EXPECT_TRUE(fs::is_symlink(mine + "/Schedule.Def"));
}

// A program folder others may write keeps none of the user's files: they go to the user's own
// folder, as for a program folder the user cannot write.
TEST_F(TwoUsersTest, AProgramFolderOthersMayWriteIsNotTheUsers)
{
    fs::remove(Home() + "system-install");
    ChownTree(Home(), kUser);
    ASSERT_EQ(chmod(Home().c_str(), 0777), 0);
    const auto before = NamesIn(Home());
    auto program = StartUser();
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    EXPECT_EQ(NamesIn(Home()), before);
    EXPECT_EQ(NamesIn(home + "/.local/share/tavrine"),
              (std::set<std::string>{"Schedule.Def", "Tavrine.Ini", "Tavrine.lock", "Usr.Def"}));
}

// A lock file that is a link, a pipe or another user's file ends the start with its message;
// the link's target is not made.
TEST_F(TwoUsersTest, ALockFileThatIsNotTheUsersEndsTheStart)
{
    const std::string mine = home + "/.local/share/tavrine/";
    const std::string lock = mine + "Tavrine.lock";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(home + "/made-by-the-lock", lock); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0); }},
        {"another user's file",
         [&] {
             folder.WriteBytes("home/.local/share/tavrine/Tavrine.lock", "");
             ASSERT_EQ(chown(lock.c_str(), kOther, kOther), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home + "/.local");
        fs::create_directories(mine);
        folder.WriteBytes("home/.local/share/tavrine/Schedule.Def", "");
        folder.WriteBytes("home/.local/share/tavrine/Usr.Def", "");
        ChownTree(home, kUser);
        ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
        c.make();
        auto program = StartUser();
        EXPECT_EQ(program->Wait(), 3) << Errors();
        EXPECT_NE(Errors().find("Tavrine: ロックファイル " + lock + " が自分の普通のファイルではない"),
                  std::string::npos)
            << Errors();
        EXPECT_FALSE(fs::exists(home + "/made-by-the-lock"));
    }
}

// A first start that cannot give the user's folder its files names the file and the reason;
// a user who removed Usr.Def from their folder gets the shipped one read.
TEST_F(TwoUsersTest, TheUsersFolderWithoutItsFiles)
{
    const std::string mine = home + "/.local/share/tavrine";
    fs::create_directories(mine);
    ChownTree(home, kUser);
    ASSERT_EQ(chmod(mine.c_str(), 0500), 0);
    auto program = StartUser();
    EXPECT_EQ(program->Wait(), 3) << Errors();
    EXPECT_NE(Errors().find("Tavrine: 予定を保存するフォルダーに最初のファイルを作れません: " + mine +
                            "/Usr.Def: " + std::strerror(EACCES) + "\n"),
              std::string::npos)
        << Errors();

    ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
    folder.WriteBytes("home/.local/share/tavrine/Schedule.Def", "");
    ChownTree(home, kUser);
    program = StartUser();
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
}

// The single-instance socket lies where only the user can make names, and each end answers
// only the user's own: another user who took the names before the calendar started neither
// answers a second start nor learns of it, and cannot ask the calendar anything.
TEST_F(TwoUsersTest, AnotherUserCannotTakeTheSingleInstanceSocket)
{
    // The program beside its own files, the user's; the temporary folder of the test.
    ChownTree(Home(), kUser);
    fs::remove(Home() + "system-install");
    ASSERT_EQ(chmod(Home().c_str(), 0700), 0);
    const std::string tmp = folder.Path("tmp");
    fs::create_directory(tmp);
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    const EnvironmentChanges env = {{"TMPDIR", tmp}, {"XDG_RUNTIME_DIR", std::nullopt}};

    // The other user binds the name the calendar's socket had in the temporary folder and the
    // same in a folder "tavrine-<uid>" of their own, and answers whoever asks.
    const char* squatter = R"(
import hashlib, os, selectors, socket, sys
tmp, program, log = sys.argv[1:4]
name = "Tavrine-" + hashlib.sha256(program.encode() + b"\0" + b"65534").hexdigest()[:32]
os.umask(0)
os.mkdir(os.path.join(tmp, "tavrine-65534"), 0o777)
sel = selectors.DefaultSelector()
for path in (os.path.join(tmp, name), os.path.join(tmp, "tavrine-65534", name)):
    s = socket.socket(socket.AF_UNIX)
    s.bind(path)
    s.listen()
    sel.register(s, selectors.EVENT_READ)
print("ready", flush=True)
while True:
    for key, _ in sel.select():
        c, _ = key.fileobj.accept()
        open(log, "a").write("asked\n")
        c.sendall(b"activated\n")
        c.close()
)";
    const std::string log = tmp + "/asked";
    auto other = StartAs(kOther, {"/usr/bin/python3", "-c", squatter, tmp, Home(), log}, env);
    ASSERT_EQ(other->ReadLine(), "ready") << Errors();

    const auto startUser = [&](const EnvironmentChanges& changes) {
        std::vector<std::string> command = {Home() + "tavrine"};
        return StartAs(kUser, command, changes);
    };
    auto first = startUser(env);
    ASSERT_EQ(first->ReadLine(), "ready") << Errors();
    const std::string firstSaid = Errors();
    auto second = startUser(env);
    EXPECT_EQ(second->Wait(), 3) << Errors();
    EXPECT_NE(Errors().find("Tavrineは既に起動しています。"), std::string::npos) << Errors();
    EXPECT_FALSE(fs::exists(log)) << "the other user learnt of a start";
    EXPECT_NE(firstSaid.find("Tavrine: 二つ目の起動に応えるソケットを作れません: " + tmp + "/tavrine-65534"),
              std::string::npos)
        << firstSaid;
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    other->Signal(SIGKILL);
    other->Wait();
    fs::remove_all(tmp + "/tavrine-65534");

    // Without the other user: a folder of the user's alone, or $XDG_RUNTIME_DIR when that is
    // the user's alone; a second start is answered there. Another user (root here) who
    // connects is not answered.
    const std::string runtime = folder.Path("runtime");
    fs::create_directory(runtime);
    ChownTree(runtime, kUser);
    const struct {
        std::optional<std::string> runtime;
        mode_t mode;
        std::string socketFolder;
    } places[] = {
        {std::nullopt, 0, tmp + "/tavrine-65534"},
        {runtime, 0700, runtime},
        {runtime, 0777, tmp + "/tavrine-65534"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.runtime.value_or("(unset)") + " " + std::to_string(place.mode));
        if (place.runtime) {
            ASSERT_EQ(chmod(runtime.c_str(), place.mode), 0);
        }
        EnvironmentChanges changes = env;
        changes["XDG_RUNTIME_DIR"] = place.runtime;
        first = startUser(changes);
        ASSERT_EQ(first->ReadLine(), "ready") << Errors();
        EXPECT_EQ(Errors().find("ソケット"), std::string::npos) << Errors();
        struct stat st {};
        ASSERT_EQ(stat(place.socketFolder.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kUser);
        std::string socketPath;
        for (const auto& entry : fs::directory_iterator(place.socketFolder)) {
            if (entry.is_socket())
                socketPath = entry.path();
        }
        ASSERT_FALSE(socketPath.empty());
        if (!place.runtime || place.mode == 0777) {
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }

        const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        ASSERT_EQ(write(peer, "activate\n", 9), 9);
        pollfd p{peer, POLLIN, 0};
        char answer[32] = {};
        const bool answered = poll(&p, 1, 3000) == 1 && read(peer, answer, sizeof answer) > 0;
        EXPECT_FALSE(answered) << answer;
        close(peer);

        second = startUser(changes);
        EXPECT_EQ(second->Wait(), 0) << Errors();
        first->Signal(SIGTERM);
        EXPECT_EQ(first->Wait(), 0) << Errors();
        fs::remove_all(tmp + "/tavrine-65534");
    }
}

// A folder made in a shared sticky folder ($XDG_DATA_HOME=/tmp/x/data) that another user makes
// first, between the check and the making, with a link to the user's .profile in it: the
// start ends with the folder named, nothing is written there and .profile stays as it was.
TEST_F(TwoUsersTest, AFolderAnotherUserMakesFirstIsNeverUsed)
{
    const std::string data = folder.Path("x/data"), mine = data + "/tavrine";
    fs::create_directories(data);
    ASSERT_EQ(chmod(data.c_str(), 01777), 0);
    const std::string profile = home + "/.profile";
    folder.WriteBytes("home/.profile", "export PATH\n");
    ChownTree(home, kUser);
    const std::string pause = folder.Path("pause");
    fs::create_directory(pause);
    ASSERT_EQ(chmod(pause.c_str(), 0777), 0);
    // The user's start with the test clock's library and the one that holds the mkdir, both
    // loaded once the user is the user.
    const auto start = [&] {
        std::vector<std::string> command = {"/usr/bin/env"};
        for (const std::string& entry : TestClockEnvironment(TAVRINE_FAKETIME_LIB, Clock()))
            command.push_back(entry.starts_with("LD_PRELOAD=") ? entry + ":" + TAVRINE_MKDIR_PAUSE : entry);
        command.insert(command.end(),
                       {"TAVRINE_PAUSE_MKDIR=tavrine", "TAVRINE_PAUSE_FOLDER=" + pause, Home() + "tavrine"});
        return StartAs(kUser, command,
                       {{"LD_PRELOAD", std::nullopt}, {"HOME", home}, {"XDG_DATA_HOME", data}, {"LC_ALL", "C.UTF-8"}});
    };
    const auto reached = [&] {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!fs::exists(pause + "/reached") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return fs::exists(pause + "/reached");
    };

    // Alone, the shared folder takes the user's folder, 0700.
    auto program = start();
    ASSERT_TRUE(reached()) << Errors();
    folder.WriteBytes("pause/go", "");
    EXPECT_EQ(program->ReadLine(), "ready") << Errors();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << Errors();
    struct stat st {};
    ASSERT_EQ(stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(mine);
    fs::remove(pause + "/reached");
    fs::remove(pause + "/go");

    // The other user makes it while the calendar is about to.
    program = start();
    const int victim = Started();
    ASSERT_TRUE(reached()) << Errors();
    auto other = StartAs(kOther, {"/usr/bin/python3", "-c",
                                  "import os, sys\nos.umask(0)\nos.mkdir(sys.argv[1], 0o777)\n"
                                  "os.symlink(sys.argv[2], sys.argv[1] + '/Schedule.Def')\n",
                                  mine, profile});
    ASSERT_EQ(other->Wait(), 0) << Errors();
    folder.WriteBytes("pause/go", "");
    EXPECT_EQ(program->Wait(), 3) << Errors(victim);
    EXPECT_NE(Errors(victim).find("Tavrine: 予定を保存するフォルダー " + mine +
                                  " の持ち主が自分ではないため安全ではありません（uid 65533）"),
              std::string::npos)
        << Errors(victim);
    EXPECT_EQ(folder.Read("home/.profile"), "export PATH\n");
    EXPECT_EQ(NamesIn(mine), std::set<std::string>{"Schedule.Def"}) << "something was written";
}

// A link on the way to the user's folder that another user owns, in a folder others may write,
// could be pointed elsewhere while the calendar runs: the start ends naming it. The user's own
// link, root's, or one in a folder only root may write, is followed.
TEST_F(TwoUsersTest, ALinkAnotherUserMayReplaceIsNotFollowed)
{
    const std::string data = home + "/data", shared = folder.Path("shared"), closed = folder.Path("closed");
    fs::create_directories(data);
    ChownTree(home, kUser);
    ASSERT_EQ(chmod(data.c_str(), 0700), 0);
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    fs::create_directory(closed);
    ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
    const struct {
        std::string link;
        uid_t owner;
        bool followed;
    } cases[] = {
        {shared + "/lnk", kOther, false},
        {shared + "/lnk", kUser, true},
        {shared + "/lnk", 0, true},
        {closed + "/lnk", kOther, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link + " of " + std::to_string(c.owner));
        fs::remove_all(data + "/tavrine");
        fs::remove(c.link);
        fs::create_directory_symlink(data, c.link);
        ASSERT_EQ(lchown(c.link.c_str(), c.owner, c.owner), 0);
        auto program = StartUser({}, {{"XDG_DATA_HOME", c.link}});
        if (c.followed) {
            EXPECT_EQ(program->ReadLine(), "ready") << Errors();
            program->Signal(SIGTERM);
            EXPECT_EQ(program->Wait(), 0) << Errors();
            EXPECT_TRUE(fs::exists(data + "/tavrine/Schedule.Def"));
            continue;
        }
        EXPECT_EQ(program->Wait(), 3) << Errors();
        EXPECT_NE(Errors().find("Tavrine: 予定を保存するフォルダー " + c.link + "/tavrine への途中のリンク " + c.link +
                                " は他のユーザー（uid 65533）のもので"),
                  std::string::npos)
            << Errors();
        EXPECT_FALSE(fs::exists(data + "/tavrine")) << "the folder was made through the link";
    }
}

// A runtime folder too long for a socket's path (120 characters) gives way to the user's own
// folder in the temporary folder, where a second start raises the first at once. A first
// start that cannot listen at all is not waited for by a second.
TEST_F(TwoUsersTest, ARuntimeFolderTooLongForASocket)
{
    const std::string tmp = folder.Path("tmp");
    fs::create_directory(tmp);
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    std::string runtime = folder.Path("run-");
    runtime += std::string(120 - runtime.size(), 'r');
    fs::create_directory(runtime);
    ChownTree(runtime, kUser);
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    const EnvironmentChanges env = {{"TMPDIR", tmp}, {"XDG_RUNTIME_DIR", runtime}};
    const auto secondStart = [&](int expected) {
        const auto started = std::chrono::steady_clock::now();
        auto second = StartUser({}, env);
        EXPECT_EQ(second->Wait(), expected) << Errors();
        return std::chrono::steady_clock::now() - started;
    };

    auto first = StartUser({}, env);
    ASSERT_EQ(first->ReadLine(), "ready") << Errors();
    EXPECT_EQ(Errors().find("ソケット"), std::string::npos) << Errors();
    EXPECT_TRUE(fs::is_directory(tmp + "/tavrine-65534"));
    EXPECT_LT(secondStart(0), kStartAndAnswer);
    EXPECT_TRUE(first->Running());
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0) << Errors();

    // The user's folder for the socket, where no socket can be made.
    ASSERT_EQ(chmod((tmp + "/tavrine-65534").c_str(), 0500), 0);
    first = StartUser({}, env);
    ASSERT_EQ(first->ReadLine(), "ready") << Errors();
    EXPECT_NE(Errors().find("Tavrine: 二つ目の起動に応えるソケットを作れません: " + tmp + "/tavrine-65534/Tavrine-"),
              std::string::npos)
        << Errors();
    EXPECT_LT(secondStart(3), kStartAndAnswer);
    EXPECT_NE(Errors().find("Tavrineは既に起動しています。"), std::string::npos) << Errors();
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0) << Errors();
}

}  // namespace
