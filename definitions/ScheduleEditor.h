#pragma once
// The dialog that edits one appointment, as the document sees it. The window implements it;
// tests script it.

#include <string>

struct ScheduleEditResult {
    std::string title;   // CP932
    std::string body;    // CP932, lines separated by line feeds
    std::string notice;  // weeks of notice as text, "1" to "4"
};

class ScheduleEditor {
public:
    virtual ~ScheduleEditor() = default;
    // Shows the entry's texts; true and the new texts when the user confirms.
    virtual bool EditSchedule(const char* title, const char* body, int noticeWeeks, ScheduleEditResult& result) = 0;
};
