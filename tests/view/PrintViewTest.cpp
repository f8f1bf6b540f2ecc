/*
 * Checks the print preview two ways: by driving the dialog and reading its state, and by printing
 * to PDF and comparing the words with those of a separate command-line program. Each test opens a
 * window on a temporary folder of definitions, registers an answer for the modal dialog, then
 * routes the print command. The answer does its work inside the dialog and leaves results in
 * locals or PDF files, which are examined once the command has returned. Both programs must see
 * the same folder and the same date for their words to agree.
 */
#include "controls/PrintPreviewDlg.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class PrintViewTest : public WindowTest {
protected:
    // A Wednesday, hence the 3. The date must stay equal to the one in FAKETIME in CalPdf, or the
    // two programs would run on different todays.
    void SetUp() override { host.today = {2027, 1, 20, 3}; }

    // The words pdftotext reads from a PDF file, in its reading order.
    static QStringList WordsOf(const std::string& pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void;
        // on failure the caller still gets whatever words were read.
        EXPECT_TRUE(text.waitForFinished(30000));
        EXPECT_EQ(text.exitCode(), 0);
        // Splitting on runs of whitespace drops spacing and line breaks, so comparisons depend on
        // the words and their order alone.
        return QString::fromUtf8(text.readAllStandardOutput())
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }

    static QCheckBox* BoxOf(const CPrintPreviewDlg& dialog, const QString& text)
    {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        ADD_FAILURE() << "no tick box " << text.toStdString();
        return nullptr;
    }

    // tavrine-cal's PDF of the same folder, its clock at the window's today (libfaketime).
    std::string CalPdf(const QStringList& arguments, const std::string& name)
    {
        const std::string out = folder.Path(name);
        QProcess cal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAVRINE_FAKETIME_LIB));
        // The @ form starts the clock at noon and lets it run, so the date cannot roll over within
        // the 30-second wait.
        env.insert(QStringLiteral("FAKETIME"), QStringLiteral("@2027-01-20 12:00:00"));
        // The monotonic clock stays real, so timeouts measured on it are not disturbed.
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // AddressSanitizer stops a program when a preloaded library comes before its runtime; this
        // turns that check off and keeps options already set.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        cal.setProcessEnvironment(env);
        cal.start(QStringLiteral(TAVRINE_CAL),
                  QStringList{QStringLiteral("--dir"), QString::fromStdString(folder.Folder())}
                      << arguments << QStringLiteral("-o") << QString::fromStdString(out));
        EXPECT_TRUE(cal.waitForFinished(30000));
        EXPECT_EQ(cal.exitCode(), 0) << cal.readAllStandardError().toStdString();
        return out;
    }

    // In January 2027, 1/Mon2 falls on the 11th, and the appointment on the 22nd, so both belong
    // to the month page under test.
    const DefinitionTexts kTexts{.holidays = "元日 ( 1948 - 3000 ) / 1/1\n成人の日 ( 2000 - 3000 ) / 1/Mon2\n",
                                 .almanac = "小寒 Deg285\n大寒 Deg300\n",
                                 .selected = "一粒万倍日 丑月 子・卯\n",
                                 .schedule = "歯医者 2027/01/22 1\n"};
};

// The print command opens the preview of the displayed month; it paints the month, then the
// year when chosen, and closes again.
TEST_F(PrintViewTest, PreviewOpensOnTheDisplayedMonthAndCloses)
{
    OpenWindow(kTexts, "[Frame]\n40,40,0\n[Koyomi]\n1\n");
    // Each starts at a value the checks below reject, so an answer that never ran cannot pass.
    int painted = 0, pages = -1, month = 0;
    bool koyomi = false, appointments = true, year = false;
    {
        ModalAnswer answers;
        answers.Then<CPrintPreviewDlg>([&](CPrintPreviewDlg& dialog) {
            QPrintPreviewWidget* preview = dialog.Preview();
            // Connected before updatePreview, which emits the signal, so at least that one
            // painting is counted.
            QObject::connect(preview, &QPrintPreviewWidget::paintRequested, [&painted] { ++painted; });
            preview->updatePreview();
            pages = preview->pageCount();
            month = std::get<MonthPage>(dialog.Pages().at(0)).month;
            koyomi = BoxOf(dialog, QStringLiteral("暦注"))->isChecked();  // as the window shows it
            appointments = BoxOf(dialog, QStringLiteral("予定"))->isChecked();
            dialog.PageChoice()->setCurrentIndex(1);
            year = std::holds_alternative<YearPage>(dialog.Pages().at(0));
            dialog.reject();
        });
        ASSERT_TRUE(Commands().Route(ids::kPrint));
    }
    EXPECT_GE(painted, 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(month, 1);
    EXPECT_TRUE(koyomi);
    EXPECT_FALSE(appointments);
    EXPECT_TRUE(year);
    // The window is as it was.
    EXPECT_EQ(DayNumber(DisplayedDate()), DayNumber(2027, 1, 20));
}

// A PDF printed through the window's preview holds the words of tavrine-cal's, for the month
// and the year page, with the options set alike.
TEST_F(PrintViewTest, WindowsPdfHoldsTheTerminalsText)
{
    OpenWindow(kTexts);
    Show(2027, 1, 5);
    const std::string monthPdf = folder.Path("window-month.pdf"), yearPdf = folder.Path("window-year.pdf");
    {
        ModalAnswer answers;
        answers.Then<CPrintPreviewDlg>([&](CPrintPreviewDlg& dialog) {
            // These two ticks correspond to --with-appointments and --monday in the month
            // comparison below.
            BoxOf(dialog, QStringLiteral("予定"))->setChecked(true);
            BoxOf(dialog, QStringLiteral("月曜始まり"))->setChecked(true);
            dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
            dialog.Printer().setOutputFileName(QString::fromStdString(monthPdf));
            dialog.PrintNow();
            dialog.PageChoice()->setCurrentIndex(1);
            // A new name before the second printing keeps the month's PDF from being overwritten.
            dialog.Printer().setOutputFileName(QString::fromStdString(yearPdf));
            dialog.PrintNow();
            dialog.reject();
        });
        ASSERT_TRUE(Commands().Route(ids::kPrint));
    }
    const QStringList month = WordsOf(monthPdf);
    EXPECT_TRUE(month.contains(QStringLiteral("歯医者")));
    EXPECT_TRUE(month.contains(QStringLiteral("成人の日")));
    EXPECT_FALSE(month.contains(QStringLiteral("一粒万倍日")));  // the layer is off in the window
    EXPECT_EQ(month, WordsOf(CalPdf({"pdf", "2027-01", "--monday", "--with-appointments"}, "cal-month.pdf")));
    // The appointments box is still ticked here though the command has no such option, so the year
    // page's words must not depend on it.
    EXPECT_EQ(WordsOf(yearPdf), WordsOf(CalPdf({"pdf", "2027", "--monday"}, "cal-year.pdf")));
    // Without the options the words must differ, which shows that the equality above is sensitive
    // to them.
    EXPECT_NE(month, WordsOf(CalPdf({"pdf", "2027-01"}, "cal-plain.pdf")));
}

}  // namespace
