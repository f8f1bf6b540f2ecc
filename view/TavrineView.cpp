#include "TavrineView.h"

#include "controls/DayCtrl.h"
#include "controls/DirectDateDlg.h"
#include "controls/EraConvertDlg.h"
#include "controls/EventList.h"
#include "controls/IndirectDateDlg.h"
#include "controls/MemoDlg.h"
#include "controls/SettingsDlg.h"
#include "definitions/HolidayNames.h"
#include "definitions/TavrineDoc.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"
#include "io/MessageText.h"
#include "platform/Desktop.h"
#include "platform/QtHost.h"
#include "platform/QtText.h"
#include "resources/Ids.h"
#include "view/LabelCtrl.h"
#include "viewmodel/DayNames.h"
#include "viewmodel/Navigation.h"
#include "viewmodel/ViewNames.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

CTavrineView* g_currentView = nullptr;

constexpr int kCell = 25;         // grid cells are 25 pixels square
constexpr int kLeftWidth = 175;   // the grid side
constexpr int kRightWidth = 125;  // the panel side
constexpr int kTimerMs = 100;
const QColor kFormBackground(220, 225, 225);

// The week cells end a fifth into the fourth grid row.
constexpr int kWeekRowBottom = 130;

// Left, top, right, bottom in pixels of the view.
QRect Box(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

inline constexpr Cp932Literal kBadDate{"日付が不正です"};
inline constexpr Cp932Literal kInBetweenMemo{"休日と休日にはさまれた日は\n休日となる"};

constexpr int kMonthCommands[] = {ids::kNextYear, ids::kPreviousYear, ids::kNextMonth, ids::kPreviousMonth,
                                  ids::kNextDay,  ids::kPreviousDay,  ids::kNextWeek,  ids::kPreviousWeek};

}  // namespace

CTavrineView* CurrentView()
{
    return g_currentView;
}

QSize CTavrineView::ModeArea(int mode)
{
    switch (mode) {
    case ModeMonth:
        return {kLeftWidth, kHeight};
    case ModeWeek:
        return {kLeftWidth, kWeekRowBottom};
    default:
        return {kWidth, kHeight};
    }
}

CTavrineView::CTavrineView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAccessibleName(QStringLiteral("カレンダー"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kFormBackground);
    setPalette(palette);
    g_currentView = this;

    OnCommand(
        ids::kModeFull, [this] { OnModeCommand(ModeFull); }, [this] { return Mode() != ModeFull; });
    OnCommand(
        ids::kModeMonth, [this] { OnModeCommand(ModeMonth); }, [this] { return Mode() != ModeMonth; });
    OnCommand(
        ids::kModeWeek, [this] { OnModeCommand(ModeWeek); }, [this] { return Mode() != ModeWeek; });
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
    OnCommand(ids::kDirectDate, [this] { OnDirectDate(); });
    OnCommand(ids::kIndirectDate, [this] { OnIndirectDate(); });
    OnCommand(ids::kEraConvert, [this] { OnEraConvert(); });
    OnCommand(ids::kHelp, [this] { OnHelp(); });
    OnCommand(ids::kStartupRegistration, [this] { OnStartupRegistration(); });
    m_helpPath = Host().ProgramFolder() + "Help/index.html";
}

CTavrineView::~CTavrineView()
{
    if (g_currentView == this)
        g_currentView = nullptr;
}

CTavrineDoc& CTavrineView::Doc() const
{
    return *CurrentDocument();
}

int CTavrineView::Mode() const
{
    return Doc().DisplayMode();
}

void CTavrineView::OnInitialUpdate()
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CTavrineView::OnTimer);
    m_timer->start(kTimerMs);
    g_currentView = this;

    m_yearAndMonth = new CLabelCtrl(this);
    m_yearAndMonth->setGeometry(Box(0, 0, kLeftWidth, kCell));
    m_yearAndMonth->SetStyle(LabelStyle::Header);

    for (int c = 0; c < 7; ++c) {
        m_weekdayHeaders[c] = new CLabelCtrl(this);
        m_weekdayHeaders[c]->setGeometry(Box(kCell * c, kCell, kCell * c + kCell, 2 * kCell));
        m_weekdayHeaders[c]->SetText(FromCp932(WeekdayName(c)));
        m_weekdayHeaders[c]->setAccessibleName(FromCp932(WeekdayName(c)) + QStringLiteral("曜日"));
        m_weekdayHeaders[c]->ApplyStyle(kWeekCellStyles[static_cast<int>(WeekdayHeaderTone(c))]);
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            CDayCtrl* cell = new CDayCtrl(this);
            cell->setGeometry(Box(kCell * c, 2 * kCell + kCell * r, kCell * c + kCell, 3 * kCell + kCell * r));
            connect(cell, &CDayCtrl::Clicked, this, &CTavrineView::OnDayClicked);
            connect(cell, &CDayCtrl::NewAppointmentRequested, this, &CTavrineView::OnNewAppointmentOn);
            m_dayCells[7 * r + c] = cell;
        }
    }
    for (int c = 0; c < 7; ++c) {
        m_weekCells[c] = new CLabelCtrl(this);
        m_weekCells[c]->setGeometry(Box(kCell * c, 2 * kCell, kCell * c + kCell, kWeekRowBottom));
        m_weekCells[c]->SetMultiLine(true);
        m_weekCells[c]->SetFocusFrame(true);
        m_weekCells[c]->SetStyle(LabelStyle::Black);
    }

    m_japanese = new CLabelCtrl(this);
    m_japanese->setGeometry(Box(kLeftWidth, 175, kWidth, 200));
    m_japanese->SetStyle(LabelStyle::Japanese);
    m_oldDate = new CLabelCtrl(this);
    m_oldDate->setGeometry(Box(0, 200, kLeftWidth, kHeight));
    m_oldDate->SetStyle(LabelStyle::OldDate);
    m_moon = new CLabelCtrl(this);
    m_moon->setGeometry(Box(kLeftWidth, 200, kWidth, kHeight));
    m_moon->SetStyle(LabelStyle::Moon);

    // The columns fill the lists inside their one-pixel border, so that no column is cut; the
    // schedule caption needs its 100 pixels, the day column gives up the two.
    constexpr int kListInside = kRightWidth - 2;
    constexpr int kScheduleColumn = 100;
    m_eventList = new CEventList(this);
    m_eventList->setGeometry(Box(kLeftWidth, 0, kWidth, 90));
    m_eventList->AddColumn(FromCp932(kEventListCaption.view()), ReportList::Align::Centre, kListInside,
                           ReportList::Overflow::Ellipsis);
    m_scheduleList = new CEventList(this);
    m_scheduleList->setGeometry(Box(kLeftWidth, 90, kWidth, 175));
    m_scheduleList->AddColumn(FromCp932(kScheduleDayCaption.view()), ReportList::Align::Centre,
                              kListInside - kScheduleColumn);
    m_scheduleList->AddColumn(FromCp932(kScheduleListCaption.view()), ReportList::Align::Centre, kScheduleColumn,
                              ReportList::Overflow::Ellipsis);
    m_eventList->setAccessibleName(m_eventList->headerItem()->data(0, Qt::AccessibleTextRole).toString());
    m_scheduleList->setAccessibleName(m_scheduleList->headerItem()->data(1, Qt::AccessibleTextRole).toString());
    for (CEventList* list : {m_eventList, m_scheduleList}) {
        connect(list, &CEventList::Activated, this, [this, list](EventRef ref) { OnActivated(list, ref); });
        connect(list, &CEventList::DetailsRequested, this, &CTavrineView::ShowDetails);
        connect(list, &CEventList::EditRequested, this, &CTavrineView::EditSchedule);
        connect(list, &CEventList::DeleteRequested, this, &CTavrineView::DeleteSchedule);
        connect(list, &CEventList::DeleteKeyRequested, this, &CTavrineView::AskAndDeleteSchedule);
    }

    // Today is the document's, read when it was made; a day that began since is the timer's.
    Doc().ShowToday();
    const int mode = Mode();
    if (mode >= ModeFull && mode <= ModeWeek)
        ShowMode(mode);
    RefreshView();
    if (QWidget* grid = GridFocus())
        grid->setFocus(Qt::OtherFocusReason);  // the keys start on the grid
}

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

void CTavrineView::RefreshView()
{
    const QWidget* focus = window()->focusWidget();
    const bool gridHadFocus = focus && (qobject_cast<const CDayCtrl*>(focus) ||
                                        std::find(m_weekCells.begin(), m_weekCells.end(), focus) != m_weekCells.end());
    const CalendarView v = ::RefreshView(Doc());
    FillDayGrid(v.grid);
    FillWeekCells(v.week);
    FillInfoPanel(v.panel);
    Commands().UpdateAll();
    update();
    if (gridHadFocus) {
        if (QWidget* grid = GridFocus())
            grid->setFocus(Qt::OtherFocusReason);  // the focus follows the displayed day
    }
}

void CTavrineView::FillDayGrid(const DayGrid& grid)
{
    for (std::size_t i = 0; i < grid.size(); ++i)
        m_dayCells[i]->ShowDay(FromCp932(grid[i].text), grid[i].style, grid[i].date,
                               FromCp932(DayCellName(Doc().m_calendar, grid[i])));
}

void CTavrineView::FillWeekCells(const WeekRow& week)
{
    for (std::size_t i = 0; i < week.size(); ++i) {
        m_weekCells[i]->SetText(FromCp932(week[i].text));
        m_weekCells[i]->ApplyStyle(week[i].style);
        m_weekCells[i]->setAccessibleName(FromCp932(WeekCellName(Doc().m_calendar, week[i])));
    }
}

void CTavrineView::FillInfoPanel(const InfoPanel& panel)
{
    m_yearAndMonth->SetText(FromCp932(panel.header));
    m_japanese->SetText(FromCp932(panel.japanese));
    m_oldDate->SetText(FromCp932(panel.oldDate));
    m_moon->SetText(FromCp932(panel.moon));
    m_eventList->ClearRows();
    for (const EventRow& event : panel.events)
        m_eventList->AddRow({FromCp932(event.text)}, {static_cast<EventKind>(event.kind), event.ref});
    m_scheduleList->ClearRows();
    for (const ScheduleRow& schedule : panel.schedules)
        m_scheduleList->AddRow({FromCp932(schedule.dayText), FromCp932(schedule.text)},
                               {static_cast<EventKind>(schedule.kind), schedule.ref});
}

void CTavrineView::UpdateTitle()
{
    if (QWidget* frame = window())
        frame->setWindowTitle(FromCp932(Caption(Doc().m_calendar)));
}

void CTavrineView::paintEvent(QPaintEvent* event)
{
    UpdateTitle();
    QWidget::paintEvent(event);
}

void CTavrineView::OnModeCommand(int mode)
{
    if (Mode() == mode)
        return;
    emit DisplayModeRequested(mode);
    if (Mode() != mode)
        return;  // no one owns the mode
    ShowMode(mode);
    if (mode != ModeFull) {
        FollowTheDay();
        Doc().ShowToday();
    }
    RefreshView();
    if (QWidget* grid = GridFocus())
        grid->setFocus(Qt::OtherFocusReason);  // the grid or week row of the new mode
}

void CTavrineView::OnNavigate(int command)
{
    CTavrineDoc& doc = Doc();
    const CCalendar& c = doc.m_calendar;
    DateTriple to;
    if (NavigateDate(command, {c.m_year, c.m_month, c.m_day}, to))
        doc.SetDisplayedDate(to.year, to.month, to.day);
    RefreshView();
}

void CTavrineView::OnToday()
{
    FollowTheDay();
    Doc().ShowToday();
    RefreshView();
}

void CTavrineView::OnDayClicked(const DateTriple& date)
{
    Doc().SetDisplayedDate(date.year, date.month, date.day);
    RefreshView();
}

void CTavrineView::OnNewAppointmentOn(const DateTriple& date)
{
    OnDayClicked(date);
    OnNewAppointment();
}

QWidget* CTavrineView::GridFocus() const
{
    const CCalendar& c = Doc().m_calendar;
    if (Mode() == ModeWeek)
        return c.m_weekday >= 0 && c.m_weekday < 7 ? m_weekCells[static_cast<std::size_t>(c.m_weekday)] : nullptr;
    for (CDayCtrl* cell : m_dayCells) {
        const DateTriple& d = cell->Date();
        if (d.year == c.m_year && d.month == c.m_month && d.day == c.m_day)
            return cell;
    }
    return nullptr;
}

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
    for (std::size_t i = 1; i < panes.size(); ++i) {
        if (panes[i] == window()->focusWidget())  // the window's, also while a dialog has the keys
            at = i;
    }
    const std::size_t n = panes.size();
    const std::size_t to = next ? (at + 1) % n : (at + n - 1) % n;
    panes[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool CTavrineView::focusNextPrevChild(bool next)
{
    FocusPane(next);
    return true;
}

void CTavrineView::OnActivated(const CEventList* list, EventRef ref)
{
    if (list == m_scheduleList && IsStoredSchedule(ref))
        EditSchedule(ref);
    else
        ShowDetails(ref);
}

void CTavrineView::OnNewAppointment()
{
    Doc().CreateSchedule();
    RefreshView();
}

void CTavrineView::ShowDetails(EventRef ref)
{
    const CCalendar& c = Doc().m_calendar;
    const int i = ref.index;
    const char* title = nullptr;
    const char* memo = nullptr;
    switch (ref.kind) {
    case KindAlmanacDay:
        title = c.m_almanacDays[i].name;
        memo = c.m_almanacDays[i].note;
        break;
    case KindHoliday:
        title = c.m_holidays[i].name;
        memo = c.m_holidays[i].note;
        break;
    case KindExtraHoliday:
        title = kInBetweenHolidayName.c_str();
        memo = kInBetweenMemo.c_str();
        break;
    case KindUserDay:
        title = c.m_userDays[i].name;
        memo = c.m_userDays[i].note;
        break;
    case KindSchedule:
        title = c.m_schedules[i].title;
        memo = c.m_schedules[i].body;
        break;
    default:
        return;
    }
    CMemoDlg dialog;
    dialog.m_strTitle = title;
    dialog.m_strMemo = memo;
    dialog.DoModal();
}

bool CTavrineView::IsStoredSchedule(const EventRef& ref) const
{
    return ref.kind == KindSchedule && ref.index >= 0 && ref.index < Doc().m_calendar.m_scheduleCount;
}

void CTavrineView::EditSchedule(EventRef ref)
{
    if (!IsStoredSchedule(ref))
        return;
    Doc().EditSchedule(ref.index);
    RefreshView();
}

void CTavrineView::DeleteSchedule(EventRef ref)
{
    if (!IsStoredSchedule(ref))
        return;
    Doc().DeleteSchedule(ref.index);
    FillInfoPanel(::FillInfoPanel(Doc()));
    Commands().UpdateAll();
}

void CTavrineView::AskAndDeleteSchedule(EventRef ref)
{
    if (!IsStoredSchedule(ref))
        return;
    const CSchedule& entry = Doc().m_calendar.m_schedules[ref.index];
    const QString question = QStringLiteral("%1/%2/%3 「%4」を削除しますか？")
                                 .arg(entry.year)
                                 .arg(entry.month)
                                 .arg(entry.day)
                                 .arg(FromCp932(entry.title));
    if (AskYesNo(question))
        DeleteSchedule(ref);
}

bool CTavrineView::HasSelectedSchedule() const
{
    if (!m_scheduleList || !CurrentDocument())
        return false;
    const EventRef* ref = m_scheduleList->RowRef(m_scheduleList->SelectionMark());
    return ref && IsStoredSchedule(*ref);
}

void CTavrineView::OnEditSchedule()
{
    if (const EventRef* ref = m_scheduleList->RowRef(m_scheduleList->SelectionMark()))
        EditSchedule(*ref);
}

void CTavrineView::OnDeleteSchedule()
{
    if (const EventRef* ref = m_scheduleList->RowRef(m_scheduleList->SelectionMark()))
        DeleteSchedule(*ref);
}

void CTavrineView::OnTimer()
{
    // The day-change step waits while a dialog is open: the schedule table it re-reads may be
    // under edit there.
    if (QApplication::activeModalWidget())
        return;
    FollowTheDay();
}

void CTavrineView::FollowTheDay()
{
    CTavrineDoc& doc = Doc();
    if (!doc.FollowDayChange())
        return;
    RefreshView();
    doc.ShowNotices();  // entries moved to the archive, a file read again with a loss
}

void CTavrineView::OnDirectDate()
{
    CTavrineDoc& doc = Doc();
    CDirectDateDlg dialog(this);
    dialog.m_nYear = doc.m_calendar.m_year;
    dialog.m_nMonth = doc.m_calendar.m_month;
    dialog.m_nDay = doc.m_calendar.m_day;
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    // A refused date changes nothing and says nothing.
    if (doc.SetDisplayedDate(dialog.m_nYear, dialog.m_nMonth, dialog.m_nDay) == 1)
        RefreshView();
}

void CTavrineView::OnIndirectDate()
{
    CIndirectDateDlg dialog(this);
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    CTavrineDoc& doc = Doc();
    const CCalendar& c = doc.m_calendar;
    DateTriple to;
    if (!MoveByDistance({c.m_year, c.m_month, c.m_day}, dialog.m_nAmount, dialog.m_strUnit.c_str(), to)) {
        ShowMessage(kBadDate.c_str());
        return;
    }
    doc.SetDisplayedDate(to.year, to.month, to.day);
    RefreshView();
}

void CTavrineView::OnEraConvert()
{
    CTavrineDoc& doc = Doc();
    const CCalendar& c = doc.m_calendar;
    CEraConvertDlg dialog(c, this);
    dialog.m_nYear = c.m_year;
    dialog.m_nMonth = c.m_month;
    dialog.m_nDay = c.m_day;
    dialog.m_nEraYear = c.m_eraYear;
    dialog.m_nLastEra = c.m_eraLast;
    if (dialog.DoModal() != TemplateDialog::kOk)
        return;
    if (doc.SetDisplayedDate(dialog.m_nYear, dialog.m_nMonth, dialog.m_nDay) == 1)
        RefreshView();
}

void CTavrineView::OnHelp()
{
    static constexpr Cp932Literal kHelpNotOpened{"ヘルプのページを開けません: "};
    if (!OpenDocument(m_helpPath))  // a missing page, or nothing on the desktop that opens it
        ShowMessage((std::string(kHelpNotOpened.view()) + PathText(m_helpPath)).c_str());
}

void CTavrineView::OnStartupRegistration()
{
    CSettingsDlg dialog(this);
    if (dialog.DoModal() != TemplateDialog::kOk || !dialog.m_bStartup)
        return;                          // an entry written before stays
    WriteAutostartEntry(ProgramPath());  // silent, as on success
}
