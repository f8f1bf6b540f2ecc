/*
 * Composes the notice of one day from two queries. The day's facts give the title and today's
 * entries; a look ahead from tomorrow gives the appointments whose notice falls on this day.
 * NoticeOf fills the items in that order, and Body joins their texts with line feeds.
 */
#include "viewmodel/DayNotice.h"

#include "definitions/CalendarStore.h"
#include "definitions/DayQuery.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

#include <cstdint>

namespace {

inline constexpr std::string_view kTitleFormat{"%d月%d日(%s)"};
inline constexpr std::string_view kAheadFormat{"あと%d週間: "};
inline constexpr std::string_view kAheadDateFormat{" (%d/%d)"};

constexpr DateTriple kLastDate{kLastCalendarYear, 12, 31};

}  // namespace

std::string DayNotice::Body() const
{
    std::string body;
    for (const NoticeItem& item : items) {
        if (!body.empty())
            body += '\n';
        body += item.text;
    }
    return body;
}

DayNotice NoticeOf(const DayQuery& query, const DateTriple& day)
{
    const DayFacts facts = query.Facts(day, day);
    DayNotice notice{
        day, FormatText(kTitleFormat.data(), day.month, day.day, std::string(WeekdayName(facts.weekday)).c_str()), {}};
    const std::string_view rokuyo = RokuyoName(facts.rokuyo);
    if (!rokuyo.empty()) {
        notice.title += ' ';
        notice.title += rokuyo;
    }
    for (const Event& e : facts.events) {
        if (e.kind == KindUserDay || e.kind == KindSchedule)
            notice.items.push_back({NoticeItemKind::Today, e, e.name});
    }

    const std::int64_t first = DayNumber(day);
    // The look ahead spans the longest notice there is, cut at the last day of the calendar's last
    // year.
    DateTriple last = AddDays(day, kDaysPerWeek * kMaxNoticeWeeks);
    if (DayNumber(last) > DayNumber(kLastDate))
        last = kLastDate;
    // On the calendar's last day nothing lies ahead, and a range starting tomorrow would end
    // before it began.
    if (DayNumber(last) <= first)
        return notice;
    for (const Event& e : query.Events(day, AddDays(day, 1), last)) {
        // Equality, not a limit: with noticeWeeks 2 only a distance of exactly 14 days matches, so
        // the days between stay silent. With 0 nothing matches, since the range starts tomorrow.
        if (e.kind == KindSchedule && DayNumber(e.date) - first == std::int64_t{kDaysPerWeek} * e.noticeWeeks)
            notice.items.push_back({NoticeItemKind::Ahead, e,
                                    FormatText(kAheadFormat.data(), e.noticeWeeks) + e.name +
                                        FormatText(kAheadDateFormat.data(), e.date.month, e.date.day)});
    }
    return notice;
}
