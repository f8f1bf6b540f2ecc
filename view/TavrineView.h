#pragma once
// The calendar view: the month grid or the week row, the header and the information panel,
// laid out at fixed pixel rectangles over a 300 x 225 form, filled from the view model.

#include "platform/CommandRouter.h"
#include "view/CalendarViewModel.h"

#include <QWidget>

#include <array>
#include <string>

class CDayCtrl;
class CEventList;
class CLabelCtrl;
class CMainFrame;
class CTavrineDoc;
class QTimer;

class CTavrineView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 225;

    explicit CTavrineView(QWidget* parent = nullptr);
    ~CTavrineView() override;

    // Creates the controls, shows today and applies the frame's saved mode.
    void OnInitialUpdate();
    void RefreshView();
    void FillDayGrid(const DayGrid& grid);
    void FillWeekCells(const WeekRow& week);
    void FillInfoPanel(const InfoPanel& panel);
    // The frame's caption: today's date.
    void UpdateTitle();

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTavrineDoc& Doc() const;
    int Mode() const;
    void ShowGrid(bool grid);
    void OnModeCommand(int mode);
    void OnNavigate(int command);
    void OnToday();
    void OnEditSchedule();
    void OnDeleteSchedule();
    bool HasSelectedSchedule() const;
    void OnTimer();
    // The day change: when the document's today moves to another day, the compact modes follow
    // it and the appointments of past days go.
    void FollowTheDay();
    void OnDirectDate();
    void OnIndirectDate();
    void OnEraConvert();
    void OnHelp();
    void OnStartupRegistration();

    std::string m_helpPath;  // Help/index.html beside the program
};

// The view of the process; nullptr before it is made.
CTavrineView* CurrentView();
