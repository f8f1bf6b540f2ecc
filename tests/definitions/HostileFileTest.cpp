// Definition files no editor would write: each is read to its end without a crash or an access
// out of bounds (the sanitizer build runs these too), and ends in the calendar's behaviour for
// such lines or in its message for a malformed rule.

#include "definitions/ScheduleTable.h"
#include "support/Appointments.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many entries the table of a file holds, and the name of its last entry.
struct Table {
    std::function<int(const CTavrineDoc&)> count;
    std::function<std::string(const CTavrineDoc&)> lastName;
};

const std::map<std::string, Table> kTables = {
    {"元号.Def",
     {[](const CTavrineDoc& d) { return d.m_calendar.m_eraLast + 1; },
      [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_eraNames[d.m_calendar.m_eraLast]); }}},
    {"祝日.Def",
     {[](const CTavrineDoc& d) { return d.m_calendar.m_holidayCount; },
      [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_holidays[d.m_calendar.m_holidayCount - 1].name); }}},
    {"暦日.Def",
     {[](const CTavrineDoc& d) { return d.m_calendar.m_almanacCount; },
      [](const CTavrineDoc& d) {
          return std::string(d.m_calendar.m_almanacDays[d.m_calendar.m_almanacCount - 1].name);
      }}},
    {"暦注.Def",
     {[](const CTavrineDoc& d) { return d.m_calendar.m_selectedDayCount; },
      [](const CTavrineDoc& d) {
          return std::string(d.m_calendar.m_selectedDays[d.m_calendar.m_selectedDayCount - 1].name);
      }}},
    {"Usr.Def",
     {[](const CTavrineDoc& d) { return d.m_calendar.m_userDayCount; },
      [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_userDays[d.m_calendar.m_userDayCount - 1].name); }}},
    {"Schedule.Def",
     {[](const CTavrineDoc& d) { return static_cast<int>(d.Schedules().All().size()); },
      [](const CTavrineDoc& d) { return d.Schedules().All().back().name; }}},
};

// CP932 of UTF-8 text that may hold NUL bytes.
std::string SjisWithNul(const std::string& utf8)
{
    std::string bytes;
    std::size_t start = 0;
    for (std::size_t nul; (nul = utf8.find('\0', start)) != std::string::npos; start = nul + 1)
        bytes += Sjis(utf8.substr(start, nul - start)) + '\0';
    return bytes + Sjis(utf8.substr(start));
}

class HostileFileTest : public DocumentTest {
protected:
    HostileFileTest() { host.today = {2009, 6, 15, 1}; }

    // A document whose file `name` holds the bytes; the others are small and sound.
    std::unique_ptr<CTavrineDoc> OpenWith(const std::string& name, const std::string& bytes)
    {
        Open({}, ScheduleWriteBack::Never).reset();
        folder.WriteBytes(name, bytes);
        return std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    }
};

// The rule files' messages, for a file that cannot be opened or holds a line that cannot be taken.
const std::map<std::string, std::string> kRuleFileMessages = {
    {"元号.Def", "元号定義ファイルが開けません"},    {"祝日.Def", "祝日定義ファイルが開けません"},
    {"暦日.Def", "暦日定義ファイルが開けません"},    {"暦注.Def", "暦注定義ファイルが開けません"},
    {"Usr.Def", "ユーザー定義ファイルが開けません"},
};

// The message of a rule file when its line cannot be taken, or "" when it was read.
std::string MessageOf(const std::function<void()>& open)
{
    try {
        open();
    } catch (const FatalCalled& fatal) {
        return fatal.message;
    }
    return "";
}

TEST_F(HostileFileTest, ATenMegabyteLineIsOneLineThatCannotBeTaken)
{
    // Its rest is never read as lines of their own; a comment is dropped whole.
    const std::string line(10 * 1024 * 1024, 'x');
    for (const auto& entry : kRuleFileMessages) {
        const std::string file = entry.first, message = entry.second;  // lambdas cannot capture a binding
        SCOPED_TRACE(file);
        EXPECT_EQ(MessageOf([&] { OpenWith(file, "\n" + line + "\n"); }), message + "（2行目を読めません）");
        if (file != "元号.Def") {
            EXPECT_EQ(MessageOf([&] { OpenWith(file, ";" + line + "\n"); }), "");
        }
    }
    auto doc = OpenWith("Schedule.Def", line);
    EXPECT_EQ(doc->Schedules().All().size(), 0u);
    EXPECT_EQ(doc->Schedules().ReadLoss().unreadable, 1);
    EXPECT_EQ(doc->Query().Facts({2009, 6, 15}, {2009, 6, 15}).weekday, 1);  // every rule evaluated
}

TEST_F(HostileFileTest, AHundredThousandLinesFillTheTableAndStop)
{
    const std::map<std::string, std::string> lines = {
        {"元号.Def", "平成 1989/01/07\n"}, {"祝日.Def", "元日 ( 1949 - 3000 ) / 1/1\n"},
        {"暦日.Def", "冬至 Deg270\n"},     {"Usr.Def", "記念日 2000 / 6/15 1\n"},
        {"暦注.Def", "寅の日 寅\n"},       {"Schedule.Def", "予定 2009/07/01 1\n"},
    };
    for (const auto& [file, line] : lines) {
        SCOPED_TRACE(file);
        std::string bytes;
        for (int i = 0; i < 100000; ++i)
            bytes += Sjis(line);
        auto doc = OpenWith(file, bytes);
        EXPECT_EQ(kTables.at(file).count(*doc), kTableCapacity);
        EXPECT_EQ(doc->Query().Facts({2009, 6, 15}, {2009, 6, 15}).weekday, 1);  // every rule evaluated
    }
}

TEST_F(HostileFileTest, ANulByteEndsNothingSilently)
{
    using namespace std::string_literals;
    // A line of NULs, a NUL inside a line or a block line: the reader's message with the line.
    const struct {
        const char* file;
        std::string text;
        int line;
    } cases[] = {
        {"元号.Def", "令和 2019/04/30\n\0\0\n昭和 1926/12/24\n"s, 2},
        {"元号.Def", "令和 2019/04/30\n平\0成 1989/01/07\n"s, 2},
        {"祝日.Def", "元日 ( 1949 - 3000 ) / 1/1\n成人\0の日 ( 2000 - 3000 ) / 1/Mon2\n"s, 2},
        {"祝日.Def", "\0\n元日 ( 1949 - 3000 ) / 1/1\n"s, 1},
        {"暦日.Def", "冬至 Deg270\n{\n注\0の行\n}\n夏至 Deg90\n"s, 3},
        {"暦注.Def", "寅の日 寅\n巳の日\0 巳\n"s, 2},
        {"Usr.Def", "記念日 2000 / 6/15 1\n誕生日 2000 / 5/10\0 2\n"s, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(MessageOf([&] { OpenWith(c.file, SjisWithNul(c.text)); }),
                  kRuleFileMessages.at(c.file) + "（" + std::to_string(c.line) + "行目を読めません）");
    }
    // After a comment's ";" a NUL loses nothing.
    auto doc = OpenWith("Usr.Def", SjisWithNul("記念日 2000 / 6/15 1 ;注\0釈\n"s));
    EXPECT_EQ(doc->m_calendar.m_userDayCount, 1);
    // In the schedule file it is a loss the reader tells: the entry is not read, the body line
    // keeps what comes before it.
    doc = OpenWith("Schedule.Def",
                   SjisWithNul("会\0議 2009/06/20 2\n{\n本文\n}\n出張 2009/07/01 1\n{\n前半\0後半\n}\n"s));
    EXPECT_EQ(doc->Schedules().All().size(), 1u);
    EXPECT_EQ(doc->Schedules().All()[0].note, "前半");
    EXPECT_EQ(doc->Schedules().ReadLoss().unreadable, 1);
    EXPECT_EQ(doc->Schedules().ReadLoss().nuls, 1);
    EXPECT_EQ(doc->Query().Facts({2009, 6, 15}, {2009, 6, 15}).weekday, 1);  // every rule evaluated
}

TEST_F(HostileFileTest, BytesThatAreNotCp932AreKeptOrToldApart)
{
    // Bytes no CP932 text holds (0x80, 0xA0, 0xFD to 0xFF, a lead byte without its trail) in a
    // name; the line after it reads as usual.
    const std::string odd = "\x80\xA0\xFD\xFE\xFF\x81";
    const std::map<std::string, std::string> files = {
        {"元号.Def", odd + " 2019/04/30\n" + Sjis("平成 1989/01/07\n")},
        {"祝日.Def", odd + " ( 1949 - 3000 ) / 1/1\n" + Sjis("文化の日 ( 1948 - 3000 ) / 11/3\n")},
        {"暦日.Def", odd + " 1/1\n{\n" + odd + "\n}\n" + Sjis("夏至 Deg90\n")},
        {"暦注.Def", odd + Sjis(" 寅\n{\n") + odd + "\n}\n" + Sjis("巳の日 巳\n")},
        {"Usr.Def", odd + " 2000 / 1/1 0\n" + Sjis("記念日 2000 / 6/15 1\n")},
        {"Schedule.Def", odd + " 2009/06/20 2\n" + Sjis("出張 2009/07/01 1\n")},
    };
    const std::map<std::string, std::string> lastNames = {
        {"元号.Def", "平成"},   {"祝日.Def", "文化の日"}, {"暦日.Def", "夏至"},
        {"暦注.Def", "巳の日"}, {"Usr.Def", "記念日"},    {"Schedule.Def", "出張"},
    };
    for (const auto& [file, bytes] : files) {
        SCOPED_TRACE(file);
        auto doc = OpenWith(file, bytes);
        EXPECT_EQ(kTables.at(file).lastName(*doc), lastNames.at(file));
        EXPECT_EQ(doc->Query().Facts({2009, 6, 15}, {2009, 6, 15}).weekday, 1);  // every rule evaluated
    }

    // The schedule file is written back: an appointment keeps such bytes as they stood, in its
    // title and its body, also on a line the writer escapes; they show as U+FFFD.
    const std::string body = odd + "\n}" + odd + "\n\\" + odd;
    folder.WriteBytes("Schedule.Def", odd + " 2009/06/20 2\n{\n" + odd + "\n\\}" + odd + "\n\\\\" + odd + "\n}\n");
    for (int round = 0; round < 2; ++round) {
        auto doc = std::make_unique<CTavrineDoc>();
        const std::vector<Event> entries = doc->Schedules().All();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, cp932::ToUtf8(odd));
        EXPECT_EQ(entries[0].note, cp932::ToUtf8(body));
    }  // each closing writes the file, the next opening reads it
    EXPECT_EQ(folder.Read("Schedule.Def"), odd + " 2009/06/20 2\n{\n" + odd + "\n\\}" + odd + "\n\\\\" + odd + "\n}\n");

    // A rule made of such bytes is malformed: the calendar's message, with the rule's name.
    auto doc = OpenWith("暦日.Def", Sjis("変な日 ") + "\x81\xFF\n");
    try {
        doc->Query().Facts({2009, 6, 15}, {2009, 6, 15});
        ADD_FAILURE() << "a malformed rule went through";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, "変な日の表現式(null)に誤りがあります");
    }
}

TEST_F(HostileFileTest, BlocksWithoutAnEntryOrAnEnd)
{
    // A block before the first entry has no entry to belong to and is dropped; a block the file
    // never closes ends with the file.
    const struct {
        const char* file;
        std::string entry;
        std::function<std::string(const CTavrineDoc&)> text;  // the entry's note or body
        std::string expected;
    } cases[] = {
        {"暦日.Def", "冬至 Deg270",
         [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_almanacDays[0].note); }, "一行目\n二行目\n"},
        {"暦注.Def", "寅の日 寅", [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_selectedDays[0].note); },
         "一行目\n二行目\n"},
        {"Usr.Def", "記念日 2000 / 6/15 1",
         [](const CTavrineDoc& d) { return std::string(d.m_calendar.m_userDays[0].note); }, "一行目\n二行目"},
        {"Schedule.Def", "出張 2009/07/01 1", [](const CTavrineDoc& d) { return d.Schedules().All()[0].note; },
         "一行目\n二行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = OpenWith(c.file, Sjis("{\n孤立した注\n}\n" + c.entry + "\n{\n一行目\n二行目"));
        EXPECT_EQ(kTables.at(c.file).count(*doc), 1);
        EXPECT_EQ(c.text(*doc), c.expected);
        EXPECT_EQ(doc->Query().Facts({2009, 6, 15}, {2009, 6, 15}).weekday, 1);  // every rule evaluated
    }
}

TEST_F(HostileFileTest, WhatTheScheduleReaderTakesTheWriterWritesBack)
{
    // Entry lines a hand-written file can hold that the file's own form did not foresee: each
    // is written so that it reads back, closing after closing.
    const std::string longTitle(500, 'y');  // with its date the whole line the reader takes
    const struct {
        const char* what;
        std::string line;
        std::string read;     // the title as read from the file
        std::string written;  // the title as read after the program wrote the file
    } cases[] = {
        {"a blank, then a title that begins with a brace", " " + Sjis("{括弧}") + " 2009/06/20 2", "{括弧}", "{括弧}"},
        // Unchanged, the line is written as it stood.
        {"a title that leaves no room for the notice", longTitle + " 2009/06/20", longTitle, longTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open({}).reset();
        folder.WriteBytes("Schedule.Def", c.line + "\n{\n" + Sjis("本文\n}\n次 2009/07/01 1\n"));
        for (int round = 0; round < 3; ++round) {
            auto doc = std::make_unique<CTavrineDoc>();  // its closing writes the file
            const std::vector<Event> entries = doc->Schedules().All();
            ASSERT_EQ(entries.size(), 2u) << "round " << round;
            EXPECT_EQ(entries[0].name, round == 0 ? c.read : c.written);
            EXPECT_EQ(entries[0].date.day, 20);
            EXPECT_EQ(entries[0].note, "本文");
        }
    }
}

TEST_F(HostileFileTest, CarriageReturnsInABodyAreWrittenAsTheReaderTakesThem)
{
    // A carriage return ends a line of the file, alone or before a line feed; a body's last one
    // must not join the line feed that closes the block.
    auto doc = OpenWith("Schedule.Def", "");
    ScheduleTable table;
    const std::string bodies[][2] = {
        {"a\r", "a\n"},
        {"b\r\nc\rd", "b\nc\nd"},
        {"\r\r}e", "\n\n}e"},
    };
    for (const auto& body : bodies) {
        CSchedule& entry = table.m_entries[table.m_count++];
        entry = {.title = "t", .body = body[0], .year = 2009, .month = 6, .day = 20, .noticeWeeks = 1};
    }
    table.Write(doc->m_schedulePath.c_str(), doc->Today());
    const std::vector<Event> entries = ReadScheduleFile(doc->m_calendar, doc->m_schedulePath).entries;
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i].note, bodies[i][1]) << i;
}

TEST_F(HostileFileTest, AFileThatIsNotARegularFileIsNotOpened)
{
    // A named pipe without a writer or an endless device would hold the reader for ever; the
    // alarm ends a reader that waits.
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } kinds[] = {
        {"a named pipe", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
        {"a link to an endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    const std::map<std::string, const char*> messages = {
        {"元号.Def", "元号定義ファイルが開けません"},    {"祝日.Def", "祝日定義ファイルが開けません"},
        {"暦日.Def", "暦日定義ファイルが開けません"},    {"暦注.Def", "暦注定義ファイルが開けません"},
        {"Usr.Def", "ユーザー定義ファイルが開けません"}, {"Schedule.Def", "スケジュール定義ファイルが開けません."},
    };
    for (const auto& kind : kinds) {
        for (const auto& [name, message] : messages) {
            SCOPED_TRACE(std::string(kind.what) + " as " + name);
            Open({}, ScheduleWriteBack::Never).reset();
            std::filesystem::remove(folder.Path(name));
            kind.make(folder.Path(name));
            alarm(60);
            try {
                CTavrineDoc doc(ScheduleWriteBack::Never);
                ADD_FAILURE() << "opened";
            } catch (const FatalCalled& fatal) {
                EXPECT_EQ(fatal.message, message);
            }
            alarm(0);
            std::filesystem::remove_all(folder.Path(name));
        }
    }
}

}  // namespace
