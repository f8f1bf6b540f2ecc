#pragma once
// The day's notice: what the desktop's notification tells at start and at each change of day,
// and what `tavrine-cal agenda` prints. Plain data.

#include "definitions/Event.h"

#include <string>
#include <vector>

class DayQuery;

enum class NoticeItemKind {
    Today,  // a user day or an appointment of the day
    Ahead,  // an appointment whose notice begins on the day: its notice weeks ahead
};

struct NoticeItem {
    NoticeItemKind kind = NoticeItemKind::Today;
    Event event;       // KindUserDay or KindSchedule
    std::string text;  // the name, or "あと1週間: 会議 (12/25)"
};

struct DayNotice {
    DateTriple date;
    std::string title;  // "12月18日(金) 友引"
    std::vector<NoticeItem> items;

    // A day with nothing to tell gives no notification.
    bool Empty() const { return items.empty(); }
    // The items one a line, without a line feed after the last.
    std::string Body() const;
};

// The notice of `day` (a calendar date), with the day displayed: its user days and
// appointments, then the appointments exactly their notice weeks ahead, nearest first.
DayNotice NoticeOf(const DayQuery& query, const DateTriple& day);
