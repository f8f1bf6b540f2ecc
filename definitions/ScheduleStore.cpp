#include "ScheduleStore.h"

#include "ScheduleNotices.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"

#include <cstdio>
#include <string_view>

namespace {

inline constexpr Cp932Literal kTableFull{"予定は512件までです。これ以上は登録できません。"};
inline constexpr Cp932Literal kPastDate{"過去の日付には予定を登録できません。"};
inline constexpr Cp932Literal kOutsideYears{"1600年から2999年までの日付にしか予定を登録できません。"};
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

ScheduleStore::ScheduleStore(CCalendar& calendar, std::string path, ScheduleWriteBack writeBack)
    : m_calendar(calendar), m_path(std::move(path)), m_writeBack(writeBack)
{
    m_calendar.ReadScheduleFile(m_path.c_str());
    NoteReadLoss();
}

ScheduleStore::~ScheduleStore()
{
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_calendar.WriteScheduleFile(m_path.c_str());
}

DateTriple ScheduleStore::TodayForCheck() const
{
    LocalDate today;
    if (CalendarToday(today))
        return {today.year, today.month, today.day};
    return m_calendar.Today();
}

const char* ScheduleStore::CannotCreate(const DateTriple& date) const
{
    if (!IsCalendarDate(date))
        return kOutsideYears.c_str();
    if (m_calendar.m_scheduleCount >= kTableCapacity)
        return kTableFull.c_str();
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return kPastDate.c_str();
    return nullptr;
}

const char* ScheduleStore::Check(const DateTriple& date, const ScheduleTexts& texts) const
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
    if (DayNumber(TodayForCheck()) > DayNumber(date))
        return kDatePassed.c_str();
    return nullptr;
}

void ScheduleStore::Store(CSchedule& s, const DateTriple& date, const ScheduleTexts& texts)
{
    s.year = date.year;
    s.month = date.month;
    s.day = date.day;
    cp932::CopyInto(s.title, texts.title);
    cp932::CopyInto(s.body, texts.body);
    int notice = 0;
    const bool read = std::sscanf(texts.notice.c_str(), "%d", &notice) == 1;
    s.noticeWeeks = ScheduleNoticeWeeks(read ? notice : 0);  // as the file reader would read it back
}

bool ScheduleStore::Create(const DateTriple& date, const ScheduleTexts& texts)
{
    CCalendar& c = m_calendar;
    if (CannotCreate(date) || Check(date, texts) || DayNumber(c.Today()) > DayNumber(date))
        return false;
    Store(c.m_schedules[c.m_scheduleCount], date, texts);
    ++c.m_scheduleCount;
    Save();
    return true;
}

bool ScheduleStore::Edit(int index, const ScheduleTexts& texts)
{
    CCalendar& c = m_calendar;
    if (index < 0 || index >= c.m_scheduleCount)
        return false;
    CSchedule& s = c.m_schedules[index];
    const DateTriple date{s.year, s.month, s.day};
    if (DayNumber(c.Today()) > DayNumber(date)) {
        s.day = 0;  // the day passed while the user edited it: the entry is cancelled
        return false;
    }
    if (Check(date, texts))
        return false;
    Store(s, date, texts);
    Save();
    return true;
}

void ScheduleStore::Delete(int index)
{
    CCalendar& c = m_calendar;
    const int n = c.m_scheduleCount;
    if (index < 0 || index >= n)
        return;
    for (int k = index; k + 1 < n; ++k)
        c.m_schedules[k] = c.m_schedules[k + 1];
    c.m_schedules[n - 1] = CSchedule{};  // the place after the last entry is always empty
    c.m_scheduleCount = n - 1;
    Save();
}

void ScheduleStore::Save()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    ScheduleWriteFailure failure;
    const bool saved = m_calendar.SaveScheduleFile(m_path.c_str(), &report, &failure);
    NoteArchive(report);
    if (!saved)
        m_notices.push_back(failure.file == ScheduleWriteFailure::File::Schedule
                                ? std::string(kNotSaved)
                                : WriteFailureMessage(failure) + std::string(kNotSavedYet));
}

void ScheduleStore::SaveNow()
{
    if (m_writeBack == ScheduleWriteBack::OnClose)
        m_calendar.WriteScheduleFile(m_path.c_str());
}

void ScheduleStore::Renew()
{
    if (m_writeBack == ScheduleWriteBack::Never)
        return;
    ScheduleArchiveReport report;
    m_calendar.WriteScheduleFile(m_path.c_str(), &report);
    NoteArchive(report);
    m_calendar.ReadScheduleFile(m_path.c_str());
    NoteReadLoss();
}

void ScheduleStore::NoteReadLoss()
{
    const ScheduleReadLoss& loss = m_calendar.m_scheduleLoss;
    if (!loss.Any())
        return;
    std::string kept;
    ScheduleWriteFailure failure;
    ReadLossKept how = ReadLossKept::Untouched;
    if (m_writeBack == ScheduleWriteBack::OnClose)
        how = m_calendar.BackUpScheduleFile(m_path.c_str(), kept, &failure) ? ReadLossKept::Backup
                                                                            : ReadLossKept::NoBackup;
    m_notices.push_back(ReadLossMessage(
        loss, how, how == ReadLossKept::NoBackup ? WriteFailureMessage(failure) : kept.substr(kept.rfind('/') + 1)));
}

void ScheduleStore::NoteArchive(const ScheduleArchiveReport& report)
{
    // Only a clock that jumped, or a machine that slept over days, moves entries dated after
    // the day the table was last read or written.
    if (report.afterLastToday > 0)
        m_notices.push_back(ArchiveMessage(report.moved));
}

std::vector<std::string> ScheduleStore::TakeNotices()
{
    std::vector<std::string> notices;
    notices.swap(m_notices);
    return notices;
}
