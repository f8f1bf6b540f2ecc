#pragma once
// The calendar view: the month grid or the week row, the header and the information panel,
// placed where the view's layout (viewmodel/ViewLayout.h) puts them, filled from the view model.

#include "controls/ScheduleDlg.h"
#include "platform/CommandRouter.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/DisplayCursor.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

class CDayCtrl;
class CellTable;
class CEventList;
class CLabelCtrl;
class CTavrineDoc;
class HelpWindow;
class QTimer;
struct Event;
struct LayoutMetrics;
struct ViewLayout;

class CTavrineView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    CTavrineView(CTavrineDoc& doc, QWidget* parent = nullptr);
    ~CTavrineView() override;

    // Creates the controls and wires them, shows today in the document's display mode.
    void OnInitialUpdate();
    void RefreshView();
    void FillDayGrid(const DayGrid& grid);
    void FillWeekCells(const WeekRow& week);
    void FillInfoPanel(const InfoPanel& panel);
    // The frame's caption: today's date.
    void UpdateTitle();
    // The displayed date and the mode.
    const DisplayCursor& Cursor() const { return m_cursor; }
    // The mode the frame took: the view shows its part, and a compact mode today.
    void OnDisplayModeChanged(int mode);
    // What the schedule store has to tell the user, told now.
    void TellNotices();
    // Shows or hides the 暦注 layer. Shown, the selected-day file is read (again); one that
    // cannot be read is told, and the layer stays off (KoyomiRefused).
    void SetKoyomi(bool shown);
    // Shows a day (in a compact mode today, as always) and refreshes.
    void ShowDay(const DateTriple& date);
    const ViewOptions& Options() const { return m_options; }

    CLabelCtrl* m_yearAndMonth = nullptr;
    CLabelCtrl* m_japanese = nullptr;
    CLabelCtrl* m_oldDate = nullptr;
    CLabelCtrl* m_moon = nullptr;
    std::array<CLabelCtrl*, 7> m_weekdayHeaders{};
    std::array<CDayCtrl*, 42> m_dayCells{};
    std::array<CLabelCtrl*, 7> m_weekCells{};
    CEventList* m_eventList = nullptr;
    CEventList* m_scheduleList = nullptr;
    QTimer* m_timer = nullptr;  // the day-change timer, every 100 ms

signals:
    // A mode command: whoever owns the display mode switches to it and tells the view
    // (OnDisplayModeChanged).
    void DisplayModeRequested(int mode);
    // The layer could not be shown: whoever owns its state turns it off.
    void KoyomiRefused();
    // Today became another day, once the view shows it.
    void DayBegan();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The parent's resizes: the calendar fits the room it is given; the window's palette changes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the panes, as F6 and Shift+F6 do.
    bool focusNextPrevChild(bool next) override;

private:
    CTavrineDoc& Doc() const { return m_doc; }
    int Mode() const { return m_cursor.Mode(); }
    // Shows a date (the cursor's rule); false when it was refused.
    bool Show(const DateTriple& date);
    bool ShowToday();
    // The grid or the week row; month and week mode show the grid side only.
    void ShowMode(int mode);
    // The mode's part of the calendar, as large as the parent's room allows in proportion (at
    // least at the sizes of the desktop's font), in the middle of the room, its font grown with it.
    void FitToRoom();
    void Place(const ViewLayout& layout, const LayoutMetrics& metrics);
    // The colours that depend on the desktop's palette alone: the form's ground, the header,
    // the weekday headings and the three lines (the cells and lists take theirs as they are filled).
    void SetFormGround();
    void ApplyLineStyles();
    void OnModeCommand(int mode);
    void OnNavigate(int command);
    void OnToday();
    void OnDayClicked(const DateTriple& date);
    void OnNewAppointment();
    // A right click: the day becomes the displayed day, then gets a new appointment.
    void OnNewAppointmentOn(const DateTriple& date);
    // The grid's focus: the displayed day's cell (week mode: its week cell).
    QWidget* GridFocus() const;
    // The displayed day's cell of the grid and of the week row; nullptr before a day is shown.
    CDayCtrl* DisplayedDayCell() const;
    CLabelCtrl* DisplayedWeekCell() const;
    // The grid, the day's list and the schedule list, those the mode shows.
    std::vector<QWidget*> Panes() const;
    void FocusPane(bool next);
    // A list row's Enter: the schedule list edits an appointment, any other row shows its details.
    void OnActivated(const CEventList* list, const Event& event);
    // The details of a list row's entry, read-only.
    void ShowDetails(const Event& event);
    // The key an edit or a delete of the event is for, asking for an occurrence of a series;
    // none when the user cancels.
    std::optional<EventKey> WhichOccurrences(const Event& event, const QString& action);
    // A row's appointment, if it is one of the store's. Taken as a copy: the lists are filled
    // again when a calendar folder changes, even while a dialog is open.
    void EditSchedule(Event event);
    void DeleteSchedule(Event event);
    // Both ways to delete ask first.
    void AskAndDeleteSchedule(Event event);
    void OnUndoSchedule();
    // 予定一覧, and 検索… with the days' events of the displayed year and the next.
    void OnAppointmentList(bool search);
    // A row of an appointment its source may edit; whether the source still holds it is the
    // steps' to say.
    static bool IsAppointment(const Event& event);
    // The commands act on the schedule list's selected row.
    void OnEditSchedule();
    void OnDeleteSchedule();
    bool HasSelectedSchedule() const;
    void OnTimer();
    // The day change (the document's), then the window shows it and what the user must be told.
    void FollowTheDay();
    void OnDirectDate();
    void OnIndirectDate();
    void OnEraConvert();
    void OnPrint();
    void OnHelp();
    // The help in the program's own window, one at a time.
    void ShowHelpWindow();
    void OnStartupRegistration();

    CTavrineDoc& m_doc;
    DisplayCursor m_cursor;
    ViewOptions m_options;
    ScheduleDialogEditor m_editor;  // asks the user about an appointment before the store changes
    std::string m_helpPath;         // Help/index.html beside the program
    QPointer<HelpWindow> m_helpWindow;
    // The grid and the week row as a screen reader reads them, the displayed day selected.
    CellTable* m_dayTable = nullptr;
    CellTable* m_weekTable = nullptr;
};
