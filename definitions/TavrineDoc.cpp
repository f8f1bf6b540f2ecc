/*
 * Holds the calendar store, the appointment sources and the day query together. The constructor
 * reads today, then the definition files, and only then makes the schedule store and the query
 * over both. Afterwards parts are exchanged in place: other calendars bring a new query, selected
 * days read again are announced to the query, and a new day renews the schedule store.
 */
#include "TavrineDoc.h"

#include "DefinitionFile.h"
#include "FileLocations.h"
#include "io/EngineHost.h"

CTavrineDoc::CTavrineDoc(ScheduleWriteBack writeBack, SelectedDayFile selected)
{
    ReadToday();
    const FileLocations files = CurrentFileLocations();
    m_eraPath = files.eraPath;
    m_holidayPath = files.holidayPath;
    m_almanacPath = files.almanacPath;
    m_selectedPath = files.selectedPath;
    m_userPath = files.userPath;
    m_schedulePath = files.schedulePath;
    m_calendar.ReadEraFile(m_eraPath.c_str());
    m_calendar.ReadHolidayFile(m_holidayPath.c_str());
    m_calendar.ReadAlmanacFile(m_almanacPath.c_str());
    if (selected == SelectedDayFile::Read)
        m_calendar.ReadSelectedDayFile(m_selectedPath.c_str());
    m_calendar.ReadUserFile(m_userPath.c_str());
    m_schedules = std::make_unique<ScheduleStore>(m_calendar, m_schedulePath, writeBack);
    // The query gets a plain pointer; m_schedules keeps the ownership and is not replaced later,
    // so the pointer stays good.
    m_query = std::make_unique<DayQuery>(m_calendar, std::vector<const AppointmentSource*>{m_schedules.get()});
}

AppointmentSource* CTavrineDoc::SourceOf(const EventKey& key)
{
    if (key.source == m_schedules->Id())
        return m_schedules.get();
    for (const std::unique_ptr<AppointmentSource>& calendar : m_calendars) {
        if (key.source == calendar->Id())
            return calendar.get();
    }
    return nullptr;
}

AppointmentSource& CTavrineDoc::ForNewAppointments()
{
    return m_forNew ? *m_forNew : *m_schedules;
}

void CTavrineDoc::SetCalendars(std::vector<std::unique_ptr<AppointmentSource>> calendars, int forNew)
{
    std::vector<const AppointmentSource*> sources{m_schedules.get()};
    for (const std::unique_ptr<AppointmentSource>& calendar : calendars)
        sources.push_back(calendar.get());
    // The new query is made before the old calendars are released in the next step, so m_query
    // never points at destroyed sources. Moving the vector leaves the calendars themselves where
    // they are, so the pointers collected above stay valid.
    m_query = std::make_unique<DayQuery>(m_calendar, std::move(sources));
    m_calendars = std::move(calendars);
    // Indexes the member, so it has to follow the move. With two calendars, 1 picks the second,
    // while 2 or -1 gives nullptr and so the schedule file.
    m_forNew = forNew >= 0 && static_cast<std::size_t>(forNew) < m_calendars.size()
                   ? m_calendars[static_cast<std::size_t>(forNew)].get()
                   : nullptr;
}

CTavrineDoc::~CTavrineDoc() = default;

bool CTavrineDoc::ReadSelectedDays(std::string& failure)
{
    bool read = true;
    try {
        const FailuresThrown thrown;
        m_calendar.ReadSelectedDayFile(m_selectedPath.c_str());
    } catch (const DefinitionFailure& reading) {
        // Drops whatever entries a read that broke off had already counted.
        m_calendar.m_selectedDayCount = 0;
        failure = reading.message;
        read = false;
    }
    // Needed after a failure too, since the selected days are then gone.
    m_query->RulesRead();
    return read;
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

bool CTavrineDoc::FollowDayChange()
{
    if (!ReadToday())
        return false;
    m_schedules->Renew();
    return true;
}
