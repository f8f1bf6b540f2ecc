#include "support/Appointments.h"
#include "support/DocumentFixture.h"
#include "support/FileSizeLimit.h"
#include "viewmodel/AppointmentSteps.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <vector>

namespace {

// An editor that answers each dialog with the next scripted result (or a cancel). Texts the
// check refuses are recorded with its message, and the user then cancels.
class ScriptedEditor : public ScheduleEditor {
public:
    struct Answer {
        bool confirm;
        AppointmentDraft result;
    };
    bool EditSchedule(const DateTriple&, const char* title, const char* body, int noticeWeeks,
                      const ScheduleCheck& check, AppointmentDraft& result) override
    {
        shown.push_back({title, body, std::to_string(noticeWeeks)});
        if (answers.empty())
            return false;
        Answer a = answers.front();
        answers.pop_front();
        if (!a.confirm)
            return false;
        if (const char* refusal = check(a.result)) {
            refusals.push_back(refusal);
            return false;
        }
        result = a.result;
        return true;
    }
    void ShowMessage(const char* message) override { messages.push_back(message); }
    std::deque<Answer> answers;
    std::vector<AppointmentDraft> shown;
    std::vector<std::string> refusals;
    std::vector<std::string> messages;
};

// The key of the appointment at `place` in the store's order.
EventKey KeyAt(const ScheduleStore& store, std::size_t place)
{
    const std::vector<Event> all = store.All();
    return place < all.size() ? all[place].key : EventKey{store.Id(), "no such entry", {}};
}

TEST_F(DocumentTest, TodayAndTheFactsOfADisplayedDate)
{
    host.today = {2024, 3, 15, 5};
    auto doc = Open({});
    EXPECT_EQ(doc->m_calendar.m_year, -1);  // nothing computed before a question
    EXPECT_EQ(doc->Today().day, 15);
    EXPECT_EQ(doc->m_calendar.m_todayWeekday, 5);
    const DayFacts f = doc->Query().Facts({2024, 2, 10}, {2024, 2, 10});
    EXPECT_EQ(f.weekday, 6);
    EXPECT_EQ(f.oldDate, (OldDate{1, 1}));
    EXPECT_EQ(f.rokuyo, 0);
    EXPECT_STREQ(f.eraName, "令和");
    EXPECT_EQ(f.eraYear, 6);
}

TEST_F(DocumentTest, PathsLieBesideTheProgram)
{
    auto doc = Open({});
    EXPECT_EQ(doc->m_eraPath, folder.Folder() + "元号.Def");
    EXPECT_EQ(doc->m_holidayPath, folder.Folder() + "祝日.Def");
    EXPECT_EQ(doc->m_almanacPath, folder.Folder() + "暦日.Def");
    EXPECT_EQ(doc->m_userPath, folder.Folder() + "Usr.Def");
    EXPECT_EQ(doc->m_schedulePath, folder.Folder() + "Schedule.Def");
}

TEST_F(DocumentTest, EachMissingFileIsFatalWithItsMessage)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"祝日.Def", "祝日定義ファイルが開けません"},
        {"暦日.Def", "暦日定義ファイルが開けません"},
        {"Usr.Def", "ユーザー定義ファイルが開けません"},
        {"Schedule.Def", "スケジュール定義ファイルが開けません."},
    };
    for (const auto& k : cases) {
        Open({}).reset();
        std::filesystem::remove(folder.Path(k.file));
        try {
            CTavrineDoc doc;
            ADD_FAILURE() << "opened without " << k.file;
        } catch (const FatalCalled& fatal) {
            EXPECT_EQ(fatal.message, k.message);
        }
    }
}

TEST_F(DocumentTest, EditingAndDeletingAppointments)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({});
    ScheduleStore& store = doc->Schedules();
    ScriptedEditor editor;
    const DateTriple shown{2009, 6, 20};

    // A new entry takes the displayed date.
    editor.answers.push_back({true, {"会議", "資料", "2"}});
    ASSERT_EQ(NewAppointment(store, editor, shown), 1);
    EXPECT_EQ(store.All().size(), 1u);
    EXPECT_EQ(store.All()[0].name, "会議");
    EXPECT_EQ(store.All()[0].noticeWeeks, 2);
    EXPECT_EQ(NamesOn(*doc, shown, shown, KindSchedule), "会議");
    EXPECT_EQ(NamesOn(*doc, shown, {2009, 6, 21}, KindSchedule), "");
    const EventKey first = KeyAt(store, 0);

    // Cancelling changes nothing; the dialog saw the entry's texts.
    ASSERT_EQ(EditAppointment(store, editor, first), 0);
    EXPECT_EQ(editor.shown.back().title, "会議");
    EXPECT_EQ(editor.shown.back().notice, "2");

    // Creating while the displayed date is past stores nothing, and is refused before the dialog.
    const DateTriple past{2009, 6, 14};
    EXPECT_STREQ(store.CannotCreate(past), "過去の日付には予定を登録できません。");
    editor.answers.push_back({true, {"past", "", "1"}});
    const std::size_t dialogs = editor.shown.size();
    EXPECT_EQ(NewAppointment(store, editor, past), 0);
    EXPECT_EQ(editor.shown.size(), dialogs);
    EXPECT_EQ(editor.messages.back(), "過去の日付には予定を登録できません。");
    EXPECT_EQ(store.All().size(), 1u);
    EXPECT_FALSE(Titled(store.All(), "past"));
    // A key no entry has is no entry to edit: no dialog, and the user is told.
    EXPECT_EQ(EditAppointment(store, editor, KeyAt(store, 1)), 0);
    EXPECT_EQ(editor.shown.size(), dialogs);
    EXPECT_EQ(editor.messages.back(), "この予定は見つかりません。ファイルが変更された可能性があります。");
    editor.answers.clear();

    // Editing an entry whose date has passed keeps the entry as it was and says why.
    EXPECT_EQ(store.CannotCreate(shown), nullptr);
    editor.answers.push_back({true, {"second", "", "9"}});
    ASSERT_EQ(NewAppointment(store, editor, shown), 1);
    EXPECT_EQ(store.All().size(), 2u);
    EXPECT_EQ(store.All()[1].noticeWeeks, 1);  // out of range: read as 1
    host.today = {2009, 6, 21, 0};
    doc->ReadToday();
    editor.answers.push_back({true, {"late", "", "1"}});
    EXPECT_EQ(EditAppointment(store, editor, KeyAt(store, 1)), 0);
    EXPECT_EQ(editor.refusals.back(), "この予定の日付は過ぎたため、登録できません。");
    EXPECT_EQ(store.All()[1].date.day, 20);
    EXPECT_EQ(store.All()[1].name, "second");

    // Deleting closes the gap; the deleted entry's key finds nothing any more.
    EXPECT_TRUE(DeleteAppointment(store, editor, first));
    EXPECT_EQ(store.All().size(), 1u);
    EXPECT_EQ(store.All()[0].name, "second");
    EXPECT_FALSE(store.Find(first));
    EXPECT_FALSE(DeleteAppointment(store, editor, first));
    EXPECT_EQ(store.All().size(), 1u);
    EXPECT_TRUE(DeleteAppointment(store, editor, KeyAt(store, 0)));
    EXPECT_TRUE(store.All().empty());
}

// An appointment's key is given when its entry is read: an unchanged entry gets the same one at
// every read, identical entries each their own, and a key whose entry went from the file finds
// nothing after the store reads it again: the steps refuse it and change no other entry.
TEST_F(DocumentTest, KeysOfEntriesAndAReadOfAChangedFile)
{
    host.today = {2009, 6, 15, 1};
    const std::string both = "会議 2009/06/20 1\n{\n資料\n}\n会議 2009/06/20 1\n{\n資料\n}\n出張 2009/06/21 2\n";
    auto doc = Open({.schedule = both}, ScheduleWriteBack::Never);
    ScheduleStore& store = doc->Schedules();
    const std::vector<Event> before = store.All();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[0].key, before[1].key);
    EXPECT_EQ(before[2].key.source, store.Id());
    for (const Event& e : before) {
        EXPECT_TRUE(e.editable);
        ASSERT_TRUE(store.Find(e.key));
        EXPECT_EQ(store.Find(e.key)->name, e.name);
    }
    store.Reload();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(store.All()[i].key, before[i].key) << i;
    // The day's occurrences carry the same keys, in the table's order.
    std::vector<Event> day;
    store.Occurrences({2009, 6, 20}, {2009, 6, 21}, day);
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[2].key, before[2].key);

    // Another program removes the first two entries and changes the notice of the third.
    folder.WriteBytes("Schedule.Def", Sjis("旅行 2009/06/22 1\n出張 2009/06/21 3\n"));
    store.Reload();
    ScriptedEditor editor;
    editor.answers.push_back({true, {"変更", "", "1"}});
    EXPECT_EQ(EditAppointment(store, editor, before[0].key), 0);
    EXPECT_TRUE(editor.shown.empty());
    EXPECT_EQ(editor.messages,
              std::vector<std::string>{"この予定は見つかりません。ファイルが変更された可能性があります。"});
    EXPECT_FALSE(store.Find(before[2].key));  // changed on disk: another entry
    EXPECT_FALSE(DeleteAppointment(store, editor, before[2].key));
    EXPECT_EQ(Titles(store.All()), (std::vector<std::string>{"旅行", "出張"}));
    EXPECT_EQ(store.All()[1].noticeWeeks, 3);
    EXPECT_FALSE(store.Find({"elsewhere", store.All()[0].key.uid, {}}));  // a key of another source
}

TEST_F(DocumentTest, TextsThatTheFileCannotKeepAreRefused)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({});
    const DateTriple shown{2009, 6, 20};
    const std::string longBody(512, 'b');
    const struct {
        std::string title, body, message;
    } cases[] = {
        {"", "", "項目名を入力してください。"},
        {"会議\t午後", "", "項目名にタブや改行は使えません。"},
        {"line\nbreak", "", "項目名にタブや改行は使えません。"},
        // Blanks inside are kept; around it, or before a last word that reads as a date, they
        // would not come back from the file.
        {" lead", "", "この項目名はファイルから同じに読み戻せません。前後の空白や、日付に見える語を除いてください。"},
        {"trail ", "", "この項目名はファイルから同じに読み戻せません。前後の空白や、日付に見える語を除いてください。"},
        {"会議 2010/01/05", "",
         "この項目名はファイルから同じに読み戻せません。前後の空白や、日付に見える語を除いてください。"},
        {"a;b", "", "項目名に「;」は使えず、「{」で始めることもできません。"},
        {"{title", "", "項目名に「;」は使えず、「{」で始めることもできません。"},
        {std::string(499, 't'), "", "項目名が長すぎます（498バイトまで）。"},
        {"ok", longBody, "備考が長すぎます（511バイトまで）。"},
        {std::string("\0title", 6), "", "項目名にタブや改行は使えません。"},  // would be stored empty
        {"ok", std::string("two\0lines", 9), "備考にNUL文字は使えません。"},
    };
    for (const auto& k : cases) {
        const char* refusal = doc->Schedules().Check(shown, {k.title, k.body, "1"});
        ASSERT_NE(refusal, nullptr) << k.title;
        EXPECT_EQ(refusal, k.message) << k.title;
    }
    EXPECT_EQ(doc->Schedules().Check(shown, {std::string(498, 't'), std::string(511, 'b'), "1"}), nullptr);
    EXPECT_EQ(doc->Schedules().Check(shown, {"{}x", "", "1"}) != nullptr, true);
    EXPECT_EQ(doc->Schedules().Check(shown, {"x{", "} body", "1"}), nullptr);
    for (const char* spaced : {"two words", "歯医者 髙橋", "歯医者　髙橋", "会議 2 回目", "A  B"})
        EXPECT_EQ(doc->Schedules().Check(shown, {spaced, "", "1"}), nullptr) << spaced;
}

// The day query asks each source it is given, in order; an event's key names its source.
TEST_F(DocumentTest, TheDayQueryAsksEverySourceInOrder)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({.schedule = "会議 2009/06/20 1\n"}, ScheduleWriteBack::Never);
    folder.WriteBytes("Other.Def", Sjis("出張 2009/06/20 1\n旅行 2009/06/21 1\n"));
    const ScheduleStore other(doc->m_calendar, folder.Path("Other.Def"), ScheduleWriteBack::Never);
    const DayQuery query(doc->m_calendar, {&other, &doc->Schedules()});
    std::vector<std::string> names, sources;
    for (const Event& e : query.Events({2009, 6, 15}, {2009, 6, 20}, {2009, 6, 21})) {
        if (e.kind == KindSchedule) {
            names.push_back(e.name);
            sources.push_back(e.key.source);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"出張", "会議", "旅行"}));
    EXPECT_EQ(sources, (std::vector<std::string>{other.Id(), doc->Schedules().Id(), other.Id()}));
    EXPECT_EQ(doc->SourceOf({doc->Schedules().Id(), "x", {}}), &doc->Schedules());
    EXPECT_EQ(doc->SourceOf({other.Id(), "x", {}}), nullptr);  // not the document's
}

// Whether typed text can be held is the store's to say: the schedule file's text is CP932.
// A CP932 file names the first character it cannot hold, whole with its marks and selectors,
// and refuses the draft while it stays CP932; a UTF-8 file holds them all.
TEST_F(DocumentTest, TheStoreNamesTheFirstCharacterItsFileCannotHold)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({}, ScheduleWriteBack::Never);
    const struct {
        std::string title, body, unheld;
    } cases[] = {
        {"会議 ～ ¥", "髙島屋 ｶﾀｶﾅ", ""},
        {"誕生日🎂", "", "🎂"},
        {"会議", "吉と𠮷と예", "𠮷"},
        {"葛󠄀飾", "", "葛󠄀"},
        {"👨‍👩‍👧", "", "👨‍👩‍👧"},
        {"Café", "", "é"},
        {"한국어", "", "한"},
    };
    const DateTriple shown{2009, 6, 20};
    for (const auto& c : cases) {
        const AppointmentDraft draft{c.title, c.body, "1"};
        EXPECT_EQ(doc->Schedules().FirstUnheld(draft), c.unheld) << c.title;
        EXPECT_EQ(doc->Schedules().Check(shown, draft) == nullptr, c.unheld.empty()) << c.title;
        EXPECT_EQ(doc->Schedules().CannotHold(c.title + c.body, "項目名"), "");  // the question asks instead
    }
    bytesOf["Schedule.Def"] = "\xEF\xBB\xBF";
    auto utf8 = Open({}, ScheduleWriteBack::Never);
    for (const auto& c : cases) {
        EXPECT_EQ(utf8->Schedules().FirstUnheld({c.title, c.body, "1"}), "") << c.title;
        EXPECT_EQ(utf8->Schedules().Check(shown, {c.title, c.body, "1"}), nullptr) << c.title;
    }
}

TEST_F(DocumentTest, FullTableRefusesAnotherEntry)
{
    host.today = {2009, 6, 15, 1};
    std::string schedule;
    for (int i = 0; i < 512; ++i)
        schedule += "予定" + std::to_string(i) + " 2009/07/01 1\n";
    auto doc = Open({.schedule = schedule});
    ASSERT_EQ(doc->Schedules().All().size(), 512u);
    ScriptedEditor editor;
    const DateTriple shown{2009, 7, 1};
    EXPECT_STREQ(doc->Schedules().CannotCreate(shown), "予定は512件までです。これ以上は登録できません。");
    editor.answers.push_back({true, {"more", "", "1"}});
    EXPECT_EQ(NewAppointment(doc->Schedules(), editor, shown), 0);
    EXPECT_TRUE(editor.shown.empty());
    EXPECT_EQ(editor.messages, std::vector<std::string>{"予定は512件までです。これ以上は登録できません。"});
    EXPECT_EQ(doc->Schedules().All().size(), 512u);
    const EventKey last = KeyAt(doc->Schedules(), 511);
    DeleteAppointment(doc->Schedules(), editor, last);
    EXPECT_EQ(doc->Schedules().All().size(), 511u);
    EXPECT_FALSE(doc->Schedules().Find(last));
    EXPECT_EQ(doc->Schedules().CannotCreate(shown), nullptr);
}

TEST_F(DocumentTest, EveryConfirmedChangeIsWrittenAtOnce)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({.schedule = "旅行 2009/07/01 1\n"});
    ScriptedEditor editor;
    const DateTriple shown{2009, 6, 20};
    const auto fileHas = [&](const char* title) {
        return folder.Read("Schedule.Def").find(Sjis(title)) != std::string::npos;
    };

    editor.answers.push_back({true, {"会議", "資料", "2"}});
    ASSERT_EQ(NewAppointment(doc->Schedules(), editor, shown), 1);
    EXPECT_TRUE(fileHas("会議"));

    editor.answers.push_back({true, {"打合せ", "", "1"}});
    ASSERT_EQ(EditAppointment(doc->Schedules(), editor, KeyAt(doc->Schedules(), 1)), 1);
    EXPECT_TRUE(fileHas("打合せ"));
    EXPECT_FALSE(fileHas("会議"));

    DeleteAppointment(doc->Schedules(), editor, KeyAt(doc->Schedules(), 0));
    EXPECT_FALSE(fileHas("旅行"));
    EXPECT_TRUE(fileHas("打合せ"));

    // Cancelled: nothing to write.
    const std::string before = folder.Read("Schedule.Def");
    ASSERT_EQ(NewAppointment(doc->Schedules(), editor, shown), 0);
    EXPECT_EQ(folder.Read("Schedule.Def"), before);

    // A write that fails says so; the change stays in the table and the old file stays whole,
    // until a later write takes both.
    editor.answers.push_back({true, {"出張", "大阪", "3"}});
    {
        FileSizeLimit limit(64);
        ASSERT_EQ(NewAppointment(doc->Schedules(), editor, shown), 1);
    }
    EXPECT_EQ(editor.messages.back(), "スケジュール定義ファイルに書き込めません。変更はまだ保存されていません。");
    EXPECT_EQ(doc->Schedules().All().size(), 2u);
    EXPECT_EQ(folder.Read("Schedule.Def"), before);
    editor.answers.push_back({true, {"打合せ", "議題", "1"}});
    ASSERT_EQ(EditAppointment(doc->Schedules(), editor, KeyAt(doc->Schedules(), 0)), 1);
    EXPECT_TRUE(fileHas("出張"));
    EXPECT_TRUE(fileHas("議題"));
}

TEST_F(DocumentTest, ClosingWritesTheSchedule)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({.schedule = "昨日 2009/06/14 1\n明日 2009/06/16 1\n"});
    EXPECT_EQ(doc->Schedules().All().size(), 2u);
    doc.reset();
    const std::string written = folder.Read("Schedule.Def");
    EXPECT_NE(written.find(Sjis("明日")), std::string::npos);
    EXPECT_EQ(written.find(Sjis("昨日")), std::string::npos);
}

TEST_F(DocumentTest, ReadOnlyDocumentNeverWritesTheSchedule)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({.schedule = "昨日 2009/06/14 1\n明日 2009/06/16 1\n"}, ScheduleWriteBack::Never);
    const std::string before = folder.Read("Schedule.Def");
    EXPECT_TRUE(doc->Schedules().Delete(KeyAt(doc->Schedules(), 1)));
    doc.reset();
    EXPECT_EQ(folder.Read("Schedule.Def"), before);  // the write-back would drop both entries' lines
}

}  // namespace

namespace {

// A year's holiday and almanac rules are seen from its first day, user rules from the
// displayed date: a rule on the displayed month's 15th shows which.
TEST_F(DocumentTest, RulesSeeTheirYearOrTheDisplayedDate)
{
    auto doc = Open(
        {.holidays = "月例休 ( 2000 - 3000 ) / 0/15\n", .almanac = "月例 0/15\n", .user = "私の月例 2000 / 0/15 0\n"});
    for (const DateTriple shown : {DateTriple{2009, 2, 1}, DateTriple{2009, 3, 1}, DateTriple{2010, 4, 1}}) {
        const CCalendar& c = doc->Query().Seen(shown);
        SCOPED_TRACE(shown.month);
        EXPECT_EQ(c.FindHoliday(1, 15), 0);
        EXPECT_EQ(c.FindHoliday(shown.month, 15), -1);
        EXPECT_EQ(c.m_almanacDays[0].month, 1);
        EXPECT_EQ(c.m_userDays[0].month, shown.month);
    }
}

TEST_F(DocumentTest, AFileReadWithALossIsToldOnceAndKept)
{
    std::string schedule;
    for (int i = 0; i < 513; ++i)
        schedule += "予定" + std::to_string(i) + " 2030/01/01 1\n{\n本文\n}\n";
    const struct {
        ScheduleWriteBack writeBack;
        const char* told;  // the end of the message
        bool backup;
    } cases[] = {
        {ScheduleWriteBack::OnClose, "元のファイルはSchedule.Def.bakに残しました。", true},
        {ScheduleWriteBack::Never, "ファイルは変更していません。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        std::filesystem::remove(folder.Path("Schedule.Def.bak"));
        auto doc = Open({.schedule = schedule}, c.writeBack);
        EXPECT_EQ(std::filesystem::exists(folder.Path("Schedule.Def.bak")), c.backup);
        const std::vector<std::string> told = doc->Schedules().TakeNotices();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(
            told[0],
            std::string("スケジュール定義ファイルの一部を読み込めませんでした（513件目からの予定1件）。") + c.told);
        EXPECT_TRUE(doc->Schedules().TakeNotices().empty());
        if (c.backup) {
            EXPECT_EQ(folder.Read("Schedule.Def.bak"), Sjis(schedule));
        }
    }

    // The window's editor shows it once, when it is asked to.
    auto doc = Open({.schedule = schedule});
    ScriptedEditor editor;
    TellNotices(doc->Schedules(), editor);
    TellNotices(doc->Schedules(), editor);
    ASSERT_EQ(editor.messages.size(), 1u);
    EXPECT_NE(editor.messages[0].find("Schedule.Def.bakに残しました"), std::string::npos);
}

TEST_F(DocumentTest, AUtf8ScheduleFileRoundTripsThroughAnEdit)
{
    host.today = {2009, 6, 15, 1};
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& mark : {bom, std::string()}) {
        SCOPED_TRACE(mark.empty() ? "without a byte-order mark" : "with a byte-order mark");
        bytesOf["Schedule.Def"] = mark + "母の誕生日 2009/07/01 2\n{\n花を買う\n}\n";
        auto doc = Open({});
        ScriptedEditor editor;
        ASSERT_EQ(doc->Schedules().All().size(), 1u);
        editor.answers.push_back({true, {"母の誕生日", "花を買う\n電話する", "3"}});
        ASSERT_EQ(EditAppointment(doc->Schedules(), editor, KeyAt(doc->Schedules(), 0)), 1);
        EXPECT_EQ(editor.shown.back().title, "母の誕生日");
        EXPECT_EQ(editor.shown.back().body, "花を買う");
        EXPECT_EQ(folder.Read("Schedule.Def"),
                  mark + "母の誕生日" + std::string(10, ' ') + "2009/07/01\t3\n{\n花を買う\n電話する\n}\n");
        EXPECT_TRUE(doc->Schedules().TakeNotices().empty());
        EXPECT_FALSE(std::filesystem::exists(folder.Path("Schedule.Def.bak")));
    }
}

TEST_F(DocumentTest, AUtf8ScheduleFileKeepsCharactersOutsideCp932)
{
    host.today = {2009, 6, 15, 1};
    const std::string file = "\xF0\xA0\xAE\xB7野家🎂 2009/07/01 1\n{\n牛丼\n}\n会議 2009/07/02 1\n";
    bytesOf["Schedule.Def"] = file;
    auto doc = Open({});
    EXPECT_EQ(doc->Schedules().All()[0].name, "𠮷野家🎂");
    EXPECT_TRUE(doc->Schedules().TakeNotices().empty());
    doc.reset();  // the write at the end keeps UTF-8, and there is nothing to back up
    EXPECT_NE(folder.Read("Schedule.Def").find("𠮷野家🎂"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Schedule.Def.bak")));
}

}  // namespace

// An undone deletion comes back in its place; reading the file again forgets what could be
// undone; the oldest changes give way beyond the steps kept.
TEST_F(DocumentTest, UndoPutsBackInPlaceUntilTheFileIsReadAgain)
{
    host.today = {2009, 6, 15, 1};
    auto doc = Open({.schedule = "一 2009/06/20 1\n二 2009/06/21 1\n三 2009/06/22 1\n"});
    ScheduleStore& store = doc->Schedules();
    auto titles = [&store] {
        std::string out;
        for (const Event& e : store.All())
            out += e.name;
        return out;
    };
    EXPECT_FALSE(store.CanUndo());
    ASSERT_TRUE(store.Delete(store.All()[1].key));
    EXPECT_EQ(titles(), "一三");
    ASSERT_TRUE(store.Undo());
    EXPECT_EQ(titles(), "一二三");
    EXPECT_FALSE(store.Undo());

    ASSERT_TRUE(store.Create({2009, 6, 30}, {"四", "", "1"}));
    store.Reload();
    EXPECT_FALSE(store.CanUndo());
    EXPECT_EQ(titles(), "一二三四");

    for (std::size_t i = 0; i < ScheduleStore::kUndoSteps + 5; ++i)
        ASSERT_TRUE(store.Edit(store.All()[0].key, {"一" + std::to_string(i), "", "1"}));
    std::size_t undone = 0;
    while (store.Undo())
        ++undone;
    EXPECT_EQ(undone, ScheduleStore::kUndoSteps);
    EXPECT_EQ(store.All()[0].name, "一4");  // the five oldest edits stay
}
