/*
 * Runs the calendar window: it makes the cells and lists, connects the commands, and shows the
 * document's data for the date and mode kept in m_cursor. Most actions move the cursor with Show
 * and then call RefreshView, which builds one CalendarView and fills the controls from it. The
 * controls exist only from OnInitialUpdate on, so code that can run earlier tests for them. Room
 * changes pass through FitToRoom and Place. Appointments are changed in the source that holds
 * them, and a timer brings in a new day.
 */
#include "TavrineView.h"

#include "controls/AppointmentListDlg.h"
#include "controls/DayCtrl.h"
#include "controls/DirectDateDlg.h"
#include "controls/EraConvertDlg.h"
#include "controls/EventList.h"
#include "controls/IndirectDateDlg.h"
#include "controls/MemoDlg.h"
#include "controls/PrintPreviewDlg.h"
#include "controls/SettingsDlg.h"
#include "definitions/HolidayNames.h"
#include "definitions/ScheduleArchive.h"
#include "definitions/ScheduleStore.h"
#include "definitions/TavrineDoc.h"
#include "io/EngineHost.h"
#include "io/MessageText.h"
#include "platform/CellTable.h"
#include "platform/Desktop.h"
#include "platform/HelpWindow.h"
#include "platform/LayoutFonts.h"
#include "platform/QtHost.h"
#include "platform/QtText.h"
#include "resources/Ids.h"
#include "view/AppointmentMark.h"
#include "view/LabelCtrl.h"
#include "viewmodel/AppointmentSteps.h"
#include "viewmodel/Navigation.h"
#include "viewmodel/ViewLayout.h"
#include "viewmodel/ViewNames.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {

// The interval at which OnTimer asks whether the day has changed.
constexpr int kTimerMs = 100;

// The longer text where the label shows it whole, else the shorter one; a layer's text that
// has no room in a mode is left out there.
QString FittingText(const Label& label, const std::string& longer, const std::string& shorter)
{
    // Only the longer text is measured. The shorter one is returned without a check, so it may
    // still be cut off.
    if (!longer.empty()) {
        const QString text = ToQString(longer);
        if (label.Fits(text))
            return text;
    }
    return ToQString(shorter);
}

// These views are passed on through data() as C strings. That works because each covers a whole
// literal, which ends in a zero; a view of part of a text would not do.
inline constexpr std::string_view kBadDate{"日付が不正です"};
inline constexpr std::string_view kInBetweenMemo{"休日と休日にはさまれた日は\n休日となる"};

constexpr int kMonthCommands[] = {ids::kNextYear, ids::kPreviousYear, ids::kNextMonth, ids::kPreviousMonth,
                                  ids::kNextDay,  ids::kPreviousDay,  ids::kNextWeek,  ids::kPreviousWeek};

}  // namespace

// Sets up the ground and the commands only; the cells and lists come later in OnInitialUpdate. A
// command's last argument, where given, tells when it is available, so a mode's command is off
// while that mode is shown.
CTavrineView::CTavrineView(CTavrineDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    resize(ToQSize(LayOutView(LayoutMetricsInUse(), ModeFull).form));
    setAccessibleName(QStringLiteral("カレンダー"));
    setAutoFillBackground(true);
    if (parent) {
        // The room around the calendar, where the frame is larger than it, shows the form's ground.
        parent->setAutoFillBackground(true);
        // Lets eventFilter see the parent's resizes, which is how the calendar learns that its
        // room has changed.
        parent->installEventFilter(this);
    }
    SetFormGround();

    OnCommand(
        ids::kModeFull, [this] { OnModeCommand(ModeFull); }, [this] { return Mode() != ModeFull; });
    OnCommand(
        ids::kModeMonth, [this] { OnModeCommand(ModeMonth); }, [this] { return Mode() != ModeMonth; });
    OnCommand(
        ids::kModeWeek, [this] { OnModeCommand(ModeWeek); }, [this] { return Mode() != ModeWeek; });
    // The range hands its handler the id that was chosen, while the loop below binds each id by
    // value, since its variable is gone when the command runs.
    OnCommandRange(ids::kShowJanuary, ids::kShowDecember, [this](int id) { OnNavigate(id); });
    for (int command : kMonthCommands)
        OnCommand(command, [this, command] { OnNavigate(command); });
    OnCommand(ids::kToday, [this] { OnToday(); });
    OnCommand(ids::kNewSchedule, [this] { OnNewAppointment(); });
    OnCommand(ids::kNextPane, [this] { FocusPane(true); });
    OnCommand(ids::kPreviousPane, [this] { FocusPane(false); });
    OnCommand(
        ids::kEditSchedule, [this] { OnEditSchedule(); }, [this] { return HasSelectedSchedule(); });
    OnCommand(
        ids::kDeleteSchedule, [this] { OnDeleteSchedule(); }, [this] { return HasSelectedSchedule(); });
    OnCommand(
        ids::kUndoSchedule, [this] { OnUndoSchedule(); }, [this] { return Doc().Schedules().CanUndo(); });
    OnCommand(ids::kAppointmentList, [this] { OnAppointmentList(false); });
    OnCommand(ids::kSearch, [this] { OnAppointmentList(true); });
    OnCommand(ids::kDirectDate, [this] { OnDirectDate(); });
    OnCommand(ids::kIndirectDate, [this] { OnIndirectDate(); });
    OnCommand(ids::kEraConvert, [this] { OnEraConvert(); });
    OnCommand(ids::kPrint, [this] { OnPrint(); });
    OnCommand(ids::kHelp, [this] { OnHelp(); });
    OnCommand(ids::kStartupRegistration, [this] { OnStartupRegistration(); });
    m_helpPath = Host().ProgramFolder() + "Help/index.html";
}

CTavrineView::~CTavrineView() = default;

// The document's own schedules report first, then each further calendar. The leading :: is needed,
// because the plain name would find this method instead of the free function.
void CTavrineView::TellNotices()
{
    ::TellNotices(Doc().Schedules(), m_editor);
    for (const std::unique_ptr<AppointmentSource>& calendar : Doc().Calendars())
        ::TellNotices(*calendar, m_editor);
}

// Moves the cursor only and returns false for a date it refuses. The controls keep the old day
// until the caller runs RefreshView.
bool CTavrineView::Show(const DateTriple& date)
{
    return m_cursor.Show(date, Doc().Today());
}

bool CTavrineView::ShowToday()
{
    return Show(Doc().Today());
}

// Makes the controls, then sets styles, date, mode, sizes and contents in that order, because each
// step uses what the earlier ones left. The controls are children of the view, so Qt deletes them
// with it.
void CTavrineView::OnInitialUpdate()
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CTavrineView::OnTimer);
    m_timer->start(kTimerMs);

    const ViewLayout layout = LayOutView(LayoutMetricsInUse(), ModeFull);
    m_yearAndMonth = new CLabelCtrl(this);

    for (int c = 0; c < 7; ++c) {
        m_weekdayHeaders[c] = new CLabelCtrl(this);
        m_weekdayHeaders[c]->SetText(ToQString(WeekdayName(c)));
        m_weekdayHeaders[c]->SetSpokenName(ToQString(WeekdayName(c)) + QStringLiteral("曜日"));
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            CDayCtrl* cell = new CDayCtrl(this);
            connect(cell, &CDayCtrl::Clicked, this, &CTavrineView::OnDayClicked);
            connect(cell, &CDayCtrl::NewAppointmentRequested, this, &CTavrineView::OnNewAppointmentOn);
            // Cells are stored row by row: row 2, column 3 is index 17. Place and FillDayGrid rely
            // on this same order.
            m_dayCells[7 * r + c] = cell;
        }
    }
    for (int c = 0; c < 7; ++c) {
        m_weekCells[c] = new CLabelCtrl(this);
        m_weekCells[c]->SetMultiLine(true);
        m_weekCells[c]->SetFocusFrame(true);
        m_weekCells[c]->SetStyle(LabelStyle::Black);
    }

    // The tables are given the finished cells, so they can only be made after the loops above.
    m_dayTable = new CellTable(this, QStringLiteral("月の日付"), 7, {m_dayCells.begin(), m_dayCells.end()},
                               {m_weekdayHeaders.begin(), m_weekdayHeaders.end()});
    m_weekTable = new CellTable(this, QStringLiteral("週の日付"), 7, {m_weekCells.begin(), m_weekCells.end()});

    m_japanese = new CLabelCtrl(this);
    m_oldDate = new CLabelCtrl(this);
    m_moon = new CLabelCtrl(this);

    m_eventList = new CEventList(this);
    m_eventList->AddColumn(ToQString(kEventListCaption), ReportList::Align::Centre, layout.eventColumn,
                           ReportList::Overflow::Ellipsis);
    m_scheduleList = new CEventList(this);
    m_scheduleList->AddColumn(ToQString(kScheduleDayCaption), ReportList::Align::Centre, layout.scheduleDayColumn);
    m_scheduleList->AddColumn(ToQString(kScheduleListCaption), ReportList::Align::Centre, layout.scheduleTitleColumn,
                              ReportList::Overflow::Ellipsis);
    m_scheduleList->SetColumnOverflow(0, ReportList::Overflow::Squeeze);  // "12/31" stays whole
    // Each list takes its accessible name from a column header. The schedule list uses column 1,
    // the titles, because column 0 holds only the day.
    m_eventList->setAccessibleName(m_eventList->headerItem()->data(0, Qt::AccessibleTextRole).toString());
    m_scheduleList->setAccessibleName(m_scheduleList->headerItem()->data(1, Qt::AccessibleTextRole).toString());
    for (CEventList* list : {m_eventList, m_scheduleList}) {
        // The list is captured as well, because OnActivated treats the same event differently in
        // the two lists.
        connect(list, &CEventList::Activated, this, [this, list](const Event& event) { OnActivated(list, event); });
        connect(list, &CEventList::DetailsRequested, this, &CTavrineView::ShowDetails);
        connect(list, &CEventList::EditRequested, this, &CTavrineView::EditSchedule);
        connect(list, &CEventList::DeleteRequested, this, &CTavrineView::AskAndDeleteSchedule);
        connect(list, &CEventList::DeleteKeyRequested, this, &CTavrineView::AskAndDeleteSchedule);
    }

    ApplyLineStyles();
    // The window is watched for palette changes; the filter set in the constructor watches the
    // parent for its size.
    window()->installEventFilter(this);
    // Today is the document's, read when it was made; a day that began since is the timer's.
    ShowToday();
    const int mode = Mode();
    // ShowMode would take an unknown mode for a grid mode, so a value outside the three leaves the
    // visibility alone.
    if (mode >= ModeFull && mode <= ModeWeek)
        ShowMode(mode);
    // Sizes and font come before the contents, because RefreshView chooses some texts and marks by
    // whether they fit their labels.
    FitToRoom();
    RefreshView();
    if (QWidget* grid = GridFocus())
        grid->setFocus(Qt::OtherFocusReason);  // the keys start on the grid
}

// Changes only the window colour of the current palette and gives the parent the same palette, so
// that the calendar and the room around it match.
void CTavrineView::SetFormGround()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(kFormBackground));
    setPalette(palette);
    if (parentWidget())
        parentWidget()->setPalette(palette);
}

// ToQColor decides between light and dark when it is called, so this runs again after each palette
// change as well as at the start.
void CTavrineView::ApplyLineStyles()
{
    m_yearAndMonth->SetStyle(LabelStyle::Header);
    for (int c = 0; c < 7; ++c)
        m_weekdayHeaders[c]->ApplyStyle(kWeekCellStyles[static_cast<int>(WeekdayHeaderTone(c))]);
    m_japanese->SetStyle(LabelStyle::Japanese);
    m_oldDate->SetStyle(LabelStyle::OldDate);
    m_moon->SetStyle(LabelStyle::Moon);
}

// Only reacts to the events and hands them on to QWidget, so the parent and the window still
// handle them in their usual way.
bool CTavrineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        FitToRoom();
    if (watched == window() && event->type() == QEvent::ApplicationPaletteChange) {
        // The desktop turned dark or light (the window hears it): the colours follow at once.
        SetFormGround();
        ApplyLineStyles();
        m_eventList->ApplyColours();
        m_scheduleList->ApplyColours();
        // Comes last, because the refill converts the colours of the cells and marks anew.
        RefreshView();
    }
    return QWidget::eventFilter(watched, event);
}

// Finds the largest cell side whose layout for the current mode fits the parent, then places
// everything by it. The side never goes below the natural one, so in a smaller room the calendar
// keeps its natural size and sticks to the top left corner.
void CTavrineView::FitToRoom()
{
    // The parent is watched from the constructor on, so a resize can arrive before the controls
    // are made.
    if (!m_eventList)
        return;  // nothing to place yet
    const LayoutMetrics& natural = LayoutMetricsInUse();
    // Without a parent the room is the mode's natural area, not the view's present size, which
    // this method itself sets.
    const QSize room = parentWidget() ? parentWidget()->size() : ToQSize(LayOutView(natural, Mode()).area);
    const auto fits = [&](int side) {
        const PixelSize area = LayOutView(natural.WithCell(side), Mode()).area;
        return area.width <= room.width() && area.height <= room.height();
    };
    int side = natural.cell;
    // Tries one step more each time: from a natural side of 20 in a room that holds 26, it accepts
    // 21 to 26 and stops when 27 fails. It ends only because a larger side needs a larger area.
    while (fits(side + 1))
        ++side;
    const LayoutMetrics metrics = natural.WithCell(side);
    const ViewLayout layout = LayOutView(metrics, Mode());
    // The mode's part in the middle of the room; the rest of the form lies outside the view.
    setGeometry(std::max(0, (room.width() - layout.area.width) / 2),
                std::max(0, (room.height() - layout.area.height) / 2), layout.area.width, layout.area.height);
    // Child controls inherit the view's font, so this one call scales their text along with the
    // cells.
    setFont(ViewFont(metrics, natural.cell));
    Place(layout, metrics);
}

// Places the controls of all modes, the hidden ones too, so ShowMode has only to switch
// visibility. The column widths are set with the lists, because they change with the cell size.
void CTavrineView::Place(const ViewLayout& layout, const LayoutMetrics& metrics)
{
    m_yearAndMonth->setGeometry(ToQRect(layout.header));
    for (int c = 0; c < 7; ++c) {
        m_weekdayHeaders[c]->setGeometry(ToQRect(layout.weekdays[c]));
        m_weekCells[c]->setGeometry(ToQRect(layout.weekCells[c]));
        m_weekCells[c]->SetMarkSize(metrics.markRing, metrics.markGlyph);
    }
    for (std::size_t i = 0; i < m_dayCells.size(); ++i) {
        m_dayCells[i]->setGeometry(ToQRect(layout.days[i]));
        m_dayCells[i]->SetMarkSize(metrics.markRing, metrics.markGlyph);
    }
    m_japanese->setGeometry(ToQRect(layout.japanese));
    m_oldDate->setGeometry(ToQRect(layout.oldDate));
    m_moon->setGeometry(ToQRect(layout.moon));
    m_eventList->setGeometry(ToQRect(layout.eventList));
    m_eventList->setColumnWidth(0, layout.eventColumn);
    m_scheduleList->setGeometry(ToQRect(layout.scheduleList));
    m_scheduleList->setColumnWidth(0, layout.scheduleDayColumn);
    m_scheduleList->setColumnWidth(1, layout.scheduleTitleColumn);
}

// Changes visibility only. The two compact modes both hide the lists, and any mode but ModeWeek
// shows the day grid; the caller still has to fit and refresh the view.
void CTavrineView::ShowMode(int mode)
{
    // The lists are outside the compact modes' area: hidden, so that no key reaches them.
    m_eventList->setVisible(mode == ModeFull);
    m_scheduleList->setVisible(mode == ModeFull);
    const bool grid = mode != ModeWeek;
    // Hide first, then show, so the two never overlap on screen.
    if (grid) {
        for (CLabelCtrl* cell : m_weekCells)
            cell->hide();
        for (CDayCtrl* cell : m_dayCells)
            cell->show();
    } else {
        for (CDayCtrl* cell : m_dayCells)
            cell->hide();
        for (CLabelCtrl* cell : m_weekCells)
            cell->show();
    }
}

// Rebuilds all contents from the document, the cursor and the options, and keeps no state from the
// last call except where the focus was. Any change to one of these three needs this call to become
// visible.
void CTavrineView::RefreshView()
{
    // Noted before the cells are refilled. Day cells are known by their type, but week cells share
    // theirs with the other labels and must be looked up one by one.
    const QWidget* focus = window()->focusWidget();
    const bool gridHadFocus = focus && (qobject_cast<const CDayCtrl*>(focus) ||
                                        std::find(m_weekCells.begin(), m_weekCells.end(), focus) != m_weekCells.end());
    // The leading :: calls the free function that builds the data; without it this method would be
    // found.
    const CalendarView v = ::RefreshView(Doc().Query(), m_cursor.Displayed(), m_options);
    FillDayGrid(v.grid);
    FillWeekCells(v.week);
    FillInfoPanel(v.panel);
    // Must follow FillDayGrid, because the displayed day's cell is found by the dates just written
    // into the cells.
    m_dayTable->SetSelected(DisplayedDayCell());
    m_weekTable->SetSelected(DisplayedWeekCell());
    // Comes after the lists are filled, since editing and deleting are available only with an
    // appointment selected there.
    Commands().UpdateAll();
    UpdateTitle();  // the cells repaint those that changed
    if (gridHadFocus) {
        if (QWidget* grid = GridFocus())
            grid->setFocus(Qt::OtherFocusReason);  // the focus follows the displayed day
    }
}

// The grid's size bounds the loop and the same index is used for m_dayCells, so the two must have
// equal length and order.
void CTavrineView::FillDayGrid(const DayGrid& grid)
{
    for (std::size_t i = 0; i < grid.size(); ++i) {
        m_dayCells[i]->ShowDay(ToQString(grid[i].text), grid[i].style, grid[i].date, ToQString(grid[i].name));
        ShowAppointments(*m_dayCells[i], grid[i].appointments);
    }
}

void CTavrineView::FillWeekCells(const WeekRow& week)
{
    for (std::size_t i = 0; i < week.size(); ++i) {
        ShowAppointments(*m_weekCells[i], week[i].appointments);
        // The mark where the text leaves room for it below.
        const QString text = ToQString(week[i].text);
        const QString mark = ToQString(week[i].mark);
        // The mark and the text are measured together. Where they do not both fit, the empty mark
        // set below also removes the one a previous week left in the cell.
        const bool room = !mark.isEmpty() && m_weekCells[i]->Fits(text, mark);
        m_weekCells[i]->SetText(text);
        m_weekCells[i]->SetMark(room ? mark : QString(), ToQColor(kWeekMarkColour));
        m_weekCells[i]->ApplyStyle(week[i].style);
        m_weekCells[i]->SetSpokenName(ToQString(week[i].name));
    }
}

// Both lists are emptied and filled again, so pointers to their events do not outlast this call.
void CTavrineView::FillInfoPanel(const InfoPanel& panel)
{
    m_yearAndMonth->SetText(ToQString(panel.header));
    m_japanese->SetText(ToQString(panel.japanese));
    m_oldDate->SetText(FittingText(*m_oldDate, panel.oldDateKanshi, panel.oldDate));
    m_moon->SetText(ToQString(panel.moon));
    m_eventList->ClearRows();
    for (const EventRow& event : panel.events)
        m_eventList->AddRow({ToQString(event.text)}, event.event);
    m_scheduleList->ClearRows();
    for (const ScheduleRow& schedule : panel.schedules) {
        // An event of another calendar in its calendar's colour, when it has one.
        const AppointmentSource* source =
            schedule.event.calendar.empty() ? nullptr : Doc().SourceOf(schedule.event.key);
        // An event without a calendar, a source that is not found and a source without a colour
        // all end in an invalid QColor, meaning no colour of its own. A colour that is given is
        // passed on without ToQColor.
        const std::string colour = source ? source->Color() : std::string();
        m_scheduleList->AddRow({ToQString(schedule.dayText), ToQString(schedule.text)}, schedule.event,
                               ToQString(schedule.name),
                               colour.empty() ? QColor() : QColor(QString::fromStdString(colour)));
    }
    // A list refilled under the keys keeps a row for them (the window's focus, also while a
    // dialog that edited a row is still closing).
    for (CEventList* list : {m_eventList, m_scheduleList}) {
        if (window()->focusWidget() == list)
            list->SelectUsedRow();
    }
}

// Showing needs the selected days to be read first. If that fails, the user gets the message, the
// option is stored as off and KoyomiRefused tells the listeners that the request did not hold.
// Hiding reads nothing.
void CTavrineView::SetKoyomi(bool shown)
{
    std::string failure;
    if (shown && !Doc().ReadSelectedDays(failure)) {
        ShowMessage(failure.c_str());
        shown = false;
        emit KoyomiRefused();
    }
    m_options.koyomi = shown;
    if (m_eventList)  // made: OnInitialUpdate shows it otherwise
        RefreshView();
}

// The caption carries the calendar's today, not the displayed date, so moving through the calendar
// leaves it unchanged.
void CTavrineView::UpdateTitle()
{
    if (QWidget* frame = window())
        frame->setWindowTitle(ToQString(Caption(Doc().m_calendar)));
}

// Writes the title here too, so a new today in the calendar reaches the title with the next paint,
// even without a refresh.
void CTavrineView::paintEvent(QPaintEvent* event)
{
    UpdateTitle();
    QWidget::paintEvent(event);
}

// Only asks for the mode. The view itself changes when OnDisplayModeChanged is called with it.
void CTavrineView::OnModeCommand(int mode)
{
    if (Mode() == mode)
        return;
    emit DisplayModeRequested(mode);
}

void CTavrineView::OnDisplayModeChanged(int mode)
{
    // Compared before SetMode overwrites the old mode. The cursor takes the new one even when the
    // controls are not made yet, so that OnInitialUpdate finds it.
    const bool changed = mode != Mode();
    m_cursor.SetMode(mode);
    if (!changed || !m_eventList)
        return;  // not yet made: OnInitialUpdate shows the mode
    ShowMode(mode);
    FitToRoom();
    // The compact modes start on today, while full mode keeps the displayed day. The day change is
    // followed first, so that ShowToday uses the current date.
    if (mode != ModeFull) {
        FollowTheDay();
        ShowToday();
    }
    RefreshView();
    if (QWidget* grid = GridFocus())
        grid->setFocus(Qt::OtherFocusReason);  // the grid or week row of the new mode
}

void CTavrineView::OnNavigate(int command)
{
    DateTriple to;
    // When the command leads to no date, the cursor stays and the same day is drawn again.
    if (NavigateDate(command, m_cursor.Displayed(), to))
        Show(to);
    RefreshView();
}

void CTavrineView::OnToday()
{
    // Today is the document's stored date, so it is brought up to date before the cursor goes
    // there.
    FollowTheDay();
    ShowToday();
    RefreshView();
}

void CTavrineView::OnDayClicked(const DateTriple& date)
{
    Show(date);
    RefreshView();
}

// The view moves to the clicked day before the new appointment is asked for, and the second
// refresh then shows the result.
void CTavrineView::OnNewAppointmentOn(const DateTriple& date)
{
    OnDayClicked(date);
    // The clicked day, even where it could not be shown (outside the years).
    NewAppointment(Doc().ForNewAppointments(), m_editor, date);
    RefreshView();
}

// May be null, when no date is displayed yet or the grid has no cell for it, so callers test it
// before setting the focus.
QWidget* CTavrineView::GridFocus() const
{
    if (Mode() == ModeWeek)
        return DisplayedWeekCell();
    return DisplayedDayCell();
}

// Searches by date, because the position of a day in the grid changes with the month shown. Null
// means that no cell carries the displayed date.
CDayCtrl* CTavrineView::DisplayedDayCell() const
{
    const DateTriple& shown = m_cursor.Displayed();
    if (!IsCalendarDate(shown))
        return nullptr;  // nothing shown yet
    for (CDayCtrl* cell : m_dayCells) {
        if (DayNumber(cell->Date()) == DayNumber(shown))
            return cell;
    }
    return nullptr;
}

// The weekday number, 0 to 6, is itself the index of the week cell, so no search is needed here.
CLabelCtrl* CTavrineView::DisplayedWeekCell() const
{
    const DateTriple& shown = m_cursor.Displayed();
    if (!IsCalendarDate(shown))
        return nullptr;
    return m_weekCells[static_cast<std::size_t>(DayOfWeek(shown.year, shown.month, shown.day))];
}

// The order here is the order in which the keys go round. isVisibleTo asks about visibility within
// the window, so the lists hidden in compact modes drop out, while a window not yet on screen
// still has its panes.
std::vector<QWidget*> CTavrineView::Panes() const
{
    std::vector<QWidget*> panes;
    for (QWidget* pane : {GridFocus(), static_cast<QWidget*>(m_eventList), static_cast<QWidget*>(m_scheduleList)}) {
        if (pane && pane->isVisibleTo(window()))
            panes.push_back(pane);
    }
    return panes;
}

void CTavrineView::FocusPane(bool next)
{
    const std::vector<QWidget*> panes = Panes();
    if (panes.empty())
        return;
    // Where the focus is now: a list, or else the grid.
    std::size_t at = 0;
    // Starts at 1 because pane 0 is the answer when no other pane has the focus.
    for (std::size_t i = 1; i < panes.size(); ++i) {
        if (panes[i] == window()->focusWidget())  // the window's, also while a dialog has the keys
            at = i;
    }
    const std::size_t n = panes.size();
    // Goes round in both directions. With three panes, going back from 0 gives (0 + 3 - 1) % 3 =
    // 2; adding n first keeps the unsigned index from wrapping below zero.
    const std::size_t to = next ? (at + 1) % n : (at + n - 1) % n;
    panes[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A list entered has a row for the keys, also where the window is not active yet.
    if (auto* list = qobject_cast<CEventList*>(panes[to]))
        list->SelectUsedRow();
}

// Tab and Shift+Tab step between panes, not through the single cells. Returning true tells Qt that
// the focus has been dealt with, so it looks for no other widget.
bool CTavrineView::focusNextPrevChild(bool next)
{
    FocusPane(next);
    return true;
}

// Only an appointment that can be changed, activated in the schedule list, opens for editing.
// Everything else, including read-only events of other calendars, shows its details.
void CTavrineView::OnActivated(const CEventList* list, const Event& event)
{
    if (list == m_scheduleList && IsAppointment(event))
        EditSchedule(event);
    else
        ShowDetails(event);
}

void CTavrineView::OnNewAppointment()
{
    NewAppointment(Doc().ForNewAppointments(), m_editor, m_cursor.Displayed());
    RefreshView();
}

// Fills the dialog from the event. An event of another calendar gets the text of
// CalendarEventDetails in place of its note, so that assignment has to come last.
void CTavrineView::ShowDetails(const Event& event)
{
    CMemoDlg dialog;
    // Every extra holiday is explained as the in-between day.
    const bool extra = event.kind == KindExtraHoliday;
    // data() and c_str() give both branches the same type, a C string.
    dialog.m_strTitle = extra ? kInBetweenHolidayName.data() : event.name.c_str();
    dialog.m_strMemo = extra ? kInBetweenMemo.data() : event.note.c_str();
    if (!event.calendar.empty())
        dialog.m_strMemo = CalendarEventDetails(event);
    dialog.DoModal();
}

// The shared gate for editing and deleting: the event must be a schedule, be editable and have a
// key by which its source can find it.
bool CTavrineView::IsAppointment(const Event& event)
{
    return event.kind == KindSchedule && event.editable && !event.key.Empty();
}

// Returns the key to act on, or nothing when the user cancels. An event outside a series is
// answered with its own key and no question.
std::optional<EventKey> CTavrineView::WhichOccurrences(const Event& event, const QString& action)
{
    // An occurrence of a repeating event: this one, or the whole series.
    if (event.key.recurrenceId.empty())
        return event.key;
    // The answer is the index of the choice: 0 for this occurrence, 1 for all, negative for none.
    // Both texts go into one arg call, so a title that contains %2 is not filled in a second time.
    const int chosen =
        AskChoice(QStringLiteral("「%1」は繰り返しの予定です。どれを%2しますか？").arg(ToQString(event.name), action),
                  {QStringLiteral("この予定だけ"), QStringLiteral("すべての予定")});
    if (chosen < 0)
        return std::nullopt;
    EventKey key = event.key;
    // Without its recurrence id the key stands for the whole series.
    if (chosen == 1)
        key.recurrenceId.clear();
    return key;
}

// Takes the event by value, because callers pass one that belongs to a list row and the refresh
// below clears those rows.
void CTavrineView::EditSchedule(Event event)
{
    AppointmentSource* source = IsAppointment(event) ? Doc().SourceOf(event.key) : nullptr;
    if (!source)
        return;
    const std::optional<EventKey> key = WhichOccurrences(event, QStringLiteral("変更"));
    if (!key)
        return;
    EditAppointment(*source, m_editor, *key);
    RefreshView();
}

void CTavrineView::DeleteSchedule(Event event)
{
    AppointmentSource* source = IsAppointment(event) ? Doc().SourceOf(event.key) : nullptr;
    if (!source)
        return;
    DeleteAppointment(*source, m_editor, event.key);
    FillInfoPanel(::FillInfoPanel(Doc().Query(), m_cursor.Displayed(), m_options));
    Commands().UpdateAll();
}

// An occurrence that its source still holds is settled by the choice between one and all; other
// events get a yes or no question. The title is the last arg filled in, so a percent sign with a
// digit in it is not taken for a placeholder.
void CTavrineView::AskAndDeleteSchedule(Event event)
{
    AppointmentSource* source = IsAppointment(event) ? Doc().SourceOf(event.key) : nullptr;
    if (!source)
        return;
    // An occurrence of a series: the choice is the question.
    if (!event.key.recurrenceId.empty() && source->Find(event.key)) {
        const std::optional<EventKey> key = WhichOccurrences(event, QStringLiteral("削除"));
        if (!key)
            return;
        // The key may now stand for the whole series, so this passes the chosen key and not the
        // event's own.
        DeleteAppointment(*source, m_editor, *key);
        RefreshView();
        return;
    }
    // One the source no longer holds is refused with its message, not asked about.
    if (source->Find(event.key) && !AskYesNo(QStringLiteral("%1/%2/%3 「%4」を削除しますか？")
                                                 .arg(event.date.year)
                                                 .arg(event.date.month)
                                                 .arg(event.date.day)
                                                 .arg(ToQString(event.name))))
        return;
    DeleteSchedule(event);
}

bool CTavrineView::HasSelectedSchedule() const
{
    // The commands are registered before the lists are made, so their availability can be asked
    // for while there is no list.
    if (!m_scheduleList)
        return false;
    const Event* event = m_scheduleList->RowEvent(m_scheduleList->SelectionMark());
    return event && IsAppointment(*event);
}

void CTavrineView::OnEditSchedule()
{
    if (const Event* event = m_scheduleList->RowEvent(m_scheduleList->SelectionMark()))
        EditSchedule(*event);
}

void CTavrineView::OnDeleteSchedule()
{
    if (const Event* event = m_scheduleList->RowEvent(m_scheduleList->SelectionMark()))
        AskAndDeleteSchedule(*event);
}

// Opens one dialog for two uses: the search offers the events of days merged with the
// appointments, the plain list only the appointments.
void CTavrineView::OnAppointmentList(bool search)
{
    const DateTriple shown = m_cursor.Displayed();
    // Gathered once, before the dialog opens, and copied into the function below. Later reloads
    // reuse these rows and read only the appointments again.
    const std::vector<AppointmentListRow> days =
        search ? DayEventRows(Doc().Query(), shown.year, 2) : std::vector<AppointmentListRow>{};
    auto rows = [this, search, days](bool archived) {
        std::vector<Event> past;
        const std::string archive = SiblingPath(Doc().Schedules().Path().c_str(), kScheduleArchiveName);
        // The archive lies beside the schedule file and is read only when asked for and present;
        // otherwise the past stays empty. Opened with ScheduleWriteBack::Never, it is only looked
        // at.
        if (archived && std::filesystem::is_regular_file(archive))
            past = ScheduleStore(Doc().m_calendar, archive, ScheduleWriteBack::Never).All();
        std::vector<AppointmentListRow> appointments = AppointmentRows(Doc().Schedules().All(), past);
        return search ? Merged(days, std::move(appointments)) : appointments;
    };
    CAppointmentListDlg dialog(search ? QStringLiteral("検索") : QStringLiteral("予定一覧"), rows, !search, this);
    // Holding the dialog by reference works because it is the sender too: no signal comes from it
    // after it is gone. Reload follows the change, so that the list does not keep the old rows.
    connect(&dialog, &CAppointmentListDlg::EditRequested, this, [this, &dialog](const Event& event) {
        EditSchedule(event);
        dialog.Reload();
    });
    connect(&dialog, &CAppointmentListDlg::DeleteRequested, this, [this, &dialog](const Event& event) {
        AskAndDeleteSchedule(event);
        dialog.Reload();
    });
    connect(dialog.List(), &CEventList::DetailsRequested, this, &CTavrineView::ShowDetails);
    // Closing without a choice leaves the displayed date alone. Edits made meanwhile have already
    // refreshed the view.
    if (dialog.exec() != QDialog::Accepted)
        return;
    Show(dialog.Chosen());
    RefreshView();
}

void CTavrineView::OnUndoSchedule()
{
    // Undo covers the document's own schedules only; the other calendars are not asked.
    UndoAppointment(Doc().Schedules(), m_editor);
    RefreshView();
}

void CTavrineView::OnTimer()
{
    // The day-change step waits while a dialog is open: the schedule table it re-reads may be
    // under edit there.
    if (QApplication::activeModalWidget())
        return;
    FollowTheDay();
}

// Does nothing until the document reports a change of day. Then the compact modes go to the new
// today, while full mode stays on the day the user is looking at. The view is refreshed before
// DayBegan, so listeners find it up to date.
void CTavrineView::FollowTheDay()
{
    CTavrineDoc& doc = Doc();
    if (!doc.FollowDayChange())
        return;
    if (Mode() != ModeFull)
        ShowToday();
    RefreshView();
    emit DayBegan();  // before the messages, which wait for an answer
    TellNotices();    // entries moved to the archive, a file read again with a loss
}

void CTavrineView::ShowDay(const DateTriple& date)
{
    OnDayClicked(date);
}

void CTavrineView::OnDirectDate()
{
    const DateTriple& shown = m_cursor.Displayed();
    CDirectDateDlg dialog(this);
    dialog.m_nYear = shown.year;
    dialog.m_nMonth = shown.month;
    dialog.m_nDay = shown.day;
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    // A refused date changes nothing and says nothing.
    if (Show({dialog.m_nYear, dialog.m_nMonth, dialog.m_nDay}))
        RefreshView();
}

// Counts an amount of the chosen unit from the displayed date. A distance that gives no date is
// answered with a message and leaves the cursor where it was.
void CTavrineView::OnIndirectDate()
{
    CIndirectDateDlg dialog(this);
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    DateTriple to;
    if (!MoveByDistance(m_cursor.Displayed(), dialog.m_nAmount, dialog.m_strUnit.c_str(), to)) {
        ShowMessage(kBadDate.data());
        return;
    }
    Show(to);
    RefreshView();
}

void CTavrineView::OnEraConvert()
{
    const CCalendar& c = Doc().m_calendar;
    const DateTriple& shown = m_cursor.Displayed();
    CEraConvertDlg dialog(c, this);
    dialog.m_nYear = shown.year;
    dialog.m_nMonth = shown.month;
    dialog.m_nDay = shown.day;
    // The era year is asked for the displayed date, so that it agrees with the year, month and day
    // filled in above.
    dialog.m_nEraYear = Doc().Query().Facts(shown, shown).eraYear;
    dialog.m_nLastEra = c.m_eraLast;
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    if (Show({dialog.m_nYear, dialog.m_nMonth, dialog.m_nDay}))
        RefreshView();
}

void CTavrineView::OnPrint()
{
    const DateTriple shown = m_cursor.Displayed();
    const DayQuery& query = Doc().Query();
    // The dialog calls this function for its pages, for the whole year or one month, and gets a
    // single page each time. The date is copied, the query only referred to. The PrintPage
    // conversions give both branches one type.
    CPrintPreviewDlg dialog(
        [&query, shown](bool wholeYear, const PrintOptions& options) {
            return std::vector<PrintPage>{wholeYear
                                              ? PrintPage(BuildYearPage(query, shown.year, options))
                                              : PrintPage(BuildMonthPage(query, shown.year, shown.month, options))};
        },
        {.koyomi = m_options.koyomi}, this);
    dialog.exec();
}

void CTavrineView::OnHelp()
{
    static constexpr std::string_view kHelpNotOpened{"ヘルプのページを開けません: "};
    // Where nothing on the desktop opens the page, the program shows it itself.
    if (!OpenDocument(m_helpPath, this, [this] { ShowHelpWindow(); }))
        ShowMessage((std::string(kHelpNotOpened) + PathText(m_helpPath)).c_str());
}

void CTavrineView::ShowHelpWindow()
{
    // Made on first use and kept for later calls, with the main window as its parent. Showing,
    // raising and activating it also brings back a window that was hidden or covered.
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(FileUrl(m_helpPath), window());
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CTavrineView::OnStartupRegistration()
{
    CSettingsDlg dialog(this);
    if (dialog.DoModal() != TemplateDialog::kOk || !dialog.m_bStartup)
        return;                          // an entry written before stays
    WriteAutostartEntry(ProgramPath());  // silent, as on success
}
