// Runs the real tavrine-cal on definition files written for each test.
#include "definitions/TavrineDoc.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Starts the tavrine-cal executable as a child process and compares its exit status, standard
// output and standard error with expected text. The fixture writes a small set of definition files
// into a temporary folder, and With puts that folder in front of a test's arguments. RunCal then
// builds the argument and environment lists, spawns the program, waits for it and returns the two
// captured streams in a Result. Clock, locale and output target are set per run through the
// environment and the Output value, so the expected texts can be fixed. Several tests take a dump
// parsed by DumpDays, the engine run in this process, or the system's cal as the reference instead
// of literal text.
extern char** environ;

namespace {

// A run that could not be spawned and one killed by a signal both leave status at -1, which no
// test expects, so a crash cannot pass for one of the program's exit codes 0 to 3. With DevFull or
// ClosedPipe the child's output does not reach the capture file; those tests look at status and
// err.
struct Result {
    int status = -1;  // exit code, or -1 when it did not exit normally (or in a minute)
    std::string out;
    std::string err;
    // Filled from ru_maxrss, which Linux reports in kilobytes. It stays 0 when the spawn fails, so
    // a test that compares two runs has to check first that the baseline is above 0.
    long maxResidentKb = 0;  // the most memory it held at once
};

// Where a run's standard output goes.
enum class Output { File, DevFull, ClosedPipe };

// The variables that choose the language of the messages.
constexpr std::array<std::string_view, 3> kLocaleVariables = {"LC_ALL=", "LC_MESSAGES=", "LANG="};

// One run with stdout and stderr caught in files of a folder of their own; env holds
// "NAME=value" entries that replace this process's. The clock is the test clock unless env
// sets one; the locale is env's alone, C.UTF-8 unless env names one.
Result RunCal(const std::vector<std::string>& args, Output output = Output::File, std::vector<std::string> env = {},
              const std::string& program = TAVRINE_CAL)
{
    // An LD_PRELOAD entry is taken as the sign that the caller brought its own clock. ClockAt
    // passes one, so the test clock is then left out and two settings of the preloaded library
    // cannot contradict each other.
    if (std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("LD_PRELOAD="); })) {
        for (std::string& entry : TestClockEnvironment(TAVRINE_FAKETIME_LIB))
            env.push_back(std::move(entry));
    }
    // The names compared include their "=", so LANG= does not match a variable such as LANGUAGE=.
    // The same test serves the caller's entries and the inherited ones below.
    const auto isLocale = [](std::string_view entry) {
        return std::any_of(kLocaleVariables.begin(), kLocaleVariables.end(),
                           [&](std::string_view name) { return entry.starts_with(name); });
    };
    // The default is added when env names none of the three variables. An entry with an empty
    // value still counts as named: a run given "LANG=" gets an empty LANG and no C.UTF-8 beside
    // it, which the locale test relies on.
    if (std::none_of(env.begin(), env.end(), isLocale))
        env.emplace_back("LANG=C.UTF-8");
    // The folder lives as long as this call, so both files must be read into the Result before
    // returning. A folder per run also keeps the output of one run from mixing with that of
    // another in the same test.
    TempFolder capture;
    const std::string outPath = capture.Path("out"), errPath = capture.Path("err");
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    // posix_spawn takes writable char pointers, so argv points into the strings of words. words
    // must not grow or be reassigned once this loop has run, or the pointers would dangle.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = env;
    // Inherited variables are added after the caller's, except those the caller replaces and the
    // three locale variables, which are dropped in every case so that the developer's own locale
    // cannot change the messages under test.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // The name keeps its "=", so that TZ= replaces TZ and not a longer name beginning with TZ.
        // For an entry without "=", npos + 1 wraps to 0 and the name is empty; starts_with then
        // holds for the first entry of env, and the inherited one is dropped.
        const auto name = entry.substr(0, entry.find('=') + 1);
        if (!isLocale(entry) &&
            std::none_of(env.begin(), env.end(), [&](const std::string& own) { return own.starts_with(name); }))
            entries.emplace_back(entry);
    }
    // As with argv, the pointers lead into entries, which therefore has to be complete before this
    // list is built. The closing null pointer is how posix_spawn finds the end.
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The -1 values mark that no pipe was opened; the close at the end goes by them.
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::ClosedPipe && pipe(pipeEnds) == 0) {
        // Closing the read end before the child starts leaves the pipe without a reader from the
        // first byte, so a write fails with EPIPE however early or late the child makes it. The
        // child gets the write end as its descriptor 1.
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, output == Output::DevFull ? "/dev/full" : outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Standard error goes to an ordinary file whatever happens to standard output, so the message
    // about a failed write can still be read.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An ignored SIGPIPE stays ignored in the child: a closed pipe is a write error there.
    const auto oldPipeHandler = std::signal(SIGPIPE, output == Output::ClosedPipe ? SIG_IGN : SIG_DFL);
    pid_t pid = 0;
    Result result;
    // posix_spawn does not search PATH, so program must be a path. The null attributes leave the
    // child with this process's signal dispositions, which is why SIGPIPE is set just before and
    // put back just after.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        // wait4 is used rather than waitpid because it also hands back the resource usage of this
        // one child. Both capture files are complete once it returns, so reading them later needs
        // no further waiting.
        wait4(pid, &status, 0, &usage);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.maxResidentKb = usage.ru_maxrss;
    }
    std::signal(SIGPIPE, oldPipeHandler);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    result.out = capture.Read("out");
    result.err = capture.Read("err");
    return result;
}

// The environment of a run whose clock stands at a local time (libfaketime).
std::vector<std::string> ClockAt(const std::string& localTime)
{
    // An address-sanitized program refuses to start when another library is loaded ahead of the
    // sanitizer's runtime, as the preloaded clock library is. The option turns that check off;
    // options already set for the test process are kept in front of it, joined by a colon.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" TAVRINE_FAKETIME_LIB, "FAKETIME=" + localTime,
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

// The sign of the sixty-day cycle counted from 2024-01-01, a 甲子 day.
std::string KanshiCounted(const DateTriple& d)
{
    // This count uses std::chrono alone and shares no code with the engine, so agreement with the
    // dump checks the engine's arithmetic instead of repeating it.
    static const char* const stems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    static const char* const branches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
    const auto days = std::chrono::sys_days(std::chrono::year(d.year) / d.month / d.day) -
                      std::chrono::sys_days(std::chrono::year(2024) / 1 / 1);
    // The remainder is brought into 0 to 59 because days before 2024 give a negative one in C++.
    // For 2009-07-01 the count is -5297, the remainder -17 and the place 43; then 43 % 10 = 3
    // gives 丁 and 43 % 12 = 7 gives 未, the 丁未 that the panel test expects.
    const int place = static_cast<int>((days.count() % 60 + 60) % 60);
    return std::string(stems[place % 10]) + branches[place % 12];
}

// The dump's lines of a range as JSON objects.
std::vector<nlohmann::json> DumpDays(const Result& r)
{
    // The exit status is not looked at here: a failed run with no output gives an empty list, so
    // callers check the status or the number of days. A line that is not valid JSON makes parse
    // throw, which googletest reports as a failure.
    std::vector<nlohmann::json> days;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        days.push_back(nlohmann::json::parse(line));
    return days;
}

// Holds the definition files a run reads. googletest builds a new object for each test, so a test
// may rewrite, break or delete files in folder without touching the next one.
class CalCliTest : public testing::Test {
protected:
    // Some tests call this again in the middle to put the five files back after they have broken
    // one. It overwrites the files named here and leaves anything else in the folder in place.
    void SetUp() override
    {
        // The date beside a name is the day before that era began: 令和 started on 2019-05-01. Years
        // count from the year in the date, so 2009 is 2009 - 1989 + 1 = 平成21年.
        folder.Write("元号.Def", "令和 2019/04/30\n平成 1989/01/07\n昭和 1926/12/24\n");
        // The set is chosen so that 2009 holds both kinds of derived holiday. 5/3 is a Sunday
        // followed by holidays on 5/4 and 5/5, which moves the substitute to 5/6; the third Monday
        // of September is the 21st and the equinox the 23rd, which makes the 22nd a day between
        // two holidays.
        folder.Write("祝日.Def",
                     "元日 ( 1948 - 3000 ) / 1/1\n"
                     "建国記念の日 ( 1967 - 3000 ) / 2/11\n"
                     "憲法記念日 ( 1948 - 3000 ) / 5/3\n"
                     "みどりの日 ( 2007 - 3000 ) / 5/4\n"
                     "こどもの日 ( 1948 - 3000 ) / 5/5\n"
                     "敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
                     "秋分の日 ( 1948 - 3000 ) / Deg180\n");
        folder.Write("暦日.Def", "立春 Deg315\n{\n春の始まり。\n}\n秋分 Deg180\n盆 8/15\n");
        folder.Write("Usr.Def", "私の誕生日 2000 / 7/1 1\n");
        folder.Write("Schedule.Def", "会議 2009/07/03 1\n{\n資料を持参\n}\n古い予定 2009/05/05 1\n");
    }
    // --dir and the folder become the first two words, so a test that looks at the finished list
    // finds the command at index 2. The arguments are taken by value, and the caller's list stays
    // as it was.
    std::vector<std::string> With(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--dir", folder.Folder()});
        return args;
    }
    TempFolder folder;
};

// The two months are the extremes of the six-week grid. February 2009 starts on a Sunday and fills
// exactly four weeks, so two whole weeks of March follow in brackets; August starts on a Saturday
// and needs all six rows. A star marks the holiday on 2/11 but not 立春, which is listed below the
// grid without being a holiday.
TEST_F(CalCliTest, MonthGrids)
{
    const struct {
        const char* month;
        const char* text;
    } cases[] = {
        {"2009-02",
         " 2009 / 平成21年 2月\n"
         " 日  月  火  水  木  金  土\n"
         "  1   2   3   4   5   6   7\n"
         "  8   9  10  11* 12  13  14\n"
         " 15  16  17  18  19  20  21\n"
         " 22  23  24  25  26  27  28\n"
         "( 1)( 2)( 3)( 4)( 5)( 6)( 7)\n"
         "( 8)( 9)(10)(11)(12)(13)(14)\n"
         "\n"
         " 2/ 4 立春\n"
         " 2/11 建国記念の日\n"},
        {"2009-08",
         " 2009 / 平成21年 8月\n"
         " 日  月  火  水  木  金  土\n"
         "(26)(27)(28)(29)(30)(31)  1\n"
         "  2   3   4   5   6   7   8\n"
         "  9  10  11  12  13  14  15\n"
         " 16  17  18  19  20  21  22\n"
         " 23  24  25  26  27  28  29\n"
         " 30  31 ( 1)( 2)( 3)( 4)( 5)\n"
         "\n"
         " 8/15 盆\n"},
    };
    for (const auto& k : cases) {
        const Result r = RunCal(With({"month", k.month, "--color=never"}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, k.text);
    }
}

// A colour wraps the whole four-character cell, padding and star included, so the searched texts
// carry the spaces. The holiday on 2/11 is a Wednesday and takes the same red as a Sunday. The
// option stands before the command here and after it in other tests; both places must work.
TEST_F(CalCliTest, ColoursOnlyWhenAsked)
{
    const Result always = RunCal(With({"--color=always", "month", "2009-02"}));
    EXPECT_NE(always.out.find("\x1b[1;31m  1 \x1b[0m"), std::string::npos);  // Sunday
    EXPECT_NE(always.out.find("\x1b[1;31m 11*\x1b[0m"), std::string::npos);  // holiday
    EXPECT_NE(always.out.find("\x1b[1;34m  7 \x1b[0m"), std::string::npos);  // Saturday
    EXPECT_NE(always.out.find("\x1b[1;32m(14)\x1b[0m"), std::string::npos);  // next month
    // Auto: not a terminal here.
    EXPECT_EQ(RunCal(With({"month", "2009-02"})).out.find('\x1b'), std::string::npos);
}

// The day chosen lies in a leap month of the old calendar, which counts with its plain number for
// the six-day label: (5 + 9 - 2) % 6 = 0 is the first label, 先勝. The schedule part covers the
// month, so 会議 of 7/3 shows on the panel of 7/1, while 古い予定 of May does not.
TEST_F(CalCliTest, PanelOfALeapMonthDay)
{
    const Result r = RunCal(With({"day", "2009-07-01"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              " 2009 / 平成21年 7月\n"
              " 丑年  文月 \n"
              " 旧 閏 5月 9日 先勝 丁未\n"
              " 月齢:8.3\n"
              "\n"
              "当 日 の 出 来 事\n"
              "  私の誕生日\n"
              "\n"
              "日  ス ケ ジ ュ ー ル\n"
              " 1  私の誕生日\n"
              " 3  会議\n");
}

// Each day of the dump against what the engine's tables and the day query give for it.
TEST_F(CalCliTest, DumpAgreesWithTheEngine)
{
    // The fixture has no selected-day file, so the shipped one is copied in before the run.
    // Without it the selected_days lists would be empty on both sides and the comparison would
    // prove nothing; the count after the loop guards against that.
    std::filesystem::copy_file(TAVRINE_DATA_DIR "暦注.Def", folder.Path("暦注.Def"));
    const Result r = RunCal(With({"dump", "2009-04-30", "2009-10-01", "--json"}));
    ASSERT_EQ(r.status, 0) << r.err;

    // The engine reads the same folder as the program did, in this process. The folder is set on
    // the host before the document is made, so both sides work from the same files.
    FakeHost host;
    host.programFolder = folder.Folder();
    CTavrineDoc doc(ScheduleWriteBack::Never);
    const char* const rokuyo[] = {"先勝", "友引", "先負", "仏滅", "大安", "赤口"};
    // Names and order of the fields are both part of what is checked, because readers of the dump
    // may depend on either. A new field has to be added here at its place.
    const std::vector<std::string> keys = {"date",    "weekday",       "era",    "era_year", "old_month",  "old_day",
                                           "leap",    "rokuyo",        "kanshi", "moon_age", "moon_phase", "holiday",
                                           "almanac", "selected_days", "user",   "schedules"};
    std::istringstream lines(r.out);
    std::string line;
    int days = 0;
    // Counts the holidays by kind over the range. The fixture gives five of its own (5/3, 5/4,
    // 5/5, 9/21 and 9/23) and one of each derived kind, which shows that the three branches below
    // have all been taken.
    std::map<std::string, int> holidayKinds;
    int selectedDays = 0;
    for (DateTriple d{2009, 4, 30}; DayNumber(d) <= DayNumber(DateTriple{2009, 10, 1}); d = AddDays(d, 1), ++days) {
        ASSERT_TRUE(std::getline(lines, line)) << "missing day " << days;
        // ordered_json keeps the fields in the order of the line. The plain json type would sort
        // them by name, and the comparison with keys could not see a changed order.
        const auto j = nlohmann::ordered_json::parse(line);
        std::vector<std::string> seen;
        for (const auto& item : j.items())
            seen.push_back(item.key());
        ASSERT_EQ(seen, keys);

        const CCalendar& c = doc.Query().Seen(d);
        const DayFacts facts = doc.Query().Facts(d, d);
        const OldDate old = c.OldDateOf(d);
        const int era = c.FindEra(d.year, d.month, d.day);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        SCOPED_TRACE(date);
        EXPECT_EQ(j["date"], date);
        EXPECT_EQ(j["weekday"], DayOfWeek(d.year, d.month, d.day));
        EXPECT_EQ(j["era"], c.EraName(era));
        EXPECT_EQ(j["era_year"], d.year - c.EraStartYear(era) + 1);
        // The engine marks a leap month by a negative number, while the dump splits it into a
        // positive month and a flag. On 2009-07-01 the engine's -5 has to appear as old_month 5
        // with leap true.
        EXPECT_EQ(j["old_month"], std::abs(old.month));
        EXPECT_EQ(j["old_day"], old.day);
        EXPECT_EQ(j["leap"], old.month < 0);
        EXPECT_EQ(j["rokuyo"], rokuyo[RokuyoOf(old)]);
        EXPECT_EQ(j["kanshi"], KanshiCounted(d));
        // The tolerance is half of 0.0001, the most that rounding to four decimals can change a
        // value.
        EXPECT_NEAR(j["moon_age"].get<double>(), c.MoonAgeAt(d), 0.00005);
        // A negative phase means that the day has none, and the dump must then write null. A
        // default-constructed ordered_json is null, which the comparison uses.
        const int phase = c.MoonPhaseOfDay(d.year, d.month, d.day);
        EXPECT_EQ(j["moon_phase"], phase < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(phase));

        // The day's own holidays are looked up before the derived ones, and a negative index means
        // not found. The order matters on a day found in both lists: the name from the file is the
        // one expected.
        const int h = c.FindHoliday(d.month, d.day), e = c.FindExtraHoliday(d.month, d.day);
        if (h >= 0) {
            EXPECT_EQ(j["holiday"]["name"], c.m_holidays[h].name);
            EXPECT_EQ(j["holiday"]["kind"], "holiday");
        } else if (e >= 0) {
            // The derived holidays share one list and are told apart by name: 振り替え休日 is the
            // substitute, and whatever else stands there counts as the day between two holidays.
            const std::string name = c.m_extraHolidays[e].name;
            EXPECT_EQ(j["holiday"]["name"], name);
            EXPECT_EQ(j["holiday"]["kind"], name == "振り替え休日" ? "substitute" : "between");
        } else {
            EXPECT_TRUE(j["holiday"].is_null());
        }
        if (!j["holiday"].is_null())
            ++holidayKinds[j["holiday"]["kind"]];

        // One pass over the day's events sorts them into four lists by kind; events of other kinds
        // belong to no list and are passed over. The order of the events is kept, so the dump must
        // also name them in the engine's order.
        std::vector<std::string> almanac, selected, user, schedules;
        for (const Event& e : facts.events) {
            std::vector<std::string>* list = e.kind == KindAlmanacDay    ? &almanac
                                             : e.kind == KindSelectedDay ? &selected
                                             : e.kind == KindUserDay     ? &user
                                             : e.kind == KindSchedule    ? &schedules
                                                                         : nullptr;
            if (list)
                list->push_back(e.name);
        }
        EXPECT_EQ(j["almanac"], almanac);
        EXPECT_EQ(j["selected_days"], selected);
        selectedDays += static_cast<int>(selected.size());
        EXPECT_EQ(j["user"], user);
        EXPECT_EQ(j["schedules"], schedules);
    }
    // The loop has taken one line per day up to and including the end date, so a further line
    // would mean that the range runs too far.
    EXPECT_FALSE(std::getline(lines, line)) << "a day after TO";
    EXPECT_GT(selectedDays, 100);
    // The range holds every kind of holiday (5/6 substitute, 9/22 in-between).
    EXPECT_EQ(holidayKinds, (std::map<std::string, int>{{"between", 1}, {"holiday", 5}, {"substitute", 1}}));
}

// find lists exactly the days the dump of the same range says hold every condition, as text
// and as JSON Lines.
TEST_F(CalCliTest, FindListsTheDaysTheDumpSays)
{
    using Day = nlohmann::json;
    // The null test has to come first: on a day without a holiday the field is null, and
    // nlohmann::json throws when a constant null value is indexed by name.
    const auto holiday = [](const Day& j) { return !j["holiday"].is_null(); };
    const auto kind = [](const Day& j, const char* k) { return !j["holiday"].is_null() && j["holiday"]["kind"] == k; };
    // Each case pairs the words given to find with the same condition written on the dump's
    // fields. Several words must hold together on one day. Weekdays are counted from Sunday as 0,
    // so 土 is 6 and 月 is 1.
    const struct {
        std::vector<std::string> conditions;
        std::function<bool(const Day&)> holds;
    } cases[] = {
        {{"大安", "土"}, [](const Day& j) { return j["rokuyo"] == "大安" && j["weekday"] == 6; }},
        {{"祝日"}, holiday},
        {{"振替休日"}, [&](const Day& j) { return kind(j, "substitute"); }},
        {{"国民の休日", "火曜日"}, [&](const Day& j) { return kind(j, "between") && j["weekday"] == 2; }},
        {{"敬老の日"}, [](const Day& j) { return !j["holiday"].is_null() && j["holiday"]["name"] == "敬老の日"; }},
        {{"友引", "祝日", "月"},
         [&](const Day& j) { return holiday(j) && j["rokuyo"] == "友引" && j["weekday"] == 1; }},
    };
    const std::vector<Day> days = DumpDays(RunCal(With({"dump", "2009-01-01", "2010-12-31", "--json"})));
    // Neither 2009 nor 2010 is a leap year, hence 2 × 365 days. The check also catches a failed
    // dump, which would give an empty list.
    ASSERT_EQ(days.size(), 730u);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.conditions[0]);
        std::vector<std::string> expected;
        for (const Day& j : days) {
            if (k.holds(j))
                expected.push_back(j["date"]);
        }
        // Without a day to find, two empty lists would agree and the case would pass without
        // testing anything. A new case therefore needs conditions that meet at least once in these
        // two years.
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> args = {"find", "2009-01-01", "2010-12-31"};
        args.insert(args.end(), k.conditions.begin(), k.conditions.end());
        const Result text = RunCal(With(args));
        ASSERT_EQ(text.status, 0) << text.err;
        std::vector<std::string> listed;
        std::istringstream lines(text.out);
        // The date is the first ten characters of a line; the weekday and the matched names after
        // it are checked further down on a single line.
        for (std::string line; std::getline(lines, line);)
            listed.push_back(line.substr(0, 10));
        EXPECT_EQ(listed, expected);

        args.push_back("--json");
        const Result json = RunCal(With(args));
        ASSERT_EQ(json.status, 0) << json.err;
        listed.clear();
        for (const Day& j : DumpDays(json)) {
            listed.push_back(j["date"]);
            // The JSON form names what matched for each condition, the weekday included, so the
            // number of entries equals the number of words given. The text form shows the weekday
            // in brackets after the date instead.
            EXPECT_EQ(j["matched"].size(), k.conditions.size());
        }
        EXPECT_EQ(listed, expected);
    }
    // A line: the date, its weekday and what matched but the weekday.
    const Result line = RunCal(With({"find", "2009-05-01", "2009-05-31", "振替休日", "水"}));
    // The substitute for Sunday 5/3 falls on Wednesday 5/6, because 5/4 and 5/5 are holidays
    // themselves. The name printed is the calendar's 振り替え休日, not the shorter word the user typed.
    EXPECT_EQ(line.out, "2009-05-06(水) 振り替え休日\n");
    const Result json = RunCal(With({"find", "2009-05-01", "2009-05-31", "振替休日", "水", "--json"}));
    EXPECT_EQ(json.out, "{\"date\":\"2009-05-06\",\"weekday\":3,\"matched\":[\"振り替え休日\",\"水\"]}\n");

    // The names day prints find what the short ones find.
    for (const auto& [shortName, printed] :
         {std::pair{"振替休日", "振り替え休日"}, {"国民の休日", "国民の休日（三連休）"}}) {
        const Result byShort = RunCal(With({"find", "2000-01-01", "2030-12-31", shortName}));
        const Result byPrinted = RunCal(With({"find", "2000-01-01", "2030-12-31", printed}));
        ASSERT_EQ(byPrinted.status, 0) << byPrinted.err;
        // Equal outputs alone would also hold if neither word found anything, so the short word
        // must find at least one day in the 31 years.
        EXPECT_FALSE(byShort.out.empty()) << shortName;
        EXPECT_EQ(byPrinted.out, byShort.out) << printed;
    }
}

// dump writes JSON Lines without --json too; month takes a one-digit month.
TEST_F(CalCliTest, DumpWithoutJsonAndShortMonths)
{
    const Result plain = RunCal(With({"dump", "2009-05-01", "2009-05-07"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, RunCal(With({"dump", "2009-05-01", "2009-05-07", "--json"})).out);
    const Result short_ = RunCal(With({"month", "2026-5"}));
    ASSERT_EQ(short_.status, 0) << short_.err;
    EXPECT_EQ(short_.out, RunCal(With({"month", "2026-05"})).out);
    // Accepting a one-digit month must not loosen the rest of the check: a trailing hyphen is
    // still a mistake.
    EXPECT_NE(RunCal(With({"month", "2026-5-"})).status, 0);
}

// The day numbers of each month block of a layout three across, from the top left: the block's
// weeks, each of seven places (0 blank), without the blank weeks at its end. A line that starts
// with `header` heads a row of blocks (one per `header` in it) whose six weeks follow; block b's
// day c is the two characters at stride * b + cell * c + offset.
using Weeks = std::vector<std::array<int, 7>>;
// The marks around a number do not disturb the reading. Our cells are four characters with the
// number in the middle two, so "[10]", " 11*" and " 10 " read from offset 1 give 10, 11 and 10.
// Positions count bytes, which works because the week rows are plain ASCII even though the titles
// are not.
std::vector<Weeks> DayBlocks(const std::string& text, const std::string& header, std::size_t stride, std::size_t cell,
                             std::size_t offset)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<Weeks> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with(header))
            continue;
        std::size_t count = 0;
        // Each occurrence of the header in the line stands for one month, so a row with fewer than
        // three months gives fewer blocks instead of empty ones.
        for (std::size_t at = lines[i].find(header); at != std::string::npos; at = lines[i].find(header, at + 1))
            ++count;
        for (std::size_t b = 0; b < count; ++b) {
            Weeks weeks;
            for (std::size_t row = 1; row <= 6 && i + row < lines.size(); ++row) {
                std::array<int, 7> week{};
                for (std::size_t c = 0; c < 7; ++c) {
                    // With our layout (30, 4, 1), the third column of the second block is at 30 +
                    // 8 + 1 = 39; with the layout of cal (22, 3, 0) it is at 22 + 6 = 28.
                    const std::size_t at = stride * b + cell * c + offset;
                    // Lines may end before the last block's columns. substr throws when it starts
                    // beyond the end of the string, so such a place is taken as blank before it is
                    // asked for.
                    const std::string digits = at < lines[i + row].size() ? lines[i + row].substr(at, 2) : "";
                    const std::size_t start = digits.find_first_not_of(' ');
                    week[c] = start == std::string::npos ? 0 : std::stoi(digits.substr(start));
                }
                weeks.push_back(week);
            }
            // Months fill four to six weeks, and the two programs may pad the rest differently.
            // Dropping blank weeks at the end compares the days and their columns, not the
            // padding; blank places inside a week stay as 0.
            while (!weeks.empty() && weeks.back() == std::array<int, 7>{})
                weeks.pop_back();
            blocks.push_back(weeks);
        }
    }
    return blocks;
}

// A year and -3 lay the days out as cal does: the same months, weeks and columns, today's
// mark and the holidays' stars beside the numbers.
TEST_F(CalCliTest, YearAndThreeMonthsMatchCal)
{
    const std::string cal = "/usr/bin/cal";
    if (access(cal.c_str(), X_OK) != 0)
        GTEST_SKIP() << "cal (package ncal) is not installed";
    // The clock tells our program which month -3 is about, while cal is given the month in words.
    // The cases cover a following month in the next year, the 31st of a month followed by a
    // shorter one, and a leap February before the current month.
    const struct {
        std::vector<std::string> args;
        const char* clock;
        std::vector<std::string> calArgs;
        std::vector<std::string> titles;  // the months' titles in order
    } cases[] = {
        {{"2027"}, "2027-02-11 12:00:00", {"2027"}, {"2027年", "1月", "2月", "3月", "4月", "12月"}},
        {{"2000"}, "2027-02-11 12:00:00", {"2000"}, {"2000年", "1月", "12月"}},
        {{"-3"}, "2026-12-18 12:00:00", {"-3", "12", "2026"}, {"2026年11月", "2026年12月", "2027年1月"}},
        {{"-3"}, "2027-01-31 23:00:00", {"-3", "1", "2027"}, {"2026年12月", "2027年1月", "2027年2月"}},
        {{"-3"}, "2024-03-01 00:00:00", {"-3", "3", "2024"}, {"2024年2月", "2024年3月", "2024年4月"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.clock);
        std::vector<std::string> args = With(k.args);
        args.push_back("--color=never");
        const Result ours = RunCal(args, Output::File, ClockAt(k.clock));
        ASSERT_EQ(ours.status, 0) << ours.err;
        // The C locale makes cal head its weeks with "Su Mo", the text that DayBlocks looks for.
        // In another locale the header would not be found.
        const Result theirs = RunCal(k.calArgs, Output::File, {"LC_ALL=C"}, cal);
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        const std::vector<Weeks> expected = DayBlocks(theirs.out, "Su Mo", 22, 3, 0);
        // Twelve or three blocks prove that the headers of cal were recognised; otherwise an empty
        // list could be compared with an equally empty one of ours.
        ASSERT_EQ(expected.size(), k.args[0] == "-3" ? 3u : 12u) << theirs.out;
        EXPECT_EQ(DayBlocks(ours.out, " 日  月", 30, 4, 1), expected) << ours.out;
        std::size_t at = 0;
        for (const std::string& title : k.titles) {
            // The search goes on from the previous title, so the titles must appear in the given
            // order and not just somewhere. Once one is missing, at is npos and the titles after
            // it fail too.
            at = ours.out.find(title, at);
            EXPECT_NE(at, std::string::npos) << title << "\n" << ours.out;
        }
    }
    // Today's mark and a holiday's star, in colour too.
    const Result year = RunCal(With({"2027", "--color=never"}), Output::File, ClockAt("2027-02-10 12:00:00"));
    // Cells are four characters wide: brackets take both outer places for today, and the star of
    // 2/11 takes the right one, so the columns stay aligned.
    EXPECT_NE(year.out.find("  9 [10] 11* 12  13"), std::string::npos) << year.out;
    const Result painted = RunCal(With({"-3", "--color=always"}), Output::File, ClockAt("2027-02-10 12:00:00"));
    EXPECT_NE(painted.out.find("\x1b[1;7m[10]\x1b[0m\x1b[1;31m 11*\x1b[0m"), std::string::npos) << painted.out;
    // The last month of the calendar has no month after it.
    const Result last = RunCal(With({"-3", "--color=never"}), Output::File, ClockAt("2999-12-15 12:00:00"));
    // In December 2999 there is no January to show, and the result must be two blocks, November
    // and December, with exit code 0 and not an error.
    ASSERT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(DayBlocks(last.out, " 日  月", 30, 4, 1).size(), 2u) << last.out;
    EXPECT_NE(last.out.find("2999年12月"), std::string::npos);
}

// Conditions that never meet print nothing; a word that names no condition is a mistake.
TEST_F(CalCliTest, FindConditions)
{
    // These pairs exclude each other: a day has a single six-day label, the substitute for a
    // Sunday is not itself on a Sunday, and 敬老の日 is tied to a Monday. Finding nothing is a normal
    // result with exit code 0, unlike the mistakes below.
    for (const std::vector<std::string>& never :
         {std::vector<std::string>{"大安", "仏滅"}, std::vector<std::string>{"振替休日", "日"},
          std::vector<std::string>{"敬老の日", "土曜日"}}) {
        std::vector<std::string> args = {"find", "2009-01-01", "2009-12-31"};
        args.insert(args.end(), never.begin(), never.end());
        const Result r = RunCal(With(args));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    // The dates are valid in these cases, so the message can come from the condition alone.
    // English names and shortened forms such as 土曜 are refused. Where one weekday is named by two
    // words, the message gives the later word and, in brackets, the one it repeats.
    const struct {
        std::vector<std::string> args;
        const char* message;  // the start of the one line
    } mistakes[] = {
        {{"大吉"}, "tavrine-cal: unknown condition '大吉' ("},
        {{"大安", "Sat"}, "tavrine-cal: unknown condition 'Sat' ("},
        {{"土曜"}, "tavrine-cal: unknown condition '土曜' ("},
        {{""}, "tavrine-cal: unknown condition '' ("},
        {{"\xff\x1b"}, "tavrine-cal: unknown condition '\\xff\\x1b' ("},
        {{"\xe5\xa4"}, "tavrine-cal: unknown condition '\\xe5\\xa4' ("},  // a character cut short
        {{"大安", "大安"}, "tavrine-cal: find names the condition '大安' twice\n"},
        // One condition by two words.
        {{"土", "土曜日"}, "tavrine-cal: find names the condition '土曜日' twice (as '土')\n"},
        {{"日曜日", "大安", "日"}, "tavrine-cal: find names the condition '日' twice (as '日曜日')\n"},
        {{}, "tavrine-cal: find needs FROM, TO (YYYY-MM-DD) and a condition"},
    };
    for (const auto& k : mistakes) {
        std::vector<std::string> args = {"find", "2009-01-01", "2009-12-31"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        const Result r = RunCal(With(args));
        EXPECT_EQ(r.status, 2) << k.message;
        // rfind with position 0 can match at the very start only, so this tests for a prefix. The
        // rest of the message, such as the list of valid words, may change without breaking the
        // test.
        EXPECT_EQ(r.err.rfind(k.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The shipped files at published anchors: the day's sign of the sixty-day cycle and its
// selected days, in the dump and in the panel.
TEST(CalShippedFiles, SignAndSelectedDaysAtAnchors)
{
    // These runs read the shipped definition files, not the fixture's. The signs can be counted by
    // hand: 2026-01-01 is 731 days after 2024-01-01, 731 % 60 = 11, and place 11 is 乙亥. The listed
    // names must be among the day's, which may hold more; an empty list checks the sign alone.
    const struct {
        const char* date;
        const char* kanshi;
        std::vector<std::string> selected;  // among the day's selected days
    } anchors[] = {
        {"2024-01-01", "甲子", {"一粒万倍日", "天赦日"}},
        {"2026-02-19", "甲子", {"甲子の日"}},
        {"2026-01-01", "乙亥", {"一粒万倍日"}},
        {"2026-12-31", "己卯", {}},
        {"2000-01-01", "戊午", {}},
    };
    for (const auto& k : anchors) {
        SCOPED_TRACE(k.date);
        const Result r = RunCal({"--dir", TAVRINE_DATA_DIR, "dump", k.date, k.date, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["kanshi"], k.kanshi);
        const std::vector<std::string> selected = j["selected_days"];
        for (const std::string& name : k.selected)
            EXPECT_NE(std::find(selected.begin(), selected.end(), name), selected.end()) << name;
    }
    const Result day = RunCal({"--dir", TAVRINE_DATA_DIR, "--color=never", "day", "2024-01-01"});
    ASSERT_EQ(day.status, 0) << day.err;
    // The label follows from the old date: (11 + 20 - 2) % 6 = 5, the sixth and last, 赤口.
    EXPECT_NE(day.out.find("\n 旧 11月20日 赤口 甲子\n"), std::string::npos) << day.out;
    // After the holiday, in the file's order.
    EXPECT_NE(day.out.find("  元日\n  一粒万倍日\n  天赦日\n"), std::string::npos) << day.out;
}

// find of the shipped files against the dump of the same year, which says the six-day label
// and the selected days of each day.
TEST(CalShippedFiles, FindTheDaysOfTwoConditions)
{
    const Result year = RunCal({"--dir", TAVRINE_DATA_DIR, "dump", "2026-01-01", "2026-12-31", "--json"});
    ASSERT_EQ(year.status, 0) << year.err;
    std::string expected;
    int selectedDays = 0;
    for (const nlohmann::json& j : DumpDays(year)) {
        const std::vector<std::string> selected = j["selected_days"];
        // The dump tells for each day whether the name is among its selected days; together with
        // the label it gives the lines that find must print, built here in the text format.
        const bool lucky = std::find(selected.begin(), selected.end(), "一粒万倍日") != selected.end();
        selectedDays += lucky;
        if (lucky && j["rokuyo"] == "大安") {
            static const char* const weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
            // The matched names follow the order of the words on the command line, 大安 before
            // 一粒万倍日. Swapping the arguments of the find below would need the same swap here.
            expected += j["date"].get<std::string>() + "(" + weekdays[j["weekday"].get<int>()] + ") 大安 一粒万倍日\n";
        }
    }
    EXPECT_EQ(selectedDays, 64);  // as the almanacs publish the year
    ASSERT_FALSE(expected.empty());
    const Result found = RunCal({"--dir", TAVRINE_DATA_DIR, "find", "2026-01-01", "2026-12-31", "大安", "一粒万倍日"});
    EXPECT_EQ(found.status, 0) << found.err;
    // The whole output is compared, so a missing day, an extra day, a wrong order and a changed
    // line format would all show.
    EXPECT_EQ(found.out, expected);
    EXPECT_EQ(found.err, "");

    const Result none = RunCal({"--dir", TAVRINE_DATA_DIR, "find", "2026-01-01", "2026-12-31", "天赦日", "仏滅", "土"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    // The word is the beginning of a name the file does hold. Names must match in full, so this is
    // an unknown condition and not a search by prefix.
    const Result bad = RunCal({"--dir", TAVRINE_DATA_DIR, "find", "2026-01-01", "2026-12-31", "大安", "一粒万倍"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("tavrine-cal: unknown condition '一粒万倍' (", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST_F(CalCliTest, DumpEscapesNamesForJson)
{
    // The name holds a quote, a backslash and a control character, the three things that JSON does
    // not allow unescaped in a string. The line parses only if all of them were escaped, and the
    // parsed name must equal the bytes written here.
    folder.WriteBytes("暦日.Def", "q\"b\\s\x01x 1/1\n");
    const Result r = RunCal(With({"dump", "2010-01-01", "2010-01-01", "--json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["almanac"][0], "q\"b\\s\x01x");
}

// The runs go without With, so no --dir is given and the results do not depend on the fixture's
// files. A usage mistake must end with 2, not with the 3 of a definition file that fails, and
// nothing may have been printed by then.
TEST_F(CalCliTest, MistakesExitWithTwoAndOneLine)
{
    const struct {
        std::vector<std::string> args;
        // The messages separate a wrong form, a date that does not exist and one outside the
        // calendar: 2009-7-01 is malformed, 2009-02-29 does not exist because 2009 is no leap
        // year, and 1599-12-31 is a real date one day too early.
        const char* message;  // the start of the one line
    } cases[] = {
        {{"day", "2009-7-01"}, "tavrine-cal: malformed date '2009-7-01'"},
        {{"day", "2009-02-29"}, "tavrine-cal: no such date '2009-02-29'"},
        {{"day", "1599-12-31"}, "tavrine-cal: '1599-12-31' is outside 1600-01-01 to 2999-12-31"},
        {{"day", "3000-01-01"}, "tavrine-cal: '3000-01-01' is outside"},
        {{"month", "2009-13"}, "tavrine-cal: no such date '2009-13'"},
        {{"month", "1599-12"}, "tavrine-cal: '1599-12' is outside"},
        {{"month", "2009-02-01"}, "tavrine-cal: malformed date '2009-02-01' (expected YYYY-MM)"},
        {{"dump", "2009-01-02", "2009-01-01", "--json"}, "tavrine-cal: FROM 2009-01-02 is after TO 2009-01-01"},
        {{"dump", "2009-01-01", "--json"}, "tavrine-cal: dump needs FROM and TO"},
        {{"day", "--json"}, "tavrine-cal: --json goes with dump, find and agenda"},
        {{"find", "2009-01-01", "2009-12-31"}, "tavrine-cal: find needs FROM, TO (YYYY-MM-DD) and a condition"},
        {{"find", "2009-12-31", "2009-01-01", "大安"}, "tavrine-cal: FROM 2009-12-31 is after TO 2009-01-01"},
        {{"find", "2009-01-01", "2009-13-01", "大安"}, "tavrine-cal: no such date '2009-13-01'"},
        {{"find", "2009-01-01", "2009-12-31", "大安", "--include=moon"}, "tavrine-cal: --include goes with ics"},
        {{"day", "2009-01-01", "2009-01-02"}, "tavrine-cal: too many arguments for day: '2009-01-02'"},
        {{"week"}, "tavrine-cal: unknown command 'week'"},
        {{"--colour=always"}, "tavrine-cal: unknown option '--colour=always'"},
        {{"-x"}, "tavrine-cal: unknown option '-x'"},
        {{"--color=sometimes"}, "tavrine-cal: --color takes auto, always or never, not 'sometimes'"},
        {{"--dir"}, "tavrine-cal: option '--dir' needs an argument"},
        {{"ics", "2009-01-01"}, "tavrine-cal: ics needs FROM and TO (YYYY-MM-DD)"},
        {{"ics"}, "tavrine-cal: ics needs FROM and TO"},
        {{"ics", "2009-01-02", "2009-01-01"}, "tavrine-cal: FROM 2009-01-02 is after TO 2009-01-01"},
        {{"ics", "2009-02-29", "2009-03-01"}, "tavrine-cal: no such date '2009-02-29'"},
        {{"ics", "2009-01-01", "3000-01-01"}, "tavrine-cal: '3000-01-01' is outside 1600-01-01 to 2999-12-31"},
        {{"ics", "1599-12-31", "2009-01-01"}, "tavrine-cal: '1599-12-31' is outside"},
        {{"ics", "2009-1-01", "2009-01-02"}, "tavrine-cal: malformed date '2009-1-01'"},
        {{"ics", "2009-01-01", "2009-01-02", "2009-01-03"}, "tavrine-cal: too many arguments for ics: '2009-01-03'"},
        {{"ics", "2009-01-01", "2009-01-02", "--include=holiday,star"},
         "tavrine-cal: --include takes holiday, almanac, user, schedule, rokuyo, old, selected, moon and calendars, "
         "not 'star'"},
        {{"publish", "/tmp/x", "--include=holiday,calendars"},
         "tavrine-cal: publish writes the calendar's own days: --include=calendars goes with ics"},
        {{"day", "--calendar="}, "tavrine-cal: --calendar needs a folder"},
        {{"import"}, "tavrine-cal: import needs an iCalendar FILE"},
        {{"day", "--into", "/tmp"}, "tavrine-cal: --into goes with import"},
        {{"ics", "2009-01-01", "2009-01-02", "--include=Holiday"}, "tavrine-cal: --include takes"},
        {{"ics", "2009-01-01", "2009-01-02", "--include="}, "tavrine-cal: --include needs a list of items"},
        {{"ics", "2009-01-01", "2009-01-02", "--include=holiday,,moon"},
         "tavrine-cal: --include has an empty item in 'holiday,,moon'"},
        {{"ics", "2009-01-01", "2009-01-02", "--include=moon,"}, "tavrine-cal: --include has an empty item"},
        {{"ics", "2009-01-01", "2009-01-02", "--include=moon,old,moon"}, "tavrine-cal: --include names 'moon' twice"},
        {{"ics", "2009-01-01", "2009-01-02", "--include"}, "tavrine-cal: option '--include' needs an argument"},
        {{"ics", "2009-01-01", "2009-01-02", "--json"}, "tavrine-cal: --json goes with dump"},
        {{"dump", "2009-01-01", "2009-01-02", "--json", "--include=moon"}, "tavrine-cal: --include goes with ics"},
        {{"day", "--include=holiday"}, "tavrine-cal: --include goes with ics"},
        {{"--include=holiday"}, "tavrine-cal: --include goes with ics"},
        {{"publish"}, "tavrine-cal: publish needs a FOLDER"},
        {{"publish", ""}, "tavrine-cal: publish needs a FOLDER, not an empty name"},
        {{"publish", "out", "2009-01-01"}, "tavrine-cal: publish takes FROM and TO (YYYY-MM-DD) both or neither"},
        {{"publish", "out", "2009-01-02", "2009-01-01"}, "tavrine-cal: FROM 2009-01-02 is after TO 2009-01-01"},
        {{"publish", "out", "2009-01-01", "2009-13-01"}, "tavrine-cal: no such date '2009-13-01'"},
        {{"publish", "out", "2009-01-01", "2009-01-02", "x"}, "tavrine-cal: too many arguments for publish: 'x'"},
        {{"publish", "out", "--include=star"}, "tavrine-cal: --include takes"},
        {{"publish", "out", "--ics="}, "tavrine-cal: --ics needs a file"},
        {{"publish", "out", "--json"}, "tavrine-cal: --json goes with dump"},
        {{"ics", "2009-01-01", "2009-01-02", "--split"}, "tavrine-cal: --split goes with publish"},
        {{"day", "--ics", "a.ics"}, "tavrine-cal: --ics goes with publish"},
        {{"--split"}, "tavrine-cal: --split goes with publish"},
        {{"2027", "x"}, "tavrine-cal: too many arguments for a year: 'x'"},
        {{"27"}, "tavrine-cal: malformed year '27' (expected YYYY)"},
        {{"3000"}, "tavrine-cal: '3000' is outside 1600 to 2999"},
        {{"2027", "--json"}, "tavrine-cal: --json goes with dump"},
        {{"-3", "month"}, "tavrine-cal: -3 goes alone, not with 'month'"},
        {{"-3", "--include=moon"}, "tavrine-cal: --include goes with ics"},
    };
    for (const auto& k : cases) {
        const Result r = RunCal(k.args);
        EXPECT_EQ(r.status, 2) << k.message;
        EXPECT_EQ(r.err.rfind(k.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CalCliTest, DefinitionFileFailureEndsWithThree)
{
    // Two ways to fail: the file is missing, then it is there with a rule that cannot be
    // evaluated. Both end with 3; the second message must also name the entry, so that the user
    // can find it in the file.
    std::filesystem::remove(folder.Path("暦日.Def"));
    const Result r = RunCal(With({"day", "2009-01-01"}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tavrine-cal: a definition file cannot be read or holds an error: 暦日定義ファイルが開けません\n");
    EXPECT_EQ(r.out, "");

    folder.Write("暦日.Def", "壊れた 1/1+\n");
    const Result bad = RunCal(With({"day", "2009-01-01"}));
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("壊れた"), std::string::npos) << bad.err;
}

// ics reads the files as the other commands do: a file that cannot be read, or a rule that
// cannot be evaluated, ends with its message and exit code 3 before the calendar begins.
TEST_F(CalCliTest, IcsDefinitionFileFailureEndsWithThree)
{
    std::filesystem::remove(folder.Path("Usr.Def"));
    const Result r = RunCal(With({"ics", "2009-01-01", "2009-12-31"}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "tavrine-cal: a definition file cannot be read or holds an error: ユーザー定義ファイルが開けません\n");
    EXPECT_EQ(r.out, "");

    // This breaks a rule where the first half of the test removed the file. Standard output must
    // still be empty, as a calendar begun and then broken off would look like a real one to the
    // program reading it.
    folder.Write("Usr.Def", "壊れた 2000 / 1/1+ 1\n");
    const Result bad = RunCal(With({"ics", "2009-01-01", "2009-12-31"}));
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("壊れた"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

// The calendar's frame and one event of each kind in the fixture's July 2009; the Python test
// (ics_roundtrip_test.py) reads the output with a parser that is not ours.
TEST_F(CalCliTest, IcsWritesOneCalendarOfAllDayEvents)
{
    const Result r = RunCal(With({"ics", "2009-07-01", "2009-07-03"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // iCalendar lines end with CRLF, and the expected texts spell that out. The frame is compared
    // up to the first event, so a further header line has to be added here too.
    EXPECT_EQ(r.out.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tavrine//tavrine-cal 1.77//JA\r\n"
                          "CALSCALE:GREGORIAN\r\nX-WR-CALNAME:Tavrine\r\nBEGIN:VEVENT\r\n",
                          0),
              0u)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n")) << r.out;
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = r.out.find(text); at != std::string::npos; at = r.out.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("BEGIN:VEVENT\r\n"), 2u);  // 私の誕生日 on 7/1, 会議 on 7/3
    EXPECT_EQ(count("TRANSP:TRANSPARENT\r\n"), 2u);
    EXPECT_EQ(count("DTSTAMP:"), 2u);
    // The end date of an all-day event is exclusive in iCalendar: an appointment on 7/3 ends on
    // 20090704. The text from the braces in Schedule.Def comes out as the description.
    EXPECT_NE(r.out.find("DTSTART;VALUE=DATE:20090703\r\nDTEND;VALUE=DATE:20090704\r\nSUMMARY:会議\r\n"
                         "DESCRIPTION:資料を持参\r\nCATEGORIES:予定\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("SUMMARY:私の誕生日\r\nCATEGORIES:記念日\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(count("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P6D\r\n"), 2u);  // a week's notice each

    // The list given to --include replaces the default one and does not add to it, so the
    // appointments that were in the first output must be gone from this one.
    const Result every = RunCal(With({"ics", "2009-07-01", "2009-07-03", "--include=rokuyo,old,moon"}));
    ASSERT_EQ(every.status, 0) << every.err;
    EXPECT_NE(every.out.find("SUMMARY:旧閏5月9日 先勝\r\nCATEGORIES:旧暦,六曜\r\n"), std::string::npos) << every.out;
    EXPECT_EQ(every.out.find("予定"), std::string::npos);
}

TEST_F(CalCliTest, HelpAndVersion)
{
    const Result version = RunCal({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tavrine-cal 1.77\n");
    // --help after a command gives the general help and exit code 0, without running the command.
    const Result help = RunCal({"day", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tavrine-cal", 0), 0u);
    EXPECT_NE(help.out.find("  ics FROM TO "), std::string::npos);
    EXPECT_NE(help.out.find("  --include=LIST "), std::string::npos);
    EXPECT_NE(help.out.find("  find FROM TO CONDITION...\n"), std::string::npos);
}

// Bytes and modification times of every file, and no file more or less, after every command.
TEST_F(CalCliTest, NoFileChanges)
{
    // A snapshot maps each file name to its bytes and its modification time in nanoseconds.
    // Rewriting a file with the same content would still change the time, and a new or deleted
    // file changes the set of names, so comparing two maps covers all three.
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Folder())) {
            struct stat info {};
            stat(entry.path().c_str(), &info);
            const std::string name = entry.path().filename().string();
            files[name] = folder.Read(name) + "|" + std::to_string(info.st_mtim.tv_sec) + "." +
                          std::to_string(info.st_mtim.tv_nsec);
        }
        return files;
    };
    const auto before = snapshot();
    // The five files come from SetUp. The number makes sure that the snapshot saw them, since
    // comparing two empty maps would prove nothing.
    ASSERT_EQ(before.size(), 5u);
    for (const auto& args :
         {With({}), With({"month", "2009-07"}), With({"day", "2009-07-01"}),
          With({"dump", "2009-05-01", "2009-07-31", "--json"}), With({"ics", "2009-05-01", "2009-07-31"}),
          With({"ics", "2009-05-01", "2009-07-31", "--include=holiday,almanac,user,schedule,rokuyo,old,moon"})}) {
        const Result r = RunCal(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(snapshot(), before);
    }
}

// A schedule file cut on reading is told once on stderr; the file stays as it was.
TEST_F(CalCliTest, AScheduleFileCutOnReadingIsToldOnce)
{
    std::string schedule;
    // The message speaks of two appointments from the 513th on, so 512 of these 514 are kept.
    // Being over by two tests the count in the message as well as the place where reading stopped.
    for (int i = 0; i < 514; ++i)
        schedule += "予定" + std::to_string(i) + " 2009/07/03 1\n";
    folder.Write("Schedule.Def", schedule);
    const auto before = std::filesystem::last_write_time(folder.Path("Schedule.Def"));
    const Result r = RunCal(With({"day", "2009-07-03"}));
    // An appointment file that is read in part does not stop the command: the day is printed and
    // the warning goes to standard error.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "tavrine-cal: Schedule.Def cannot be read whole: "
              "スケジュール定義ファイルの一部を読み込めませんでした（513件目からの予定2件）。"
              "ファイルは変更していません。\n");
    // Still five files, so no backup or temporary copy was left in the folder beside the unchanged
    // original.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder.Folder()), std::filesystem::directory_iterator()), 5);
    EXPECT_EQ(std::filesystem::last_write_time(folder.Path("Schedule.Def")), before);
}

// A definition file that is a named pipe or an endless device ends with the reader's message.
TEST_F(CalCliTest, ADefinitionFileThatIsNotARegularFileEndsWithThree)
{
    // Opening a pipe without a writer blocks, and reading /dev/zero to its end never finishes, so
    // a reader that treated either as a plain file would hang this test instead of failing it.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* message;
    } cases[] = {
        {"暦日.Def", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         "tavrine-cal: a definition file cannot be read or holds an error: 暦日定義ファイルが開けません\n"},
        {"Schedule.Def", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "tavrine-cal: a definition file cannot be read or holds an error: スケジュール定義ファイルが開けません.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ordinary file has to go first, because neither mkfifo nor create_symlink replaces an
        // existing name.
        std::filesystem::remove(folder.Path(c.name));
        c.make(folder.Path(c.name));
        const Result r = RunCal(With({"day", "2009-07-03"}));
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, c.message);
        // The special file must be removed before SetUp writes the five files again: opening a
        // pipe for writing would wait for a reader, and a symlink would send the text to
        // /dev/zero. Restoring the files leaves one bad file per case.
        std::filesystem::remove(folder.Path(c.name));
        SetUp();
    }
}

// A block that never ends costs no more memory than the body it fills.
TEST_F(CalCliTest, AnEndlessBlockIsReadWithinTheBodysRoom)
{
    // The memory of a normal run is the baseline. The difference is compared and not the total,
    // since the total depends on how the program was built and on its libraries.
    const Result small = RunCal(With({"day", "2009-07-03"}));
    ASSERT_EQ(small.status, 0) << small.err;
    {
        // The inner scope closes the stream, and so writes out its buffer, before the next run
        // reads the file.
        std::ofstream file(folder.Path("Schedule.Def"), std::ios::binary);
        // The opening brace has no partner, so all 600000 lines of 100 bytes belong to the body of
        // this single appointment.
        file << "x 2009/07/03 1\n{\n";
        const std::string line(99, 'a');
        for (int i = 0; i < 600000; ++i)  // 60 MB
            file << line << '\n';
    }
    const Result huge = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(huge.status, 0) << huge.err;
    ASSERT_GT(small.maxResidentKb, 0);
    // The limit of 16 MB lies well under the 60 MB of the file, so a reader that kept the whole
    // block in memory would exceed it, while ordinary variation between runs has room.
    EXPECT_LT(huge.maxResidentKb - small.maxResidentKb, 16 * 1024) << "KB more than with a small file";
}

// Every message is one line: control characters from the command line or a file are
// written as escapes.
TEST_F(CalCliTest, MessagesShowControlCharactersEscaped)
{
    // A null message marks the case whose text comes from a definition file; there the escaped
    // name is searched for instead of comparing the full line. That case has a --dir and ends with
    // 3, while the others fail on their arguments with 2.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"day", "2009\n07-01"}, 2, "tavrine-cal: malformed date '2009\\n07-01' (expected YYYY-MM-DD)\n"},
        {{"week\x1b[2J"}, 2, "tavrine-cal: unknown command 'week\\x1b[2J'\n"},
        // Bytes that are no UTF-8, as the terminal would get them.
        {{"週\xe5\xa4"}, 2, "tavrine-cal: unknown command '週\\xe5\\xa4'\n"},
        {{"day", "2009-07-0\xff"}, 2, "tavrine-cal: malformed date '2009-07-0\\xff' (expected YYYY-MM-DD)\n"},
        {{"--color=\ta\r"}, 2, "tavrine-cal: --color takes auto, always or never, not '\\ta\\r'\n"},
        {With({"day", "2009-07-01"}), 3, nullptr},  // the almanac file's message names the entry
    };
    // The broken file matters to the last case alone, as it is the one that reads the fixture's
    // folder. The name holds an escape sequence and a bell, which must come out as visible text.
    folder.WriteBytes("暦日.Def", Sjis("壊れ") + "\x1b[5m\x07 1/1+\n");
    for (const auto& k : cases) {
        const Result r = RunCal(k.args);
        EXPECT_EQ(r.status, k.status) << r.err;
        if (k.message) {
            EXPECT_EQ(r.err, k.message);
        } else {
            EXPECT_NE(r.err.find("壊れ\\x1b[5m\\x07"), std::string::npos) << r.err;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The cast matters because char may be signed: the bytes of Japanese text would then be
        // negative and count as less than 0x20. The newline that ends the message is the one
        // control character allowed.
        EXPECT_EQ(std::count_if(r.err.begin(), r.err.end(),
                                [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
                  0)
            << r.err;
    }
}

// Output that cannot be written all is one line on stderr and exit code 1.
TEST_F(CalCliTest, AWriteErrorEndsWithOneAndOneLine)
{
    // Long and short outputs fail at different moments. The dump and the calendar of 1400 years
    // overflow a buffer while they are being written; a panel or the help may fit in it, and the
    // error then appears when the rest is flushed at the end.
    const std::vector<std::string> commands[] = {
        With({"day", "2009-07-01"}),
        With({"dump", "1600-01-01", "2999-12-31", "--json"}),  // stops at the error
        With({"ics", "1600-01-01", "2999-12-31", "--include=holiday,almanac,user,schedule,rokuyo,old,moon"}),
        {"--help"},
    };
    for (const Output output : {Output::DevFull, Output::ClosedPipe}) {
        for (const auto& args : commands) {
            SCOPED_TRACE(args.back() + (output == Output::DevFull ? " > /dev/full" : " > closed pipe"));
            const Result r = RunCal(args, output);
            EXPECT_EQ(r.status, 1);
            // The text after the colon is the system's reason, which differs between a full device
            // and a closed pipe, so the comparison stops before it.
            EXPECT_EQ(r.err.rfind("tavrine-cal: cannot write the output: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// A control character in a name from a file shows as "?" in the text output, with or without
// colours; the only escape sequences left are the colours themselves.
TEST_F(CalCliTest, TextShowsAControlCharacterFromAFileAsAQuestionMark)
{
    // All five files get a control character in a name, so the era in the title, the holidays, the
    // almanac days, the user's days and the appointments are each covered by one of the cases.
    folder.WriteBytes("元号.Def", Sjis("令和") + "\x1b[2J 2019/04/30\n" + Sjis("平成 1989/01/07\n"));
    folder.WriteBytes("祝日.Def", Sjis("元日") + "\x7f ( 1948 - 3000 ) / 1/1\n");
    folder.WriteBytes("暦日.Def", Sjis("悪") + "\x1b[5m\x07 1/2\n");
    folder.WriteBytes("Usr.Def", Sjis("私") + "\x1f 2000 / 1/3 1\n");
    folder.WriteBytes("Schedule.Def", Sjis("会") + "\x01 2020/01/04 1\n");
    const struct {
        std::vector<std::string> args;
        std::vector<const char*> shown;
    } cases[] = {
        {With({"month", "2020-01", "--color=never"}), {" 2020 / 令和?[2J 2年 1月", " 1/ 1 元日?", " 1/ 2 悪?[5m?"}},
        {With({"month", "2020-01", "--color=always"}), {"令和?[2J 2年", "元日?", "悪?[5m?"}},
        {With({"day", "2020-01-03", "--color=never"}), {"令和?[2J 2年", "  私?", " 4  会?"}},
        {With({"day", "2020-01-02", "--color=always"}), {"悪?[5m?", "会?"}},
    };
    // The output without its colour sequences (ESC [ digits and ";" m).
    const auto withoutColours = [](const std::string& text) {
        std::string plain;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The search skips the two characters ESC and [ and finds the first that is neither
            // digit nor semicolon. An m there ends a colour sequence; i is set to it and the loop
            // steps past. Anything else is copied, so a different escape sequence stays visible to
            // the count below.
            const std::size_t end = text.find_first_not_of("0123456789;", i + 2);
            if (text.compare(i, 2, "\x1b[") == 0 && end != std::string::npos && text[end] == 'm')
                i = end;
            else
                plain += text[i];
        }
        return plain;
    };
    for (const auto& k : cases) {
        // Indexes 0 and 1 are --dir and the folder, so 2, 3 and 4 are the command, the date and
        // the colour option. A case with fewer than three words of its own would read past the end
        // here.
        SCOPED_TRACE(k.args[2] + " " + k.args[3] + " " + k.args[4]);
        const Result r = RunCal(k.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // A name's own ESC[5m, had it been printed raw, would be stripped as a colour further
        // down. Finding "?[5m" in the output shows that the escape character itself was replaced
        // and the printable rest kept.
        for (const char* text : k.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        const std::string plain = withoutColours(r.out);
        EXPECT_EQ(
            std::count_if(plain.begin(), plain.end(),
                          [](char c) { return (c != '\n' && static_cast<unsigned char>(c) < 0x20) || c == 0x7f; }),
            0)
            << r.out;
    }
    // The JSON dump keeps the names as they are, escaped for JSON.
    const Result dump = RunCal(With({"dump", "2020-01-02", "2020-01-02", "--json"}));
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["almanac"][0], "悪\x1b[5m\x07");
}

// Today from a clock outside 1600..2999 is none: a command that needs today ends with 1, one
// that is given a date runs and marks no day as today.
TEST_F(CalCliTest, AClockOutsideTheYearsIsNoToday)
{
    // The clocks stand right at the borders: 3000-01-01 00:00:00 and 1599-12-31 23:59:59 are the
    // first moments outside, and 2999-12-31 is the last valid day. The three runs for 2027 differ
    // in the clock alone, so a mark in the wrong year would show.
    const struct {
        const char* clock;
        std::vector<std::string> args;
        int status;
        bool todayMarked;
    } cases[] = {
        {"3001-01-01 12:00:00", With({"day"}), 1, false},
        {"3000-01-01 00:00:00", With({}), 1, false},
        {"1599-12-31 23:59:59", With({"month"}), 1, false},
        {"3001-01-01 12:00:00", With({"month", "2999-12"}), 0, false},
        {"2999-12-31 12:00:00", With({"month"}), 0, true},
        {"2009-07-01 12:00:00", With({"month", "2009-07"}), 0, true},
        {"3001-01-01 12:00:00", With({"-3"}), 1, false},
        {"3001-01-01 12:00:00", With({"2027"}), 0, false},
        {"2027-03-18 12:00:00", With({"2027"}), 0, true},
        {"2026-03-18 12:00:00", With({"2027"}), 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.clock);
        const Result r = RunCal(k.args, Output::File, ClockAt(k.clock));
        EXPECT_EQ(r.status, k.status) << r.err;
        if (k.status == 1) {
            EXPECT_EQ(r.err, "tavrine-cal: today's date cannot be read or lies outside 1600 to 2999; give a date\n");
        }
        // The brackets around today are the one use of [ in these outputs: colours, which also
        // contain it, are off because the output goes to a file. For a run that ended with 1 there
        // is no output and so no bracket.
        EXPECT_EQ(r.out.find('[') != std::string::npos, k.todayMarked) << r.out;
    }
}

// The day's notices of the coming days: each day's user days and appointments, and the
// appointments whose notice begins that day; days with nothing to tell left out.
TEST_F(CalCliTest, AgendaTellsEachDaysNotice)
{
    // Eight days from 6/26 include the first day and so end on 7/3, the day of 会議; with seven it
    // would be missing. The appointment appears twice, once as a notice a week ahead and once on
    // its day.
    const Result text = RunCal(With({"agenda", "8"}), Output::File, ClockAt("2009-06-26 12:00:00"));
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "6月26日(金) 友引\n  あと1週間: 会議 (7/3)\n"
              "7月1日(水) 先勝\n  私の誕生日\n"
              "7月3日(金) 先負\n  会議\n");
    EXPECT_EQ(RunCal(With({"agenda"}), Output::File, ClockAt("2009-06-26 12:00:00")).out,
              "6月26日(金) 友引\n  あと1週間: 会議 (7/3)\n");
    // On 6/27 the notice has already begun and the next entry is four days off, so the agenda
    // without a number prints nothing.
    EXPECT_EQ(RunCal(With({"agenda"}), Output::File, ClockAt("2009-06-27 12:00:00")).out, "");

    const Result json = RunCal(With({"agenda", "--json", "8"}), Output::File, ClockAt("2009-06-26 12:00:00"));
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<nlohmann::json> days = DumpDays(json);
    // Eight days were asked for and three come out, since days without an item have no line in
    // JSON either.
    ASSERT_EQ(days.size(), 3u) << json.out;
    EXPECT_EQ(days[0]["date"], "2009-06-26");
    EXPECT_EQ(days[0]["title"], "6月26日(金) 友引");
    const nlohmann::json ahead = days[0]["items"];
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0]["when"], "ahead");
    EXPECT_EQ(ahead[0]["kind"], "schedule");
    // The date of an item is that of the appointment, while the date one level up is the day on
    // which the notice is given.
    EXPECT_EQ(ahead[0]["date"], "2009-07-03");
    EXPECT_EQ(ahead[0]["name"], "会議");
    EXPECT_EQ(ahead[0]["text"], "あと1週間: 会議 (7/3)");
    EXPECT_EQ(days[1]["items"][0]["kind"], "user");
    EXPECT_EQ(days[1]["items"][0]["when"], "today");
    EXPECT_EQ(days[2]["items"][0]["text"], "会議");

    // The calendar's last days end the agenda early; a clock beyond them has no today.
    const Result last = RunCal(With({"agenda", "366"}), Output::File, ClockAt("2999-06-30 12:00:00"));
    EXPECT_EQ(last.status, 0) << last.err;
    // The user's day comes back yearly and still appears in 2999; the dated appointments of 2009
    // do not. The 366 days would reach into 3000 and are cut at the calendar's end without an
    // error.
    EXPECT_EQ(last.out, "7月1日(月) 先勝\n  私の誕生日\n") << last.out;
    EXPECT_EQ(RunCal(With({"agenda"}), Output::File, ClockAt("3001-01-01 12:00:00")).status, 1);
}

TEST_F(CalCliTest, AgendaTakesOneNumberOfDays)
{
    // 0 and 367 lie just outside the limits. The number must consist of digits alone, so a sign, a
    // trailing letter and an empty word are refused and not read in part.
    for (const char* days : {"0", "367", "+2", "x", "1x", ""}) {
        const Result r = RunCal(With({"agenda", days}));
        EXPECT_EQ(r.status, 2) << days;
        EXPECT_EQ(r.err, "tavrine-cal: agenda takes a number of days from 1 to 366, not '" + std::string(days) + "'\n");
        EXPECT_EQ(r.out, "");
    }
    const Result two = RunCal(With({"agenda", "1", "2"}));
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err, "tavrine-cal: too many arguments for agenda: '2'\n");
}

// The program in a folder whose name is not UTF-8 reads the files beside it.
TEST_F(CalCliTest, AFolderNameThatIsNotUtf8)
{
    // The name ends with a slash, so that file names can be appended to it directly. Its bytes are
    // not valid UTF-8, and the program must pass them on unchanged when it opens the files beside
    // itself.
    const std::string home = folder.Path("\xff\xfe\x8e\x9e/");
    std::filesystem::create_directory(home);
    for (const char* name : {"元号.Def", "祝日.Def", "暦日.Def", "Usr.Def", "Schedule.Def"})
        std::filesystem::copy_file(folder.Path(name), home + name);
    // copy_file keeps the permissions, so the copy can be executed. It is started without --dir,
    // which makes it look for the definition files in its own folder; the output must equal that
    // of a run pointed at the originals.
    std::filesystem::copy_file(TAVRINE_CAL, home + "tavrine-cal");
    const Result there = RunCal({"day", "2009-07-01"}, Output::File, {}, home + "tavrine-cal");
    EXPECT_EQ(there.status, 0) << there.err;
    EXPECT_EQ(there.out, RunCal(With({"day", "2009-07-01"})).out);
}

// A --dir that is no folder is named with the reason, under this program's name.
TEST_F(CalCliTest, ADirThatIsNoFolderIsNamed)
{
    const std::string file = folder.Path("Usr.Def");
    // Two reasons are covered: a path that does not exist and one that names an ordinary file. The
    // expected reason comes from strerror in this process, which fits because RunCal gives the
    // child C.UTF-8 by default.
    const struct {
        std::string dir;
        int error;
    } cases[] = {{"/nonexistent", ENOENT}, {file, ENOTDIR}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dir);
        const Result r = RunCal({"--dir", k.dir, "day", "2009-07-01"});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tavrine-cal: cannot open the folder of the definition files: " + k.dir + ": " +
                             std::strerror(k.error) + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The system's words for an error under a run's environment: those of its locale where that
// is installed (LOCPATH included), the C locale's otherwise. Asked in a child process, which
// keeps the C library's loading of a LOCPATH locale (and what it never frees) out of this one.
std::string ReasonUnder(const std::vector<std::string>& env, int error)
{
    std::string name, path;
    // The variables are tried from weakest to strongest, so the last one found wins: LC_ALL over
    // LC_MESSAGES over LANG. Empty values are passed over, so LANG=ja_JP.UTF-8 with LC_ALL= still
    // gives ja_JP.UTF-8.
    for (const char* variable : {"LANG=", "LC_MESSAGES=", "LC_ALL="}) {
        for (const std::string& e : env) {
            if (e.starts_with(variable) && e.size() > std::strlen(variable))
                name = e.substr(std::strlen(variable));
        }
    }
    for (const std::string& e : env) {
        if (e.starts_with("LOCPATH="))
            path = e.substr(8);
    }
    int ends[2];
    if (pipe(ends) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        path.empty() ? unsetenv("LOCPATH") : setenv("LOCPATH", path.c_str(), 1);
        // newlocale returns null when the locale is not installed; the reason then comes from
        // strerror. That is the expected result for a run whose messages are Japanese while the
        // system has no Japanese locale.
        locale_t locale = newlocale(LC_ALL_MASK, name.empty() ? "C" : name.c_str(), nullptr);
        const char* reason = locale ? strerror_l(error, locale) : std::strerror(error);
        const ssize_t written = write(ends[1], reason, std::strlen(reason));
        // _exit ends the child without running exit handlers or flushing the stdio buffers it
        // inherited, which would otherwise repeat the output of the test program.
        _exit(written < 0 ? 1 : 0);
    }
    // The parent has to close its own copy of the write end. While it is open, read would not
    // report the end of the data and the loop below would wait forever.
    close(ends[1]);
    std::string reason;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        reason.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    // Collects the child after its text has been read, so that no zombie process stays behind.
    waitpid(child, nullptr, 0);
    return reason;
}

// Each message in the language of the locale: Japanese when LC_ALL, else LC_MESSAGES, else LANG
// is Japanese, whether or not that locale is installed; English otherwise. What goes to
// stdout and the exit status are the same in every locale.
TEST_F(CalCliTest, MessagesFollowTheLocale)
{
    TempFolder installed;  // ja_JP.UTF-8 made with localedef, for the runs that name it
    // A name with a slash makes localedef write the locale to that path and not into the system's
    // archive, so the machine is left unchanged. The folder must exist until the end of the test,
    // since several runs name it in LOCPATH.
    const std::string made = installed.Path("ja_JP.UTF-8");
    const std::string localedef = "localedef -i ja_JP -f UTF-8 '" + made + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(localedef.c_str()), 0) << "localedef (package locales) could not make ja_JP.UTF-8";
    // LC_ALL decides over LC_MESSAGES, and that over LANG, with empty values passed over. Pairs in
    // both directions are listed, so that a rule such as Japanese if one of them is Japanese would
    // fail.
    const struct {
        std::vector<std::string> env;
        bool japanese;
    } locales[] = {
        {{"LANG=C.UTF-8"}, false},
        {{"LANG=en_US.UTF-8"}, false},
        {{"LANG="}, false},  // empty is unset: no variable at all
        {{"LANG=C"}, false},
        {{"LANG=ja_JP.UTF-8"}, true},  // not installed here: the language all the same
        {{"LANG=ja_JP.UTF-8", "LOCPATH=" + installed.Folder()}, true},
        {{"LANG=ja"}, true},
        {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, false},
        {{"LANG=C.UTF-8", "LC_ALL=ja_JP.UTF-8"}, true},
        {{"LANG=en_US.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, true},
        {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, false},
        {{"LC_MESSAGES=ja_JP.UTF-8", "LC_ALL=C.UTF-8"}, false},
        {{"LC_MESSAGES=C", "LC_ALL=ja_JP.UTF-8"}, true},
        {{"LANG=ja_JP.UTF-8", "LC_ALL="}, true},  // an empty LC_ALL does not hide LANG
    };
    // A folder without definition files. The first file missed is the era file, whose message the
    // case below expects.
    TempFolder empty;
    // The message in both languages; {} stands for the system's reason.
    const struct {
        std::vector<std::string> args;
        Output output;
        int status;
        std::string english, japanese;
        // The errno behind the {} of the message, set where the text ends with the system's reason
        // and 0 elsewhere.
        int error = 0;
    } cases[] = {
        {{"week"}, Output::File, 2, "unknown command 'week'", "「week」というコマンドはありません"},
        {{"day", "2009-02-29"}, Output::File, 2, "no such date '2009-02-29'", "「2009-02-29」という日付はありません"},
        {{"day", "2009-7-01"},
         Output::File,
         2,
         "malformed date '2009-7-01' (expected YYYY-MM-DD)",
         "日付「2009-7-01」の形が正しくありません（YYYY-MM-DD の形で）"},
        {{"month", "1599-12"},
         Output::File,
         2,
         "'1599-12' is outside 1600-01-01 to 2999-12-31",
         "「1599-12」は 1600-01-01 から 2999-12-31 の範囲の外です"},
        {{"--color=sometimes"},
         Output::File,
         2,
         "--color takes auto, always or never, not 'sometimes'",
         "--color に使えるのは auto、always、never です（「sometimes」は使えません）"},
        {{"--dir"}, Output::File, 2, "option '--dir' needs an argument", "オプション「--dir」には引数が要ります"},
        {{"dump", "2009-01-02", "2009-01-01"},
         Output::File,
         2,
         "FROM 2009-01-02 is after TO 2009-01-01",
         "FROM の 2009-01-02 が TO の 2009-01-01 より後です"},
        {With({"find", "2009-01-01", "2009-01-31", "大安", "大安"}), Output::File, 2,
         "find names the condition '大安' twice", "find の条件「大安」が2回あります"},
        {{"--dir", "/nonexistent", "day"},
         Output::File,
         3,
         "cannot open the folder of the definition files: /nonexistent: {}",
         "定義ファイルのフォルダーを開けません: /nonexistent: {}",
         ENOENT},
        {{"--dir", empty.Folder(), "day"},
         Output::File,
         3,
         "a definition file cannot be read or holds an error: 元号定義ファイルが開けません",
         "元号定義ファイルが開けません"},
        {With({"day", "2009-07-03"}), Output::DevFull, 1, "cannot write the output: {}", "出力を書き込めません: {}",
         ENOSPC},
        {With({"day", "2009-07-03"}), Output::File, 0, "", ""},
        {With({"dump", "2009-07-01", "2009-07-03"}), Output::File, 0, "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.english);
        // Keeps the result of the first locale. The later ones are compared with it, so status and
        // standard output must be equal in all of them; the expected status is then checked once
        // after the loop.
        std::optional<Result> first;
        for (const auto& l : locales) {
            SCOPED_TRACE(l.env.back());
            const Result r = RunCal(k.args, k.output, l.env);
            std::string message = l.japanese ? k.japanese : k.english;
            // The reason is asked for per environment, because a Japanese message may carry an
            // English reason where the locale itself is not installed.
            if (const std::size_t at = message.find("{}"); at != std::string::npos)
                message.replace(at, 2, ReasonUnder(l.env, k.error));
            // A case with an empty message is a run that succeeds and must leave standard error
            // empty in both languages.
            EXPECT_EQ(r.err, message.empty() ? "" : "tavrine-cal: " + message + "\n");
            if (!first) {
                first = r;
                continue;
            }
            EXPECT_EQ(r.status, first->status);
            EXPECT_EQ(r.out, first->out);
        }
        EXPECT_EQ(first->status, k.status) << first->err;
    }
    // The reason is the installed locale's own.
    EXPECT_NE(ReasonUnder({"LANG=ja_JP.UTF-8", "LOCPATH=" + installed.Folder()}, ENOENT), std::strerror(ENOENT));

    // The help is the one message on stdout; both list the same commands and options.
    const auto synopses = [](const std::string& help) {
        std::vector<std::string> words;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // Keeps lines indented by exactly two spaces that go on with a letter or a hyphen.
            // Continuation lines are indented deeper and have a space at index 2; untranslated
            // synopses start the same way in both languages.
            if (!line.starts_with("  ") || line.size() < 3 || !(std::isalpha(line[2]) || line[2] == '-'))
                continue;
            // The synopsis ends at the first run of two spaces, behind which the description
            // stands. Without one, the length stays huge after the subtraction and substr takes
            // the rest of the line.
            const std::string word = line.substr(2, line.find("  ", 2) - 2);
            if (!word.ends_with(':'))
                words.push_back(word);
        }
        return words;
    };
    std::vector<std::string> english;
    for (const auto& l : locales) {
        SCOPED_TRACE(l.env.back());
        const Result help = RunCal({"--help"}, Output::File, l.env);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(l.japanese ? "使い方: tavrine-cal" : "Usage: tavrine-cal", 0), 0u) << help.out;
        // The first environment in the table is an English one, so its list becomes the reference
        // for the others, the Japanese help included.
        if (english.empty())
            english = synopses(help.out);
        EXPECT_EQ(synopses(help.out), english);
    }
    // Guards the filter above: if the layout of the help changed and nothing were recognised,
    // empty lists would agree with each other.
    EXPECT_GT(english.size(), 20u);
}

// tavrine-cal writes nothing, so it reads from a user's folder that others may write, and
// says once that the folder is unsafe.
TEST_F(CalCliTest, AnUnsafeUsersFolderIsReadAndToldOnce)
{
    const std::string program = folder.Path("program/");
    std::filesystem::create_directory(program);
    for (const char* name : {"元号.Def", "祝日.Def", "暦日.Def", "Usr.Def", "Schedule.Def"})
        std::filesystem::copy_file(folder.Path(name), program + name);
    std::filesystem::copy_file(TAVRINE_CAL, program + "tavrine-cal");
    // The user's folder is expected to be used in this arrangement. The two copies of Usr.Def hold
    // different names, 私の誕生日 beside the program and 共有の日 in the user's folder, so the output tells
    // which one was read.
    folder.WriteBytes("program/system-install", "");
    const std::string mine = folder.Path("home/.local/share/tavrine");
    std::filesystem::create_directories(mine);
    folder.Write("home/.local/share/tavrine/Usr.Def", "共有の日 2000 / 7/1 1\n");
    // An empty XDG_DATA_HOME counts as unset, which leads to .local/share under HOME. Naming it
    // here also keeps a value of the developer's own environment out of the run.
    const std::vector<std::string> env = {"HOME=" + folder.Path("home"), "XDG_DATA_HOME="};
    for (const mode_t mode : {0700, 0777}) {
        SCOPED_TRACE(mode);
        // The mode is set by chmod because the one given on creation is reduced by the umask, and
        // 0777 might not come out as such.
        ASSERT_EQ(chmod(mine.c_str(), mode), 0);
        const Result r = RunCal({"day", "2009-07-01"}, Output::File, env, program + "tavrine-cal");
        EXPECT_EQ(r.status, 0) << r.err;
        // The entry must show under both modes: the warning is an addition and leaves exit code
        // and output alone.
        EXPECT_NE(r.out.find("  共有の日\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, mode == 0700 ? ""
                                      : "tavrine-cal: the user's folder is not safe (read all the same): "
                                        "予定を保存するフォルダー " +
                                            mine +
                                            " は他のユーザーも書き込めるため安全ではありません。"
                                            "自分だけが書き込めるようにしてください: chmod 700 " +
                                            mine + "\n");
    }
}

}  // namespace

// The test stands outside the unnamed namespace, whose fixture and helpers remain visible in the
// same source file.
TEST_F(CalCliTest, Utf8FilesShowTheirNames)
{
    // The panel from the fixture's own files is the reference. The new texts hold the same two
    // names for July, so the panel must come out the same whatever the encoding, with a byte-order
    // mark or CRLF line ends.
    const std::string cp932Panel = RunCal(With({"day", "2009-07-01"})).out;
    const struct {
        const char* what;
        std::string usr;
        std::string schedule;
    } cases[] = {
        {"with a byte-order mark", "\xEF\xBB\xBF私の誕生日 2000 / 7/1 1\n", "\xEF\xBB\xBF会議 2009/07/03 1\n"},
        {"without one", "私の誕生日 2000 / 7/1 1\r\n", "会議 2009/07/03 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("Usr.Def", c.usr);
        folder.WriteBytes("Schedule.Def", c.schedule);
        const Result r = RunCal(With({"day", "2009-07-01"}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, cp932Panel);
        EXPECT_NE(r.out.find("  私の誕生日\n"), std::string::npos);
    }

    // A character CP932 cannot hold shows as it is.
    folder.WriteBytes("Usr.Def", "\xF0\xA0\xAE\xB7野家の日🎂 2000 / 7/1 1\n");
    const Result r = RunCal(With({"dump", "2009-07-01", "2009-07-01", "--json"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"𠮷野家の日🎂\""), std::string::npos) << r.out;
}

// An entry typed as an input method types it is read; one whose date cannot be read, or that a
// NUL byte cuts, is told once by its line and never shown on a made-up date.
TEST_F(CalCliTest, AnEntryWhoseDateCannotBeReadIsToldByItsLine)
{
    using namespace std::string_literals;
    // The s suffix is needed because of the NUL byte: a plain literal would be cut there when
    // turned into a string. Good entries with a wide space, a tab and full-width digits stand
    // beside two bad ones, a 31st of June and a name with the NUL.
    folder.WriteBytes("Schedule.Def",
                      "会議　2009/07/03\t1\n{\n資料\n}\n打合せ ２００９-０７-０３ 1\n"
                      "誤り 2009/06/31 1\n{\n消えない\n}\n前\0後 2009/07/03 1\n"s);
    const Result r = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" 3  会議\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 3  打合せ\n"), std::string::npos) << r.out;
    // June has 30 days, and the entry must not slide to 7/1. The block that follows it is skipped
    // along with it, so the message counts two entries and not the lines of the block as well.
    EXPECT_EQ(r.out.find("誤り"), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "tavrine-cal: Schedule.Def cannot be read whole: "
              "スケジュール定義ファイルの一部を読み込めませんでした（読めない予定2件「誤り "
              "2009/06/31 1」「前」）。ファイルは変更していません。\n");
}

// The rest of a long line is never a line of its own: not in a comment, nor in an entry line.
TEST_F(CalCliTest, TheRestOfALongLineIsNoLine)
{
    // The comment takes 511 bytes, and the text behind it would be a valid entry for 7/3 if it
    // stood alone. A reader that took long lines in pieces of that size would show ghost on the
    // day asked for.
    folder.Write("Usr.Def", ";" + std::string(510, 'c') + "ghost 0 / 7/3 0\n私の誕生日 2000 / 7/1 1\n");
    const Result comment = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(comment.status, 0) << comment.err;
    EXPECT_EQ(comment.out.find("ghost"), std::string::npos) << comment.out;

    folder.Write("Usr.Def", "私の誕生日 2000 / 7/1 1 " + std::string(490, 'c') + "ghost 0 / 7/3 0\n");
    const Result rule = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(rule.status, 3);
    EXPECT_EQ(rule.out.find("ghost"), std::string::npos) << rule.out;
    EXPECT_NE(rule.err.find("ユーザー定義ファイルが開けません（1行目を読めません）\n"), std::string::npos) << rule.err;

    // Puts the valid Usr.Def back, so that the third part tests the appointment file and does not
    // end at the rule file.
    SetUp();
    // One line starts like a valid appointment and runs on; three have an overlong name with a
    // valid date behind it. All four must be reported as unreadable, with their texts shortened in
    // the message.
    std::string schedule = "会議 2009/07/03 1 " + std::string(600, 'x') + "\n";
    for (int i = 0; i < 3; ++i)
        schedule += std::string(600, 'y') + " 2009/07/03 1\n";
    folder.Write("Schedule.Def", schedule);
    const Result entries = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(entries.status, 0);
    EXPECT_EQ(entries.out.find("スケジュール\n 3"), std::string::npos) << entries.out;  // no entry at all
    EXPECT_NE(entries.err.find("（読めない予定4件「会議 2009/07/03 1 xxxxxxxxxxxxxxxxxxxxxx...」「yyy"),
              std::string::npos)
        << entries.err;
}

// A NUL byte in a rule file ends the start with the file's message and the line.
TEST_F(CalCliTest, ANulByteInARuleFileIsTold)
{
    using namespace std::string_literals;
    // The s suffix keeps the text behind the NUL byte. Rule files are stricter than the
    // appointment file: the error ends the run with 3, where an unreadable appointment is reported
    // and the day still printed.
    folder.WriteBytes("祝日.Def", "元日 ( 1948 - 3000 ) / 1/1\n憲法記念日\0 ( 1948 - 3000 ) / 5/3\n"s);
    const Result r = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("祝日定義ファイルが開けません（2行目を読めません）\n"), std::string::npos) << r.err;
}

// A name of the selected-day file that is one of find's own words can never be searched: find
// says so once per name when it reads the file, and searches the built-in condition.
TEST_F(CalCliTest, ASelectedDayThatFindsOwnWordShadowsIsTold)
{
    // 土 stands in the file twice and must be warned about once; 寅の日 clashes with nothing and gets
    // no warning.
    folder.Write("暦注.Def", "大安 甲子\n土 乙丑\n寅の日 寅\n土 丙寅\n");
    const Result find = RunCal(With({"find", "2009-01-01", "2009-01-31", "土"}));
    EXPECT_EQ(find.status, 0) << find.err;
    EXPECT_EQ(find.err,
              "tavrine-cal: warning: 暦注.Def's selected day '大安' cannot be searched: it is one of find's own words\n"
              "tavrine-cal: warning: 暦注.Def's selected day '土' cannot be searched: it is one of find's own words\n");
    // The long form 土曜日 is not a name in the file, so an equal output shows that 土 was taken as
    // the weekday and not as the file's entry.
    EXPECT_EQ(find.out, RunCal(With({"find", "2009-01-01", "2009-01-31", "土曜日"})).out);
    EXPECT_EQ(std::count(find.out.begin(), find.out.end(), '\n'), 5);  // the Saturdays of January
    // The warning concerns searching, so a command other than find stays silent about the same
    // file.
    EXPECT_EQ(RunCal(With({"day", "2009-07-03"})).err, "");
}

// A line of the selected-day file that is not a rule ends the start with the file's message and
// the line; without the file the calendar runs as before.
TEST_F(CalCliTest, ALineOfTheSelectedDayFileThatIsNoRuleIsTold)
{
    const Result before = RunCal(With({"day", "2009-07-03"}));
    folder.Write("暦注.Def", "寅の日 寅\n巳の日 旧1月 巳\n");
    const Result r = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("暦注定義ファイルが開けません（2行目を読めません）\n"), std::string::npos) << r.err;
    folder.Write("暦注.Def", "寅の日 寅\n");
    const Result read = RunCal(With({"day", "2009-07-03"}));
    EXPECT_EQ(read.status, 0) << read.err;
    // 2009-07-03 is two days after a 丁未 day and so a 己酉 day. The rule for 寅 does not match it, and
    // the panel equals the one made without the file.
    EXPECT_EQ(read.out, before.out);
}

// A calendar folder's events in day, month, find, dump and ics, in the zone the test sets.
TEST_F(CalCliTest, CalendarFolderInEveryOutput)
{
    const std::filesystem::path calendar = folder.Path("cal");
    std::filesystem::create_directory(calendar);
    folder.WriteBytes("cal/displayname", "仕事\n");
    // The event starts at 01:00 UTC. The runs set the zone to Asia/Tokyo, nine hours ahead, so the
    // outputs show 10:00 on the same day.
    folder.WriteBytes("cal/dentist.ics",
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:d-1\r\n"
                      "DTSTAMP:20090601T000000Z\r\nDTSTART:20090703T010000Z\r\nDTEND:20090703T020000Z\r\n"
                      "SUMMARY:歯医者\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n");
    // A calendar without an event sits beside the good one. The helper below checks that its name
    // appears on standard error in each run, while the exit code stays 0 and the good file is
    // still read.
    folder.WriteBytes("cal/broken.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const std::vector<std::string> zone = {"TZ=Asia/Tokyo"};
    // Puts the calendar folder in front of the command, checks what the runs have in common and
    // returns the output alone. It is for runs that must succeed and must mention the broken file.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--calendar", calendar.string(), "--color=never"});
        Result r = RunCal(With(args), Output::File, zone);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("broken.ics"), std::string::npos) << r.err;
        return r.out;
    };
    EXPECT_NE(run({"day", "2009-07-01"}).find("\n 3  会議\n 3  10:00 歯医者\n"), std::string::npos);
    EXPECT_NE(run({"month", "2009-07"}).find("\n 7/ 3 10:00 歯医者\n"), std::string::npos);
    // The title of an event works as a condition of find, although it stands in none of the
    // definition files.
    EXPECT_EQ(run({"find", "2009-06-01", "2009-07-31", "歯医者"}), "2009-07-03(金) 歯医者\n");
    EXPECT_NE(run({"dump", "2009-07-03", "2009-07-03", "--json"}).find("\"schedules\":[\"会議\",\"歯医者\"]"),
              std::string::npos);
    // An event from a folder is passed on as it was: its own UID, the time in UTC and its alarm,
    // without conversion to the zone of the run. Without calendars in the list it is left out, as
    // the last of these runs shows.
    const std::string ics = run({"ics", "2009-07-01", "2009-07-31", "--include=schedule,calendars"});
    EXPECT_NE(ics.find("UID:d-1\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTART:20090703T010000Z\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("TRIGGER:-PT15M\r\n"), std::string::npos) << ics;
    EXPECT_EQ(run({"ics", "2009-07-01", "2009-07-31"}).find("歯医者"), std::string::npos);
    // Without the folder no trace of it.
    const Result plain = RunCal(With({"--color=never", "day", "2009-07-01"}), Output::File, zone);
    EXPECT_EQ(plain.out.find("歯医者"), std::string::npos);
    EXPECT_EQ(plain.err, "");
    // The settings' folders, when none is given.
    folder.WriteBytes("Tavrine.Ini", "[Frame]\n1,1,0\n\n[Calendars]\nw*\t\t" + calendar.string() + "\n");
    const Result set = RunCal(With({"--color=never", "day", "2009-07-01"}), Output::File, zone);
    EXPECT_NE(set.out.find("\n 3  10:00 歯医者\n"), std::string::npos) << set.out;
}

// import copies a file's events into a folder once; the second run skips them all.
TEST_F(CalCliTest, ImportIntoACalendarFolder)
{
    const std::string calendar = folder.Path("cal");
    std::filesystem::create_directory(calendar);
    // The source file lies outside the target folder. It holds two events, so the counts in the
    // messages can be told from a count of files.
    folder.WriteBytes("in.ics",
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:x-1\r\n"
                      "DTSTAMP:20090601T000000Z\r\nDTSTART;VALUE=DATE:20090703\r\nSUMMARY:花火\r\nEND:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:x-2\r\nDTSTAMP:20090601T000000Z\r\nDTSTART;VALUE=DATE:20090704\r\n"
                      "SUMMARY:祭り\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    Result r = RunCal(With({"import", folder.Path("in.ics"), "--into", calendar}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2件を追加しました。\n");
    // The new file is named after the UID of its event.
    EXPECT_TRUE(std::filesystem::exists(calendar + "/x-1.ics"));
    r = RunCal(With({"import", folder.Path("in.ics"), "--into", calendar}));
    // Importing twice must not double the events: the counts change places, with none added and
    // two skipped.
    EXPECT_EQ(r.out, "0件を追加しました。2件は既にあるので飛ばしました。\n");
    EXPECT_NE(RunCal(With({"--calendar", calendar, "day", "2009-07-01"})).out.find("花火"), std::string::npos);
    // Without --into, the settings' folder for new appointments; without one, a usage error.
    r = RunCal(With({"import", folder.Path("in.ics")}));
    // No Tavrine.Ini has been written in this test, so there is no folder to fall back on; the
    // message must point to the option that names one.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--into"), std::string::npos);
}
