// The program as a user starts it: copied with its definition files into a folder of the test
// and run on the offscreen platform. tavrine-driven is the program's own main with a driver
// that works the window (support in ProgramDriver.cpp).

#include "calendar/CivilDate.h"
#include "definitions/Calendar.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a start under the sanitizers on a busy machine

// A started program: its standard output read line by line, its errors kept in a file.
class Program {
public:
    Program(const std::string& executable, const std::vector<std::string>& args, const std::string& errorFile)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> strings{executable};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).substr(0, 16) != "QT_QPA_PLATFORM=")
                env.emplace_back(*e);
        }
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
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
    int Wait()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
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
    // The program's folder as the build lays it out, with the user's files of the test.
    void Install(const std::string& executable, const std::string& schedule)
    {
        fs::copy_file(executable, folder.Path("tavrine"));
        for (const char* name : {"元号.Def", "祝日.Def", "暦日.Def"})
            fs::copy_file(std::string(TAVRINE_DATA_DIR) + name, folder.Path(name));
        folder.Write("Usr.Def", "");
        folder.Write("Schedule.Def", schedule);
    }

    std::unique_ptr<Program> Start(const std::vector<std::string>& args = {})
    {
        return std::make_unique<Program>(folder.Path("tavrine"), args, errors.Path("stderr-" + std::to_string(++m_started)));
    }

    std::string Errors() const { return errors.Read("stderr-" + std::to_string(m_started)); }

    // The schedule file as the calendar reads it.
    std::unique_ptr<CCalendar> ReadSchedule()
    {
        auto calendar = std::make_unique<CCalendar>();
        calendar->ReadScheduleFile(folder.Path("Schedule.Def").c_str());
        return calendar;
    }

    FakeHost host;
    TempFolder folder;  // the program's folder
    TempFolder errors;  // what the programs say on stderr, outside their folder

private:
    int m_started = 0;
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
        ASSERT_EQ(program->ReadLine(), "done") << Errors();
        program->Signal(SIGKILL);
        EXPECT_EQ(program->Wait(), 128 + SIGKILL);

        auto calendar = ReadSchedule();
        std::vector<std::string> titles;
        for (int i = 0; i < calendar->m_scheduleCount; ++i)
            titles.push_back(calendar->m_schedules[i].title);
        std::vector<std::string> expected;
        for (const std::string& title : run.titles)
            expected.push_back(Sjis(title));
        EXPECT_EQ(titles, expected);
    }

    // The fields of the created and the edited entry, as typed.
    auto calendar = ReadSchedule();
    ASSERT_EQ(calendar->m_scheduleCount, 2);
    const CSchedule& edited = calendar->m_schedules[0];
    EXPECT_EQ(edited.body, Sjis("議題\n追加"));
    EXPECT_EQ(edited.noticeWeeks, 3);
    EXPECT_EQ(Date({edited.year, edited.month, edited.day}), Date(tomorrow));
    const CSchedule& created = calendar->m_schedules[1];
    EXPECT_EQ(created.body, Sjis("資料\n二行目"));
    EXPECT_EQ(created.noticeWeeks, 2);
    EXPECT_EQ(Date({created.year, created.month, created.day}), Date(today));
}

// Waits until the first instance has read its files and made its settings file.
bool WaitForSettingsFile(const TempFolder& folder, Program& program)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!fs::exists(folder.Path("Tavrine.Ini"))) {
        if (!program.Running() || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST_F(ProgramTest, ASecondStartOnTheSameFolderWritesNothing)
{
    Install(TAVRINE_PROGRAM, "会議 " + Date(AddDays(Today(), 3)) + " 1\n{\n資料\n}\n");
    auto first = Start();
    ASSERT_TRUE(WaitForSettingsFile(folder, *first)) << Errors();
    const auto before = Snapshot(folder);

    // The first answers and comes to the front; the second ends at once.
    auto second = Start();
    EXPECT_EQ(second->Wait(), 0) << Errors();
    EXPECT_TRUE(first->Running());

    // A first instance that cannot answer: the second says so and ends.
    first->Signal(SIGSTOP);
    auto third = Start();
    EXPECT_EQ(third->Wait(), 3);
    EXPECT_NE(Errors().find("Tavrineは既に起動しています。"), std::string::npos) << Errors();
    first->Signal(SIGCONT);

    EXPECT_TRUE(Snapshot(folder) == before) << "a second instance changed the program's folder";

    // The first still owns its files: ended by the session, it writes them.
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(ReadSchedule()->m_scheduleCount, 1);
    EXPECT_NE(folder.Read("Tavrine.Ini").find("[Frame]"), std::string::npos);
}

}  // namespace
