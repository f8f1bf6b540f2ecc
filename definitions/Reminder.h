#pragma once
// A reminder an event asks for (an iCalendar VALARM): when, how and with what text. Plain data
// in seconds since the epoch (UTC); the folders make them, the window tells them.

#include "Event.h"

#include <cstdint>
#include <string>

enum class ReminderAction {
    Display,  // a notice
    Audio,    // a notice with the desktop's sound where it has one
};

struct Reminder {
    EventKey key{};          // the occurrence's
    std::int64_t at = 0;     // the trigger
    std::int64_t start = 0;  // the occurrence's start and end
    std::int64_t end = 0;
    bool wholeDays = false;  // an event of whole days, without a time
    ReminderAction action = ReminderAction::Display;
    std::string title{};  // UTF-8: the event's summary
    std::string text{};   // UTF-8: the alarm's description, else the summary

    // Until when it may still be told: the end of its event, or its trigger if that is later.
    std::int64_t KeepUntil() const { return end > at ? end : at; }
};
