/*
 * Keeps the appointments of one schedule file in a table, gives them out as events, and applies
 * the user's changes to them. The constructor reads the file; after that a change is checked,
 * remembered for undo, made in the table and saved at once. Keys carry the file's path and the
 * entry's UID, because an entry's place shifts when others are removed or put back. Losses,
 * archive moves and failed saves become texts in m_notices, which wait there until TakeNotices
 * fetches them. With ScheduleWriteBack::Never the file is read but not written.
 */
#include "ScheduleStore.h"

#include "ScheduleArchive.h"
#include "ScheduleNotices.h"
#include "ScheduleTable.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"
#include "io/Utf8.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// CannotCreate and Check return these through data() as C strings, which works because each view
// covers a whole literal up to its NUL; a view of a part would not end there. The limits 512, 498
// and 511 are written out in the texts and must be changed together with the constants.
inline constexpr std::string_view kTableFull{"予定は512件までです。これ以上は登録できません。"};
inline constexpr std::string_view kPastDate{"過去の日付には予定を登録できません。"};
inline constexpr std::string_view kOutsideYears{"1600年から2999年までの日付にしか予定を登録できません。"};
inline constexpr std::string_view kDatePassed{"この予定の日付は過ぎたため、登録できません。"};
inline constexpr std::string_view kTitleEmpty{"項目名を入力してください。"};
inline constexpr std::string_view kTitleBlank{"項目名にタブや改行は使えません。"};
inline constexpr std::string_view kTitleUnread{
    "この項目名はファイルから同じに読み戻せません。前後の空白や、日付に見える語を除いてください。"};
inline constexpr std::string_view kTitleMark{"項目名に「;」は使えず、「{」で始めることもできません。"};
inline constexpr std::string_view kTitleLong{"項目名が長すぎます（498バイトまで）。"};
inline constexpr std::string_view kUnheld{"Shift_JISのSchedule.Defに保存できない文字があります。"};
inline constexpr std::string_view kBodyLong{"備考が長すぎます（511バイトまで）。"};
inline constexpr std::string_view kBodyNul{"備考にNUL文字は使えません。"};
inline constexpr std::string_view kNotSaved{"スケジュール定義ファイルに書き込めません。変更はまだ保存されていません。"};
inline constexpr std::string_view kNotSavedYet{"変更はまだ保存されていません。"};
// A title must fit one line of the schedule file with its date: 511 - " 2009/06/20\t4".
constexpr std::size_t kMaxTitleBytes = 498;
constexpr std::size_t kMaxBodyBytes = kTextSize - 1;

// Sets only what the user can edit. The UID and the bytes kept from the file stay, and AppendEntry
// uses those bytes again only while they still read as the new title or body. A notice without a
// leading number counts as 0 before ScheduleNoticeWeeks; "2x" counts as 2.
void StoreDraft(CSchedule& s, const DateTriple& date, const AppointmentDraft& draft)
{
    s.year = date.year;
    s.month = date.month;
    s.day = date.day;
    s.title = draft.title;
    s.body = draft.body;
    int notice = 0;
    const bool read = std::sscanf(draft.notice.c_str(), "%d", &notice) == 1;
    s.noticeWeeks = ScheduleNoticeWeeks(read ? notice : 0);  // as the file reader would read it back
}

// Whether a CP932 file holds the text; U+FFFD stands for bytes it already held as they were.
bool HeldInCp932(std::string_view text)
{
    std::string kept(text), bytes;
    for (std::size_t at; (at = kept.find("\xEF\xBF\xBD")) != std::string::npos;)
        kept.erase(at, 3);
    return cp932::FromUtf8(kept, bytes);
}

// Removes the entry at `place`; the place after the last entry is always empty.
void RemovePlace(ScheduleTable& t, int place)
{
    // `place` must be within the count. With three entries and place 0, entries 1 and 2 move to 0
    // and 1, and place 2 is cleared. The clearing matters because Create fills that record in
    // place and would otherwise inherit the old entry's file bytes and flags.
    for (int k = place; k + 1 < t.m_count; ++k)
        t.m_entries[k] = t.m_entries[k + 1];
    t.m_entries[t.m_count - 1] = CSchedule{};
    --t.m_count;
}

// Whether a title, written on its entry line, is read back as itself: blanks inside it are,
// blanks around it and a last word that reads as a date are not.
bool ReadsBack(const std::string& title)
{
    // Uses the real writer and reader, so the answer follows the format if it changes. "朝 会議"
    // comes back whole through the reading from the end, while "会議 2030/01/01" comes back as "会議"
    // with the wrong date and is refused. The title must have no line feed, since only the first
    // written line is read.
    CSchedule entry;
    entry.title = title;
    entry.year = 2000, entry.month = 1, entry.day = 1, entry.noticeWeeks = 1;
    std::string written;
    AppendEntry(written, entry, FileText{cp932::FileEncoding::Utf8});
    CSchedule back;
    return ParseEntryLine(written.substr(0, written.find('\n')).c_str(), back) && title == back.title &&
           back.year == 2000 && back.month == 1 && back.day == 1;
}

}  // namespace

// A change, as what undoes it: the entry as it was before it and the place it had.
struct ScheduleStore::UndoStep {
    enum class Change { Created, Edited, Deleted };
    Change change;
    // Used only to put a deleted entry back; the other two changes find their entry by UID.
    int place;
    CSchedule before;  // Created: the new entry (its UID finds it)
};

ScheduleStore::ScheduleStore(const CCalendar& calendar, std::string path, ScheduleWriteBack writeBack)
    : m_calendar(calendar), m_path(std::move(path)), m_writeBack(writeBack), m_table(std::make_unique<ScheduleTable>())
{
    m_table->Read(m_path.c_str(), m_calendar.Today());
    // Must follow the read directly: it reports the loss of that read and makes the backup before
    // a later write can drop what was not read.
    NoteReadLoss();
}

ScheduleStore::~ScheduleStore()
{
    // The last write of the table. Its outcome is not reported, since the list of notices ends
    // with the store.
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_table->Write(m_path.c_str(), m_calendar.Today());
}

// The index is good only until the table next changes; the key is what Find, Edit and Delete
// accept later.
Event ScheduleStore::EventOf(int place) const
{
    const CSchedule& s = m_table->m_entries[place];
    return Event{.date = {s.year, s.month, s.day},
                 .kind = KindSchedule,
                 .index = place,
                 .name = s.title,
                 .note = s.body,
                 .noticeWeeks = s.noticeWeeks,
                 .key = {m_path, s.uid, {}},
                 .editable = true};
}

void ScheduleStore::Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const
{
    const long first = DayNumber(from), last = DayNumber(to);
    // A single day scans the table and ends the recursion; a longer range, both ends included,
    // asks day by day. The events thus come sorted by date and, within a day, in table order. A
    // range whose end lies before its start gives nothing, and an entry cancelled with day 0
    // matches no day.
    if (first == last) {
        for (int i = 0; i < m_table->m_count; ++i) {
            const CSchedule& s = m_table->m_entries[i];
            if (s.year == from.year && s.month == from.month && s.day == from.day)
                out.push_back(EventOf(i));
        }
        return;
    }
    for (DateTriple d = from; DayNumber(d) <= last; d = AddDays(d, 1))
        Occurrences(d, d, out);
}

std::optional<Event> ScheduleStore::Find(const EventKey& key) const
{
    // Keys made here have an empty recurrenceId, so one that has it set belongs to something else.
    if (key.source != m_path || !key.recurrenceId.empty())
        return std::nullopt;
    const int place = m_table->Find(key.uid);
    if (place < 0)
        return std::nullopt;
    return EventOf(place);
}

std::vector<Event> ScheduleStore::All() const
{
    std::vector<Event> all;
    for (int i = 0; i < m_table->m_count; ++i)
        all.push_back(EventOf(i));
    return all;
}

const ScheduleReadLoss& ScheduleStore::ReadLoss() const
{
    return m_table->m_loss;
}

cp932::FileEncoding ScheduleStore::FileEncoding() const
{
    return m_table->m_encoding;
}

std::string ScheduleStore::CannotHold(std::string_view, std::string_view) const
{
    return {};
}

// Gives the first piece of the title, then of the body, that a CP932 file cannot hold, or an empty
// string. It goes by clusters rather than single code points, so that a base character and its
// combining mark are shown together.
std::string ScheduleStore::FirstUnheld(const AppointmentDraft& draft) const
{
    if (m_table->m_encoding != cp932::FileEncoding::Cp932)
        return {};
    for (const std::string_view text : {std::string_view(draft.title), std::string_view(draft.body)}) {
        for (std::size_t at = 0, end = 0; at < text.size(); at = end) {
            end = utf8::ClusterEnd(text, at);
            const std::string_view cluster = text.substr(at, end - at);
            if (!HeldInCp932(cluster))
                return std::string(cluster);
        }
    }
    return {};
}

bool ScheduleStore::SaveAsUtf8()
{
    ScheduleTable& t = *m_table;
    if (t.m_encoding != cp932::FileEncoding::Cp932)
        return true;
    ScheduleWriteFailure failure;
    std::string kept;
    struct stat st {};
    // The copy comes before anything is converted, so a failure here leaves both table and file as
    // they were. A file that does not exist yet needs no copy; `kept` then stays empty and the
    // message says nothing of a backup.
    if (m_writeBack == ScheduleWriteBack::OnClose && stat(m_path.c_str(), &st) == 0 &&
        !KeepBackup(m_path.c_str(), kept, &failure)) {
        m_notices.push_back(WriteFailureMessage(failure) + std::string(kNotSavedYet));
        return false;
    }
    // The whole table is copied because ToUtf8 changes it in place. If the save fails and the copy
    // were not put back, the next ordinary save would write UTF-8 although the user was told it
    // failed.
    const ScheduleTable before = t;
    const std::vector<std::string> odd = t.ToUtf8();
    if (m_writeBack == ScheduleWriteBack::OnClose) {
        ScheduleArchiveReport report;
        if (!t.Save(m_path.c_str(), m_calendar.Today(), &report, &failure)) {
            t = before;  // still CP932, as the file on disk
            m_notices.push_back(failure.file == ScheduleWriteFailure::File::Schedule
                                    ? std::string(kNotSaved)
                                    : WriteFailureMessage(failure) + std::string(kNotSavedYet));
            return false;
        }
        NoteArchive(report);
    }
    // Only the file name is shown. Without a slash rfind gives npos, npos + 1 wraps to 0, and the
    // whole string is kept.
    m_notices.push_back(Utf8SavedMessage(kept.substr(kept.rfind('/') + 1), odd));
    return true;
}

// Asks CalendarToday first and falls back to the calendar's own day when that fails. The two can
// differ, so Create and Edit compare the date with m_calendar.Today() too.
DateTriple ScheduleStore::TodayForCheck() const
{
    LocalDate today;
    if (CalendarToday(today))
        return {today.year, today.month, today.day};
    return m_calendar.Today();
}

// Null means that an entry can be made. The test of the count is also what guarantees Create a
// free record at m_count. Today itself is still allowed.
const char* ScheduleStore::CannotCreate(const DateTriple& date) const
{
    if (!IsCalendarDate(date))
        return kOutsideYears.data();
    if (m_table->m_count >= kTableCapacity)
        return kTableFull.data();
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return kPastDate.data();
    return nullptr;
}

// Gives the first reason to refuse the texts or the date, or null. The order matters: the empty
// title goes first because front() needs a character, and line ends are refused before ReadsBack,
// which relies on a title of one line. The blank test passes its length of 6 so that the NUL is
// among the characters searched for.
const char* ScheduleStore::Check(const DateTriple& date, const AppointmentDraft& texts) const
{
    const std::string& title = texts.title;
    if (title.empty())
        return kTitleEmpty.data();
    // A NUL would end the text where it stands: the title as blank, the body as well.
    if (title.find_first_of(std::string_view("\t\r\n\v\f\0", 6)) != std::string::npos)
        return kTitleBlank.data();
    if (title.find(';') != std::string::npos || title.front() == '{')
        return kTitleMark.data();
    // Lengths are counted as the file will hold them: "会議" takes 4 bytes in CP932 and 6 in UTF-8,
    // so a title that fits one file may be too long for the other.
    const FileText file{m_table->m_encoding};
    if (file.Length(title) > kMaxTitleBytes)
        return kTitleLong.data();
    if (file.Length(texts.body) > kMaxBodyBytes)
        return kBodyLong.data();
    if (file.IsCp932() && (!HeldInCp932(title) || !HeldInCp932(texts.body)))
        return kUnheld.data();
    if (!ReadsBack(title))
        return kTitleUnread.data();
    if (texts.body.find('\0') != std::string::npos)
        return kBodyNul.data();
    if (!IsCalendarDate(date))
        return kOutsideYears.data();
    // A year other than 0 in the draft means the user chose the date; otherwise the entry's own
    // day went by, and the other text says so.
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return texts.date.year != 0 ? kPastDate.data() : kDatePassed.data();
    return nullptr;
}

std::optional<EventKey> ScheduleStore::Create(const DateTriple& given, const AppointmentDraft& draft)
{
    // A draft without a date has year 0, and the day given by the caller counts.
    const DateTriple date = draft.date.year != 0 ? draft.date : given;
    ScheduleTable& t = *m_table;
    if (CannotCreate(date) || Check(date, draft) || DayNumber(m_calendar.Today()) > DayNumber(date))
        return std::nullopt;
    CSchedule& s = t.m_entries[t.m_count];
    StoreDraft(s, date, draft);
    // Comes after StoreDraft because NewUid is handed the entry, and before Remember, whose copy
    // needs the UID for Undo to find the entry.
    s.uid = t.NewUid(s);
    ++t.m_count;
    Remember({UndoStep::Change::Created, t.m_count - 1, s});
    // The entry stays in the table and its key is returned even if this save fails; the failure
    // shows up only as a notice.
    Save();
    return EventKey{m_path, s.uid, {}};
}

bool ScheduleStore::Edit(const EventKey& key, const AppointmentDraft& draft)
{
    if (key.source != m_path)
        return false;
    const int place = m_table->Find(key.uid);
    if (place < 0)
        return false;
    CSchedule& s = m_table->m_entries[place];
    const bool moved = draft.date.year != 0;
    const DateTriple date = moved ? draft.date : DateTriple{s.year, s.month, s.day};
    // Only a draft that brings no date ends up here. One with a new date may still move an entry
    // whose day has passed, and is judged by that new date below.
    if (!moved && DayNumber(m_calendar.Today()) > DayNumber(date)) {
        s.day = 0;  // the day passed while the user edited it: the entry is cancelled
        return false;
    }
    if (Check(date, draft) || DayNumber(m_calendar.Today()) > DayNumber(date))
        return false;
    // Copies the entry before StoreDraft overwrites it; the other way round, undo would restore
    // the new texts.
    Remember({UndoStep::Change::Edited, place, s});
    StoreDraft(s, date, draft);
    Save();
    return true;
}

bool ScheduleStore::Delete(const EventKey& key)
{
    ScheduleTable& t = *m_table;
    const int place = key.source == m_path ? t.Find(key.uid) : -1;
    if (place < 0)
        return false;
    // The copy must be taken first, as RemovePlace moves the next entry over this one.
    Remember({UndoStep::Change::Deleted, place, t.m_entries[place]});
    RemovePlace(t, place);
    Save();
    return true;
}

void ScheduleStore::Remember(UndoStep step)
{
    // When the list is full the oldest step is dropped, so the latest kUndoSteps changes can be
    // undone.
    if (m_undo.size() == kUndoSteps)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(step));
}

bool ScheduleStore::CanUndo() const
{
    return !m_undo.empty();
}

bool ScheduleStore::Undo()
{
    if (m_undo.empty())
        return false;
    const UndoStep step = std::move(m_undo.back());
    // The step is gone even when it cannot be applied below; the next call then tries the change
    // before it.
    m_undo.pop_back();
    ScheduleTable& t = *m_table;
    // The UID is looked up afresh because other changes may have shifted the entry or removed it
    // since.
    const int place = t.Find(step.before.uid);
    switch (step.change) {
    case UndoStep::Change::Created:
        if (place < 0)
            return false;
        RemovePlace(t, place);
        break;
    case UndoStep::Change::Edited:
        if (place < 0)
            return false;
        // Puts back the whole record, with the bytes and lines from the file, so an untouched
        // entry can again be written just as it was read.
        t.m_entries[place] = step.before;
        break;
    case UndoStep::Change::Deleted:
        // Refuses if the entry is already there, which would double its UID, or if the table has
        // no room.
        if (place >= 0 || t.m_count >= kTableCapacity)
            return false;
        // Shifts from the end to open a gap: with 4 entries and place 1, entries 3, 2 and 1 move
        // to 4, 3 and 2. If the table has become shorter than the old place, nothing moves and the
        // entry goes to the end.
        for (int k = t.m_count; k > std::min(step.place, t.m_count); --k)
            t.m_entries[k] = t.m_entries[k - 1];
        t.m_entries[std::min(step.place, t.m_count)] = step.before;
        ++t.m_count;
        break;
    }
    Save();
    return true;
}

void ScheduleStore::Save()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    ScheduleWriteFailure failure;
    const bool saved = m_table->Save(m_path.c_str(), m_calendar.Today(), &report, &failure);
    // Noted whether or not the save succeeded. A failure of the schedule file then gets the fixed
    // text, and one of the archive or the backup gets a text that names the file.
    NoteArchive(report);
    if (!saved)
        m_notices.push_back(failure.file == ScheduleWriteFailure::File::Schedule
                                ? std::string(kNotSaved)
                                : WriteFailureMessage(failure) + std::string(kNotSavedYet));
}

void ScheduleStore::SaveNow()
{
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_table->Write(m_path.c_str(), m_calendar.Today());
}

void ScheduleStore::Renew()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    // The write has to come before Reload, so that changes still only in the table reach the file
    // before it is read again.
    m_table->Write(m_path.c_str(), m_calendar.Today(), &report);
    NoteArchive(report);
    Reload();
}

void ScheduleStore::Reload()
{
    m_undo.clear();  // its places and keys are the table's as it was
    m_table->Read(m_path.c_str(), m_calendar.Today());
    NoteReadLoss();
}

void ScheduleStore::NoteReadLoss()
{
    const ScheduleReadLoss& loss = m_table->m_loss;
    if (!loss.Any())
        return;
    std::string kept;
    ScheduleWriteFailure failure;
    ReadLossKept how = ReadLossKept::Untouched;
    // A store that never writes cannot lose what the file holds, so it makes no copy and says that
    // the file is unchanged. Otherwise the copy is tried now, and the reason for a failure takes
    // the place of the name in the message.
    if (m_writeBack == ScheduleWriteBack::OnClose)
        how = m_table->BackUp(m_path.c_str(), kept, &failure) ? ReadLossKept::Backup : ReadLossKept::NoBackup;
    m_notices.push_back(ReadLossMessage(
        loss, how, how == ReadLossKept::NoBackup ? WriteFailureMessage(failure) : kept.substr(kept.rfind('/') + 1)));
}

// One late entry is enough for a notice, but the number told is that of every entry moved: 5 moved
// with 1 of them late says 5.
void ScheduleStore::NoteArchive(const ScheduleArchiveReport& report)
{
    // Only a clock that jumped, or a machine that slept over days, moves entries dated after
    // the day the table was last read or written.
    if (report.afterLastToday > 0)
        m_notices.push_back(ArchiveMessage(report.moved));
}

std::vector<std::string> ScheduleStore::TakeNotices()
{
    // The swap empties the list, so a notice is handed out once.
    std::vector<std::string> notices;
    notices.swap(m_notices);
    return notices;
}
