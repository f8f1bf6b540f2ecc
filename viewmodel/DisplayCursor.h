#pragma once
// The window's displayed date and display mode, and the rule that binds them: the compact
// modes always show today. The only holder of a displayed date.

#include "calendar/CivilDate.h"
#include "viewmodel/DisplayMode.h"

class DisplayCursor {
public:
    const DateTriple& Displayed() const { return m_displayed; }
    int Mode() const { return m_mode; }

    // Shows a date; in a compact mode (any mode but full) today instead. False, and nothing
    // changes, for a date outside the calendar's years.
    bool Show(const DateTriple& date, const DateTriple& today)
    {
        const DateTriple shown = m_mode == ModeFull ? date : today;
        if (!IsCalendarDate(shown))
            return false;
        m_displayed = shown;
        return true;
    }
    // A mode as the frame took it; the date follows at the next Show.
    void SetMode(int mode) { m_mode = mode; }

private:
    DateTriple m_displayed{};
    int m_mode = ModeFull;
};
