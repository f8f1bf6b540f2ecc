#include "TavrineDoc.h"

#include "DefinitionFile.h"
#include "FileLocations.h"
#include "ScheduleNotices.h"
#include "io/AtomicFile.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"

#include <cstdio>
#include <string_view>

namespace {

inline constexpr Cp932Literal kTableFull{"予定は512件までです。これ以上は登録できません。"};
inline constexpr Cp932Literal kPastDate{"過去の日付には予定を登録できません。"};
inline constexpr Cp932Literal kDatePassed{"この予定の日付は過ぎたため、登録できません。"};
inline constexpr Cp932Literal kTitleEmpty{"項目名を入力してください。"};
inline constexpr Cp932Literal kTitleBlank{"項目名に空白は使えません。"};
inline constexpr Cp932Literal kTitleMark{"項目名に「;」は使えず、「{」で始めることもできません。"};
inline constexpr Cp932Literal kTitleLong{"項目名が長すぎます（498バイトまで）。"};
inline constexpr Cp932Literal kBodyLong{"備考が長すぎます（511バイトまで）。"};
inline constexpr Cp932Literal kBodyNul{"備考にNUL文字は使えません。"};
inline constexpr Cp932Literal kNotSaved{"スケジュール定義ファイルに書き込めません。変更はまだ保存されていません。"};
inline constexpr Cp932Literal kNotSavedYet{"変更はまだ保存されていません。"};

// A title must fit one line of the schedule file with its date: 511 - " 2009/06/20\t4".
constexpr std::size_t kMaxTitleBytes = 498;
constexpr std::size_t kMaxBodyBytes = kTextSize - 1;

}  // namespace

CTavrineDoc::CTavrineDoc(ScheduleWriteBack writeBack) : m_writeBack(writeBack)
{
    ReadToday();
    const FileLocations files = CurrentFileLocations();
    m_eraPath = files.eraPath;
    m_holidayPath = files.holidayPath;
    m_almanacPath = files.almanacPath;
    m_userPath = files.userPath;
    m_schedulePath = files.schedulePath;
    m_calendar.ReadEraFile(m_eraPath.c_str());
    m_calendar.ReadHolidayFile(m_holidayPath.c_str());
    m_calendar.ReadAlmanacFile(m_almanacPath.c_str());
    m_calendar.ReadUserFile(m_userPath.c_str());
    if (m_writeBack == ScheduleWriteBack::OnClose) {
        // What writes killed half-way left; no other calendar writes here (the folder's lock).
        const std::string folder = m_schedulePath.substr(0, m_schedulePath.rfind('/') + 1);
        for (const std::string& path :
             {m_schedulePath, m_schedulePath + kScheduleBackupSuffix, folder + kScheduleArchiveName})
            RemoveLeftoverTemporaries(path);
    }
    m_calendar.ReadScheduleFile(m_schedulePath.c_str());
    NoteReadLoss();
}

CTavrineDoc::~CTavrineDoc()
{
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_calendar.WriteScheduleFile(m_schedulePath.c_str());
}

bool CTavrineDoc::ReadToday()
{
    CCalendar& c = m_calendar;
    LocalDate today;
    if (!CalendarToday(today) ||
        (today.year == c.m_todayYear && today.month == c.m_todayMonth && today.day == c.m_todayDay))
        return false;
    c.m_todayYear = today.year;
    c.m_todayMonth = today.month;
    c.m_todayDay = today.day;
    c.m_todayWeekday = today.weekday;
    return true;
}

DateTriple CTavrineDoc::TodayForCheck() const
{
    LocalDate today;
    if (CalendarToday(today))
        return {today.year, today.month, today.day};
    const CCalendar& c = m_calendar;
    return {c.m_todayYear, c.m_todayMonth, c.m_todayDay};
}

const char* CTavrineDoc::CannotCreateSchedule(const DateTriple& date)
{
    if (m_calendar.m_scheduleCount >= kTableCapacity)
        return kTableFull.c_str();
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return kPastDate.c_str();
    return nullptr;
}

const char* CTavrineDoc::CheckSchedule(const DateTriple& date, const ScheduleEditResult& texts)
{
    const std::string& title = texts.title;
    if (title.empty())
        return kTitleEmpty.c_str();
    // A NUL would end the text where it stands: the title as blank, the body as well.
    if (title.find_first_of(std::string_view(" \t\r\n\v\f\0", 7)) != std::string::npos)
        return kTitleBlank.c_str();
    if (title.find(';') != std::string::npos || title.front() == '{')
        return kTitleMark.c_str();
    if (title.size() > kMaxTitleBytes)
        return kTitleLong.c_str();
    if (texts.body.size() > kMaxBodyBytes)
        return kBodyLong.c_str();
    if (texts.body.find('\0') != std::string::npos)
        return kBodyNul.c_str();
    // The day may have changed while the dialog was open.
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return kDatePassed.c_str();
    return nullptr;
}

bool CTavrineDoc::CreateSchedule(const DateTriple& date)
{
    if (!m_editor)
        return false;
    if (const char* refusal = CannotCreateSchedule(date)) {
        m_editor->ShowMessage(refusal);  // no dialog for what cannot be stored
        return false;
    }
    CCalendar& c = m_calendar;
    if (!EditEntry(c.m_scheduleCount, date))
        return false;
    ++c.m_scheduleCount;
    SaveSchedule();
    return true;
}

bool CTavrineDoc::EditSchedule(int index)
{
    if (index < 0 || index >= m_calendar.m_scheduleCount)
        return false;
    const CSchedule& s = m_calendar.m_schedules[index];
    if (!EditEntry(index, {s.year, s.month, s.day}))
        return false;
    SaveSchedule();
    return true;
}

bool CTavrineDoc::EditEntry(int index, const DateTriple& date)
{
    CCalendar& c = m_calendar;
    if (index < 0 || index >= kTableCapacity || !m_editor)
        return false;  // no room for another entry
    CSchedule& s = c.m_schedules[index];
    ScheduleEditResult result;
    const ScheduleCheck check = [this, date](const ScheduleEditResult& texts) { return CheckSchedule(date, texts); };
    if (!m_editor->EditSchedule(date, s.title, s.body, s.noticeWeeks, check, result))
        return false;
    if (DayNumber(c.Today()) > DayNumber(date)) {
        s.day = 0;  // the day passed while the dialog was open: the entry is cancelled
        return false;
    }
    s.year = date.year;
    s.month = date.month;
    s.day = date.day;
    cp932::CopyInto(s.title, result.title);
    cp932::CopyInto(s.body, result.body);
    int notice = 0;
    const bool read = std::sscanf(result.notice.c_str(), "%d", &notice) == 1;
    s.noticeWeeks = ScheduleNoticeWeeks(read ? notice : 0);  // as the file reader would read it back
    return true;
}

void CTavrineDoc::DeleteSchedule(int index)
{
    CCalendar& c = m_calendar;
    const int n = c.m_scheduleCount;
    if (index < 0 || index >= n)
        return;
    for (int k = index; k + 1 < n; ++k)
        c.m_schedules[k] = c.m_schedules[k + 1];
    c.m_schedules[n - 1] = CSchedule{};  // the place after the last entry is always empty
    c.m_scheduleCount = n - 1;
    SaveSchedule();
}

void CTavrineDoc::SaveSchedule()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    ScheduleWriteFailure failure;
    const bool saved = m_calendar.SaveScheduleFile(m_schedulePath.c_str(), &report, &failure);
    NoteArchive(report);
    if (!saved)
        m_notices.push_back(failure.file == ScheduleWriteFailure::File::Schedule
                                ? std::string(kNotSaved)
                                : WriteFailureMessage(failure) + std::string(kNotSavedYet));
    ShowNotices();
}

bool CTavrineDoc::FollowDayChange()
{
    if (!ReadToday())
        return false;
    RenewSchedule();
    return true;
}

void CTavrineDoc::SaveNow()
{
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_calendar.WriteScheduleFile(m_schedulePath.c_str());
}

void CTavrineDoc::RenewSchedule()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    m_calendar.WriteScheduleFile(m_schedulePath.c_str(), &report);
    NoteArchive(report);
    m_calendar.ReadScheduleFile(m_schedulePath.c_str());
    NoteReadLoss();
}

void CTavrineDoc::NoteReadLoss()
{
    const ScheduleReadLoss& loss = m_calendar.m_scheduleLoss;
    if (!loss.Any())
        return;
    std::string kept;
    ScheduleWriteFailure failure;
    ReadLossKept how = ReadLossKept::Untouched;
    if (m_writeBack == ScheduleWriteBack::OnClose)
        how = m_calendar.BackUpScheduleFile(m_schedulePath.c_str(), kept, &failure) ? ReadLossKept::Backup
                                                                                    : ReadLossKept::NoBackup;
    m_notices.push_back(ReadLossMessage(
        loss, how, how == ReadLossKept::NoBackup ? WriteFailureMessage(failure) : kept.substr(kept.rfind('/') + 1)));
}

void CTavrineDoc::NoteArchive(const ScheduleArchiveReport& report)
{
    // Only a clock that jumped, or a machine that slept over days, moves entries dated after
    // the day the table was last read or written.
    if (report.afterLastToday > 0)
        m_notices.push_back(ArchiveMessage(report.moved));
}

void CTavrineDoc::ShowNotices()
{
    if (!m_editor)
        return;
    std::vector<std::string> notices;
    notices.swap(m_notices);
    for (const std::string& notice : notices)
        m_editor->ShowMessage(notice.c_str());
}

std::vector<std::string> CTavrineDoc::TakeNotices()
{
    std::vector<std::string> notices;
    notices.swap(m_notices);
    return notices;
}
