#pragma once
// The whole window on definition files of the test: document, main frame and view, made and
// wired as the application makes them, on the offscreen platform.

#include "app/MainFrame.h"
#include "app/TavrineApp.h"
#include "controls/DayCtrl.h"
#include "controls/DirectDateDlg.h"
#include "controls/EventList.h"
#include "controls/ScheduleDlg.h"
#include "definitions/TavrineDoc.h"
#include "resources/Ids.h"
#include "support/DocumentFixture.h"
#include "support/ModalAnswer.h"
#include "view/TavrineView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class WindowTest : public DocumentTest {
protected:
    ~WindowTest() override { CloseWindow(); }

    void CloseWindow()
    {
        Commands().SetTargets({});
        frame.reset();
        view = nullptr;
        doc.reset();
    }

    // Opens the window with today's date set and the files given; ini is "Tavrine.Ini".
    // betweenDocumentAndView runs once the document is made, before the frame and the view.
    void OpenWindow(const DefinitionTexts& texts, const std::string& ini = "",
                    const std::function<void()>& betweenDocumentAndView = {})
    {
        folder.WriteBytes("Tavrine.Ini", ini);
        doc = Open(texts);
        if (betweenDocumentAndView)
            betweenDocumentAndView();
        EXPECT_TRUE(ShowWindow());
    }

    // The frame and the view over `doc`, made as the program makes them, and shown; false when
    // the window was not exposed.
    bool ShowWindow()
    {
        frame = std::make_unique<CMainFrame>();
        view = MakeView(*doc, *frame);
        Commands().SetTargets({view, frame.get()});
        view->OnInitialUpdate();
        view->m_timer->stop();  // tests step the clock themselves
        frame->show();
        return QTest::qWaitForWindowExposed(frame.get());
    }

    // Shows a date as the user would in full mode: typed into the direct move's dialog.
    void Show(int year, int month, int day)
    {
        {
            ModalAnswer answers;
            answers.Then<CDirectDateDlg>([&](CDirectDateDlg& dialog) {
                dialog.Control<QLineEdit>(ids::kYearField)->setText(QString::number(year));
                dialog.Control<QLineEdit>(ids::kMonthField)->setText(QString::number(month));
                dialog.Control<QLineEdit>(ids::kDayField)->setText(QString::number(day));
                dialog.Control<QPushButton>(ids::kOk)->click();
            });
            ASSERT_TRUE(Commands().Route(ids::kDirectDate));
        }
        const DateTriple& shown = DisplayedDate();
        ASSERT_TRUE(shown.year == year && shown.month == month && shown.day == day);
    }

    CCalendar& Calendar() { return doc->m_calendar; }
    // The appointments of the schedule store, in its order.
    std::vector<Event> Appointments() const { return doc->Schedules().All(); }
    // The date the window displays.
    const DateTriple& DisplayedDate() const { return view->Cursor().Displayed(); }

    // The day of month of a cell's date; negative for a day outside the displayed month.
    int SignedDay(const CDayCtrl& cell)
    {
        const DateTriple& date = cell.Date();
        return date.year == DisplayedDate().year && date.month == DisplayedDate().month ? date.day : -date.day;
    }

    // Cells whose background is the colour, by their signed day.
    std::vector<int> CellsWithBackground(const QColor& colour)
    {
        std::vector<int> values;
        for (CDayCtrl* cell : view->m_dayCells) {
            if (cell->Background() == colour)
                values.push_back(SignedDay(*cell));
        }
        return values;
    }

    // Every label the mode shows holds its text whole, every list caption shows whole and each
    // schedule date shows whole (squeezed at most readably); the calendar is inside the room.
    void ExpectEveryTextFits(const char* where)
    {
        SCOPED_TRACE(where);
        QApplication::processEvents();
        const QRect room(QPoint(), view->parentWidget()->size());
        EXPECT_TRUE(room.contains(view->geometry()));
        for (Label* label : view->findChildren<Label*>()) {
            if (label->isVisibleTo(view) && view->rect().contains(label->geometry())) {
                EXPECT_TRUE(label->Fits(label->Text())) << label->Text().toStdString();
            }
        }
        for (CEventList* list : {view->m_eventList, view->m_scheduleList}) {
            if (!list->isVisibleTo(view))
                continue;
            EXPECT_TRUE(view->rect().contains(list->geometry()));
            for (int column = 0; column < list->columnCount(); ++column)
                EXPECT_TRUE(list->CaptionFits(column)) << column;
        }
        for (int row = 0; row < view->m_scheduleList->RowCount(); ++row)
            EXPECT_TRUE(view->m_scheduleList->ShowsWhole(row, 0))
                << view->m_scheduleList->RowText(row, 0).toStdString();
    }

    std::unique_ptr<CTavrineDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CTavrineView* view = nullptr;
};
