/*
 * Exercises dialogs built from templates: where the controls land, how keys and buttons end them,
 * how fields and members exchange values, and what names the fields carry. The templates written
 * here supply the mix of controls, while the program's own come from DialogResource. Subclasses
 * tie members to fields in Exchange, which serves both directions: UpdateData(false) fills the
 * fields and UpdateData(true) reads them back. Modal cases must queue their steps on a ModalAnswer
 * before they call DoModal, because that call returns only after the dialog has ended.
 */
#include "platform/LayoutFonts.h"
#include "platform/TemplateDialog.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kGothic = "ＭＳ ゴシック";
// The order counts, as the tests select and compare by index: 日前 is 0, 日後 is 1, 週後 is 3 and 年後 is
// 7.
constexpr std::string_view kUnits[] = {"日前", "日後", "週前", "週後", "月前", "月後", "年前", "年後"};
// Index 1 is 昭和, 2 is 大正 and 3 is 明治; the combo test relies on these places.
constexpr std::string_view kEras[] = {"平成", "昭和", "大正", "明治"};
// Out of order, so that the sorted box has something to sort: it must list 1 first and 4 last.
constexpr std::string_view kWeeks[] = {"3", "1", "4", "2"};

// The program's field ids, and one more multi-line field of the test's own.
constexpr int kYear = ids::kYearField, kMonth = ids::kMonthField, kDay = ids::kDayField;
// The id for kNotes has to differ from the others in the template, since a control is looked up by
// its id.
constexpr int kTitle = ids::kTitleField, kBody = ids::kTextField, kNotes = 1042;
constexpr int kUnit = ids::kUnitBox, kEra = ids::kEraBox, kWeeksBox = ids::kWeeksBox, kStartup = ids::kStartupBox,
              kConvert = ids::kToWesternButton;

constexpr unsigned kField = kStyleCentred | kStyleBorder | kStyleTabStop | kStyleAutoHScroll;

// Every kind of control, a negative position among them.
constexpr DialogControl kMixedControls[] = {
    EditControl(kYear, {7, 7, 38, 13}, kField),
    TextControl("年", {45, 7, 15, 13}, kStyleCentred),
    EditControl(kMonth, {60, 7, 15, 13}, kField),
    EditControl(kDay, {90, 7, 15, 13}, kField),
    TextControl("表示週", {80, -1, 25, 12}, kStyleCentred),
    RichEditControl(kTitle, {7, 11, 63, 14}, kStyleBorder | kStyleTabStop | kStyleAutoHScroll | kStyleStaticEdge),
    RichEditControl(kBody, {7, 40, 176, 80},
                    kStyleMultiLine | kStyleVScroll | kStyleBorder | kStyleTabStop | kStyleStaticEdge),
    RichEditControl(kNotes, {7, 125, 176, 30}, kStyleMultiLine | kStyleWantReturn | kStyleBorder | kStyleTabStop),
    ComboControl(kUnit, {50, 160, 42, 79}, kStyleVScroll, kUnits),
    ComboControl(kEra, {100, 160, 36, 105}, kStyleDropDownList | kStyleVScroll, kEras),
    ComboControl(kWeeksBox, {140, 160, 25, 78}, kStyleSorted | kStyleVScroll, kWeeks),
    CheckControl(kStartup, "スタートアップに登録", {18, 180, 78, 11}, kStyleTabStop),
    ButtonControl(TemplateDialog::kOk, "OK", {7, 200, 53, 14}, kStyleDefault),
    ButtonControl(TemplateDialog::kCancel, "ｷｬﾝｾﾙ", {70, 200, 50, 14}),
    ButtonControl(kConvert, "西暦変換", {130, 200, 42, 18}),
};

// These templates share their controls and their size of 190 by 220 dialog units and differ only
// in id and font, so a difference in pixels comes from the font's base units.
constexpr DialogTemplate kMixed{900, "混在", kGothic, 9, 190, 220, kMixedControls};
constexpr DialogTemplate kMixedLarge{901, "混在", kGothic, 12, 190, 220, kMixedControls};
constexpr DialogTemplate kMixedDefaultFont{902, "混在", "", 0, 190, 220, kMixedControls};

// A dialog without buttons, as a read-only memo.
constexpr DialogControl kMemoControls[] = {
    RichEditControl(kBody, {7, 25, 184, 103},
                    kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleBorder | kStyleStaticEdge),
};
constexpr DialogTemplate kMemo{903, "詳細", kGothic, 9, 198, 135, kMemoControls};

// value * base / divisor rounded half away from zero, as the test derives it.
int Scaled(int value, int base, int divisor)
{
    // The sign is taken off before rounding, because floor alone would move a negative half the
    // wrong way. For the control at y = -1 with a base of 13, -1 * 13 / 8 is -1.625; 1.625 + 0.5
    // floors to 2, giving -2. A positive half goes up: 235 * 6 / 4 = 352.5 becomes 353.
    const double exact = static_cast<double>(value) * base / divisor;
    return static_cast<int>(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
}

// The fields of a date-move dialog, the month read first.
class DateDialog : public TemplateDialog {
public:
    DateDialog() : TemplateDialog(kMixed) {}
    int year = 0, month = 0, day = 0;
    // What the year field held when OnOpen ran; it stays empty if OnOpen never ran.
    QString yearShownOnOpen;

protected:
    void Exchange(DataExchange& exchange) override
    {
        // The order of these calls is the order in which wrong input is reported. The test with
        // two bad fields expects the month's message before the year's, so moving a line here
        // changes its outcome.
        exchange.Integer(kMonth, month);
        exchange.Integer(kYear, year);
        exchange.Integer(kDay, day);
    }
    void OnOpen() override { yearShownOnOpen = Control<QLineEdit>(kYear)->text(); }
};

// Ties a member to a one-line text, a multi-line text, an editable combo box, a list-only one and
// a tick box. The exchange tests set the members, call UpdateData(false), change the controls and
// compare the members after UpdateData(true).
class TextDialog : public TemplateDialog {
public:
    TextDialog() : TemplateDialog(kMixed) {}
    std::string title, body, unit, era;
    bool startup = false;
    // The ids OnButton received, in the order of the clicks.
    std::vector<int> buttons;

protected:
    void Exchange(DataExchange& exchange) override
    {
        exchange.Text(kTitle, title);
        exchange.Text(kBody, body);
        exchange.ComboText(kUnit, unit);
        exchange.ComboText(kEra, era);
        exchange.Check(kStartup, startup);
    }
    void OnButton(int id) override { buttons.push_back(id); }
};

// Presses a button through QPushButton::click, so the dialog reacts as it would to the mouse. The
// id must belong to a push button of the template, as the pointer is used unchecked; a tick box is
// reached through its own type instead.
void Click(TemplateDialog& dialog, int id)
{
    dialog.Control<QPushButton>(id)->click();
}

TEST(DialogLayout, ControlsSitAtTheirConvertedRectangles)
{
    for (const DialogTemplate* layout : {&kMixed, &kMixedLarge, &kMixedDefaultFont}) {
        SCOPED_TRACE(layout->id);
        TemplateDialog dialog(*layout);
        // Base units from the font, derived here: the 52 letters' width and the line height.
        const QFont font = dialog.font();
        const int letters = static_cast<int>(
            std::lround(QFontMetricsF(font).horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
        // Whole-number form of the mean letter width, rounded: the sum over 26 is the width of two
        // letters, and the added 1 makes the halving round up. A sum of 338 gives 13, and (13 + 1)
        // / 2 = 7 for a mean of 6.5.
        const int baseX = (letters / 26 + 1) / 2;
        const int baseY = QFontMetrics(font).height();
        // A horizontal dialog unit is a quarter of baseX, a vertical one an eighth of baseY. The
        // controls below are converted in the same way.
        EXPECT_EQ(dialog.size(), QSize(Scaled(layout->cx, baseX, 4), Scaled(layout->cy, baseY, 8)));

        // The controls in the template's order, which is also the order of Tab.
        const QList<QWidget*> widgets = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The loop pairs widget i with control i, so the counts must agree before it starts; an
        // extra direct child of the dialog would shift every pair after it.
        ASSERT_EQ(widgets.size(), std::ssize(layout->controls));
        for (std::size_t i = 0; i < layout->controls.size(); ++i) {
            const DialogControl& control = layout->controls[i];
            const QWidget* widget = widgets[static_cast<qsizetype>(i)];
            const QRect expected(Scaled(control.rect.x, baseX, 4), Scaled(control.rect.y, baseY, 8),
                                 Scaled(control.rect.cx, baseX, 4), Scaled(control.rect.cy, baseY, 8));
            // A control without an id cannot be looked up, so its place in the order and its
            // geometry have to identify it.
            if (control.id != kNoControlId) {
                EXPECT_EQ(dialog.ControlWidget(control.id), widget);
            }
            EXPECT_EQ(widget->font(), font);
            if (control.kind == ControlKind::ComboBox) {
                // Open, the list takes the rest of the template's height.
                EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
                EXPECT_EQ(widget->width(), expected.width());
                // Closed, the box is lower than its template rectangle, so only its corner and
                // width can be compared exactly.
                EXPECT_LT(widget->height(), expected.height());
            } else {
                EXPECT_EQ(widget->geometry(), expected) << control.id;
            }
        }
    }
    // Both templates are 190 units wide, so only the wider letters of the 12-point font can make
    // the difference.
    TemplateDialog large(kMixedLarge), small(kMixed);
    EXPECT_GT(large.width(), small.width());
}

// IPAGothic: 2048 units to the em; OS/2 ascent 1802 and descent 401 units. At 9 points on a
// 96 dpi screen the em is 12 pixels: ascent 10.56 -> 11, descent 2.35 -> 2, a height of 13.
// Half-width letters advance 1024 units, 6 pixels: 52 of them are 312, (312 / 26 + 1) / 2 = 6.
// So x = du * 6 / 4 and y = du * 13 / 8.
TEST(DialogLayout, AboutBoxInIpaGothicByHand)
{
    const DialogTemplate* about = DialogResource(ids::kDialogAbout);
    ASSERT_NE(about, nullptr);
    TemplateDialog dialog(*about);
    // The pixel values that follow are worked out for this family, so a font that is not installed
    // shows up here, ahead of the numbers that depend on it.
    EXPECT_EQ(QFontInfo(dialog.font()).family(), "IPAGothic");
    EXPECT_EQ(dialog.Units().BaseX(), 6);
    EXPECT_EQ(dialog.Units().BaseY(), 13);
    EXPECT_EQ(dialog.size(), QSize(353, 89));  // 235 x 55: 352.5, 89.375
    EXPECT_EQ(dialog.windowTitle(), "Tavrineのﾊﾞｰｼﾞｮﾝ情報");

    const auto* ok = dialog.Control<QPushButton>(TemplateDialog::kOk);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(267, 11, 75, 23));  // 178,7 50x14: 11.375, 22.75
    EXPECT_TRUE(ok->isDefault());
    // Found by a point in its middle instead of an id: the left side 81 plus half of 168, the top
    // 13 plus half of 16.
    const auto* version = qobject_cast<QLabel*>(dialog.childAt(81 + 84, 13 + 8));
    ASSERT_NE(version, nullptr);  // 54,8 112x10: 81,13 168x16.25
    EXPECT_EQ(version->geometry(), QRect(81, 13, 168, 16));
    EXPECT_EQ(version->text(), "Tavrine Version 1.77");
    EXPECT_TRUE(version->alignment() & Qt::AlignHCenter);
    // The point lies well inside the expected rectangle, which runs from 17 to 46 across and from
    // 28 to 60 down.
    const auto* icon = qobject_cast<QLabel*>(dialog.childAt(20, 30));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(17, 28, 30, 33));  // 11,17 20x20: 16.5, 27.625, 32.5

    // The view's form: its font gives the program's dialog units, the view's layout its size.
    const DialogTemplate* form = DialogResource(ids::kDialogForm);
    ASSERT_NE(form, nullptr);
    const LayoutMetrics& inUse = LayoutMetricsInUse();
    // The layout's stored base units must be the ones the form's font yields; otherwise the view
    // and the dialogs would convert the same template units to different pixels.
    EXPECT_EQ(DialogUnits(DialogFont(*form)).BaseX(), inUse.dialogBaseX);
    EXPECT_EQ(DialogUnits(DialogFont(*form)).BaseY(), inUse.dialogBaseY);
    EXPECT_EQ(form->cx, 0);
    EXPECT_EQ(form->cy, 0);
    // An unknown id gives null, so a caller that cannot be sure of its id has to test the result
    // before dereferencing it.
    EXPECT_EQ(DialogResource(99), nullptr);
}

// With the shipped font every caption of the program's dialogs fits its control: no label
// starts above the dialog or needs more lines than it has, no tick box cuts its text.
TEST(DialogLayout, ShippedCaptionsFitTheirControls)
{
    const int dialogs[] = {ids::kDialogSchedule,   ids::kDialogMemo,         ids::kDialogAbout,
                           ids::kDialogDirectDate, ids::kDialogIndirectDate, ids::kDialogSettings,
                           ids::kDialogEraConvert};
    for (int id : dialogs) {
        // Dereferenced without a test: each id in the list above must have a template.
        TemplateDialog dialog(*DialogResource(id));
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;  // the icon
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(label->y(), 0);
            // heightForWidth is the height the text needs when laid out at the label's present
            // width. It therefore catches a caption that breaks into one line too many as well as
            // a font that is too tall.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        }
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            SCOPED_TRACE(box->text().toStdString());
            // The size hint includes the tick mark and its spacing besides the text, so a caption
            // that just fits on its own can still be too wide.
            EXPECT_LE(box->sizeHint().width(), box->width());
        }
    }
}

// A list-only box opens a scrolling list of its visible item count, not a menu of every item.
TEST(DialogLayout, AnOpenListShowsItsVisibleItemsAndScrolls)
{
    // Eight items in a box whose template height has no room for them all, so the opened list has
    // to scroll.
    static constexpr DialogControl controls[] = {
        ComboControl(kEra, {7, 7, 40, 40}, kStyleDropDownList | kStyleVScroll, kUnits)};
    static constexpr DialogTemplate layout{904, "一覧", kGothic, 9, 100, 60, controls};
    TemplateDialog dialog(layout);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* combo = dialog.Control<QComboBox>(kEra);
    // If every item were visible at once, the height limit below would hold without any scrolling
    // and show nothing.
    ASSERT_LT(combo->maxVisibleItems(), combo->count());
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The popup may be as high as its visible rows, with two pixels to spare; a menu of all eight
    // items would exceed that.
    EXPECT_LE(list->viewport()->height(), combo->maxVisibleItems() * list->sizeHintForRow(0) + 2);
    combo->hidePopup();
}

TEST(DialogLayout, FocusStartsInTheFirstTabStop)
{
    DateDialog dates;
    dates.year = 2010;
    int result = 0;
    {
        // The step runs while DoModal waits, so it has to be queued before that call. The inner
        // block limits the ModalAnswer to this one dialog.
        ModalAnswer answers;
        answers.Then<DateDialog>([&](DateDialog& dialog) {
            EXPECT_EQ(dialog.focusWidget(), dialog.ControlWidget(kYear));
            // Ends the modal run; without it DoModal would not return.
            dialog.reject();
        });
        result = dates.DoModal();
    }
    EXPECT_EQ(result, TemplateDialog::kCancel);
    EXPECT_EQ(dates.yearShownOnOpen, "2010");  // OnOpen comes after the fields were loaded

    TemplateDialog about(*DialogResource(ids::kDialogAbout));
    {
        ModalAnswer answers;
        answers.Then<TemplateDialog>([&](TemplateDialog& dialog) {
            EXPECT_EQ(dialog.focusWidget(), dialog.ControlWidget(TemplateDialog::kOk));
            dialog.reject();
        });
        about.DoModal();
    }
}

// Which key in which control ends the dialog how; 0: the dialog stays open.
struct KeyCase {
    const DialogTemplate* layout;
    // The id of the control that is given the focus before the key is sent.
    int focus;
    Qt::Key key;
    int result;
};

// Runs each case in a fresh modal dialog: a queued step focuses the control, sends the key and, if
// the dialog is still visible, ends it with 0. The value DoModal returns thus tells apart a dialog
// ended by the key and one that stayed open. The close box needs no focus and is checked
// separately at the end.
TEST(DialogKeys, EnterEscAndTheCloseBox)
{
    const KeyCase cases[] = {
        {&kMixed, kYear, Qt::Key_Return, TemplateDialog::kOk},
        {&kMixed, kYear, Qt::Key_Enter, TemplateDialog::kOk},
        {&kMixed, kYear, Qt::Key_Escape, TemplateDialog::kCancel},
        {&kMixed, kBody, Qt::Key_Return, TemplateDialog::kOk},  // no own use of Enter
        {&kMixed, kNotes, Qt::Key_Return, 0},                   // Enter makes a new line
        {&kMixed, kBody, Qt::Key_Escape, TemplateDialog::kCancel},
        {&kMixed, kUnit, Qt::Key_Return, TemplateDialog::kOk},
        {&kMixed, kEra, Qt::Key_Return, TemplateDialog::kOk},
        {&kMixed, TemplateDialog::kCancel, Qt::Key_Return, TemplateDialog::kCancel},  // the focused button
        {&kMemo, kBody, Qt::Key_Return, TemplateDialog::kOk},                         // no buttons at all
        {&kMemo, kBody, Qt::Key_Escape, TemplateDialog::kCancel},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout->id << " control " << c.focus << " key " << c.key);
        TemplateDialog dialog(*c.layout);
        QString notes;
        int result = -1;
        {
            ModalAnswer answers;
            answers.Then<TemplateDialog>([&](TemplateDialog& shown) {
                QWidget* control = shown.ControlWidget(c.focus);
                // An editable QComboBox by default adds typed text to its list on Enter. The text
                // set here gives it something to add, and the count of 8 after the run shows that
                // it did not.
                if (auto* unit = qobject_cast<QComboBox*>(control); unit && unit->isEditable())
                    unit->setEditText("3日");
                control->setFocus();
                // The key goes to the widget that actually holds the focus, as it would from the
                // keyboard.
                QTest::keyClick(shown.focusWidget(), c.key);
                // A key that ended the dialog has already hidden it. Calling EndDialog(0) then
                // would put 0 in place of the result under test.
                if (!shown.isVisible())
                    return;
                // The memo template has no notes field, hence the check on the pointer.
                if (auto* edit = shown.Control<QPlainTextEdit>(kNotes))
                    notes = edit->toPlainText();
                shown.EndDialog(0);
            });
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, c.result);
        // A dialog that stayed open must have put the key to use: the notes field, empty before,
        // holds exactly one line break.
        if (c.result == 0) {
            EXPECT_EQ(notes, "\n");
        }
        if (auto* unit = dialog.Control<QComboBox>(kUnit)) {
            EXPECT_EQ(unit->count(), 8);  // typed text never joins the list
        }
    }

    TemplateDialog dialog(kMixed);
    int result = -1;
    {
        ModalAnswer answers;
        // close() takes the same path as the window's close box, which must count as Cancel.
        answers.Then<TemplateDialog>([](TemplateDialog& shown) { shown.close(); });
        result = dialog.DoModal();
    }
    EXPECT_EQ(result, TemplateDialog::kCancel);
}

TEST(DialogKeys, OtherButtonsReachOnButton)
{
    TextDialog dialog;
    Click(dialog, kConvert);
    // A tick box reports to OnButton too, besides changing its state, so its id follows that of
    // the button.
    dialog.Control<QCheckBox>(kStartup)->click();
    EXPECT_EQ(dialog.buttons, (std::vector<int>{kConvert, kStartup}));
}

// Takes one dialog through two refusals and a success in a single modal run. The steps follow the
// order in which the windows appear: dialog, message, dialog, message, dialog. What they see is
// collected in vectors and compared after DoModal, when the members show what was finally stored.
TEST(DialogExchange, NonIntegerKeepsTheDialogOpenWithTheFocusInItsField)
{
    DateDialog dates;
    dates.year = 2010;
    dates.month = 3;
    dates.day = 30;
    std::vector<QString> messages;
    std::vector<QWidget*> focus;
    std::vector<QString> selected;
    // Keeps the message and dismisses it; until the box is closed, the click on OK that led to it
    // cannot finish.
    auto refused = [&](QMessageBox& box) {
        messages.push_back(box.text());
        box.accept();
    };
    // Runs once the message is gone and records which field has the focus and which of its text is
    // selected, so that typing would replace the wrong entry. The widget pointers remain good for
    // the checks below because dates outlives the modal run.
    auto stillOpen = [&](DateDialog& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        focus.push_back(dialog.focusWidget());
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget()))
            selected.push_back(edit->selectedText());
    };
    int result = 0;
    {
        ModalAnswer answers;
        answers
            .Then<DateDialog>([&](DateDialog& dialog) {
                EXPECT_EQ(dialog.Control<QLineEdit>(kDay)->text(), "30");
                dialog.Control<QLineEdit>(kYear)->setText("二〇一〇");
                // Two fields are wrong at the same time, yet only one message follows: reading
                // stops at the month, and the year's kanji numerals are not reported until the
                // month is right.
                dialog.Control<QLineEdit>(kMonth)->setText("4 5");
                Click(dialog, TemplateDialog::kOk);
            })
            .Then<QMessageBox>(refused)
            .Then<DateDialog>([&](DateDialog& dialog) {
                stillOpen(dialog);
                // Blanks around the number and a plus sign are accepted, so this reads as 2 and
                // the next refusal is the year's.
                dialog.Control<QLineEdit>(kMonth)->setText(" +2 ");
                // Enter in a one-line field acts as OK, so the second attempt covers the key as
                // the first covers the button.
                QTest::keyClick(dialog.ControlWidget(kDay), Qt::Key_Return);
            })
            .Then<QMessageBox>(refused)
            .Then<DateDialog>([&](DateDialog& dialog) {
                stillOpen(dialog);
                // A negative year passes, as Exchange asks only for an integer and sets no range.
                dialog.Control<QLineEdit>(kYear)->setText("-2010");
                Click(dialog, TemplateDialog::kOk);
            });
        result = dates.DoModal();
    }
    EXPECT_EQ(result, TemplateDialog::kOk);
    EXPECT_EQ(messages, std::vector<QString>(2, "整数を入力してください。"));
    // The month is read first, so it is reported first; then the year.
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0], dates.ControlWidget(kMonth));
    EXPECT_EQ(focus[1], dates.ControlWidget(kYear));
    EXPECT_EQ(selected, (std::vector<QString>{"4 5", "二〇一〇"}));
    EXPECT_EQ(dates.month, 2);
    EXPECT_EQ(dates.year, -2010);
    EXPECT_EQ(dates.day, 30);
}

TEST(DialogExchange, IntegersAsAFieldHoldsThem)
{
    struct Case {
        const char* text;
        bool ok;
        // Compared only where ok is true; a refused text must leave the target alone.
        int value;
    };
    // The limits of int are accepted and one step beyond either of them is refused. Blanks and
    // tabs around a number are skipped, but an ideographic space is not, and a sign may appear
    // only once.
    const Case cases[] = {
        {"42", true, 42},
        {"  -7 ", true, -7},
        {"+5", true, 5},
        {"\t3\t", true, 3},
        {"007", true, 7},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
        {"4 2", false, 0},
        {"12a", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        // Full-width digits are the digits they stand for; other full-width characters are not.
        {"２０１１", true, 2011},
        {" -０7 ", true, -7},
        {"０", true, 0},
        {"－1", false, 0},
        {"1　", false, 0},
        {"１.５", false, 0},
        {"２１４７４８３６４８", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // A value that no accepted case yields. If a refused text wrote even a partial result, the
        // comparison with 12345 would fail.
        int value = 12345;
        EXPECT_EQ(ParseDialogInteger(QString::fromUtf8(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
}

// A dialog whose title goes where only what `holds` allows can be kept.
class HoldingDialog : public TextDialog {
public:
    // Gets the text as UTF-8 and the name of the field, and returns the message to show, or an
    // empty string if the text can be kept.
    DataExchange::TextHold holds;

protected:
    // Replaces the exchange of TextDialog altogether, so the body, the combo boxes and the tick
    // box are not transferred in this dialog.
    void Exchange(DataExchange& exchange) override { exchange.Text(kTitle, title, holds); }
};

TEST(DialogExchange, ATextTakesEveryCharacterUnlessItsPlaceRefusesIt)
{
    // Characters beyond 16 bits, emoji joined into one and a kanji with a variation selector: text
    // that would be damaged if it were cut or converted unit by unit has to come back byte for
    // byte.
    const std::string typed = "예정 🎂 👨‍👩‍👧 𠮷 葛󠄀 é";
    {
        NoModal noMessage;
        TextDialog dialog;
        ASSERT_TRUE(dialog.UpdateData(false));
        dialog.Control<QLineEdit>(kTitle)->setText(QString::fromStdString(typed));
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.title, typed);
    }

    HoldingDialog texts;
    texts.title = "旧暦";
    // Refuses one character only and builds the message from the field name it is handed. That
    // name is the accessible name the first step sets, which is why the expected message begins
    // with 項目名.
    texts.holds = [](std::string_view utf8, std::string_view field) {
        return utf8.find("🎂") == std::string_view::npos ? std::string() : std::string(field) + "に🎂は入りません";
    };
    std::vector<QString> messages;
    QWidget* focus = nullptr;
    std::string titleWhileOpen;
    int result = 0;
    {
        ModalAnswer answers;
        answers
            .Then<HoldingDialog>([&](HoldingDialog& dialog) {
                EXPECT_EQ(dialog.Control<QLineEdit>(kTitle)->text(), "旧暦");
                dialog.Control<QLineEdit>(kTitle)->setAccessibleName("項目名");
                dialog.Control<QLineEdit>(kTitle)->setText(QString::fromStdString(typed));
                Click(dialog, TemplateDialog::kOk);
            })
            .Then<QMessageBox>([&](QMessageBox& box) {
                messages.push_back(box.text());
                box.accept();
            })
            .Then<HoldingDialog>([&](HoldingDialog& dialog) {
                focus = dialog.focusWidget();
                titleWhileOpen = dialog.title;
                dialog.Control<QLineEdit>(kTitle)->setText("予定①");
                Click(dialog, TemplateDialog::kOk);
            });
        result = texts.DoModal();
    }
    EXPECT_EQ(result, TemplateDialog::kOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "項目名に🎂は入りません");
    EXPECT_EQ(focus, texts.ControlWidget(kTitle));
    EXPECT_EQ(titleWhileOpen, "旧暦");  // nothing stored while refused
    EXPECT_EQ(texts.title, "予定①");
}

TEST(DialogExchange, TextsAndLineBreaksRoundTrip)
{
    struct Case {
        std::string body;   // before
        QString shown;      // in the multi-line edit
        QString typed;      // what the user leaves there ("" for untouched)
        std::string saved;  // after
    };
    const Case cases[] = {
        {"a\r\nb", "a\nb", "", "a\r\nb"},  // untouched: the bytes stay
        {"a\rb", "a\nb", "", "a\rb"},
        {"\x81", QString(QChar(0xFFFD)), "", "\x81"},  // not UTF-8, shown replaced, kept
        {"a\r\nb", "a\nb", "x\ny", "x\ny"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        NoModal noMessage;
        TextDialog dialog;
        dialog.body = c.body;
        // A lone byte that is not UTF-8 and is never edited. It has to survive every case, also
        // the one in which the body is replaced.
        dialog.title = "\x82";
        ASSERT_TRUE(dialog.UpdateData(false));
        auto* body = dialog.Control<QPlainTextEdit>(kBody);
        EXPECT_EQ(body->toPlainText(), c.shown);
        // For an untouched field the original bytes must be kept rather than the displayed text
        // written back: \"a\\r\\nb\" is shown as \"a\\nb\", and storing that would lose the
        // carriage return.
        if (!c.typed.isEmpty())
            body->setPlainText(c.typed);
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.body, c.saved);
        EXPECT_EQ(dialog.title, "\x82");
    }
}

TEST(DialogExchange, ComboTextsAndTickBoxes)
{
    struct Case {
        const char* unit;       // UTF-8 field before
        int unitIndex;          // selected on opening
        const char* unitShown;  // in the edit field
        const char* era;
        int eraIndex;
    };
    const Case cases[] = {
        {"週後", 3, "週後", "昭和", 1},
        {"日後 ", -1, "日後 ", "令和", -1},  // no such item: the edit field holds it, the list selects none
        {"", -1, "", "", -1},
        {"年後", 7, "年後", "明治", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        NoModal noMessage;
        TextDialog dialog;
        dialog.unit = c.unit;
        dialog.era = c.era;
        // Takes the tick from the case so that both starting states occur: set for 週後 and 年後,
        // clear for the other two.
        dialog.startup = c.unitIndex >= 0;
        ASSERT_TRUE(dialog.UpdateData(false));
        auto* unit = dialog.Control<QComboBox>(kUnit);
        auto* era = dialog.Control<QComboBox>(kEra);
        auto* startup = dialog.Control<QCheckBox>(kStartup);
        EXPECT_EQ(unit->currentIndex(), c.unitIndex);
        EXPECT_EQ(unit->currentText(), QString::fromUtf8(c.unitShown));
        EXPECT_EQ(era->currentIndex(), c.eraIndex);
        EXPECT_EQ(startup->isChecked(), c.unitIndex >= 0);

        // Index 0 is 日前 and index 2 is 大正, the texts the members must hold after reading. The
        // click reverses the tick box, hence the opposite condition there.
        unit->setCurrentIndex(0);
        era->setCurrentIndex(2);
        startup->click();
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.unit, "日前");
        EXPECT_EQ(dialog.era, "大正");
        EXPECT_EQ(dialog.startup, c.unitIndex < 0);

        // No item has this text, so the member must take what the edit field shows and not the
        // item selected last.
        unit->setEditText("3日");
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.unit, "3日");
    }

    // The base class ties no members to the controls, so the boxes show what the template alone
    // gives them: their items, and no selection.
    TemplateDialog dialog(kMixed);
    auto* weeks = dialog.Control<QComboBox>(kWeeksBox);
    ASSERT_EQ(weeks->count(), 4);
    EXPECT_EQ(weeks->itemText(0), "1");  // a sorted box
    EXPECT_EQ(weeks->itemText(3), "4");
    EXPECT_EQ(weeks->currentIndex(), -1);
    EXPECT_EQ(dialog.Control<QComboBox>(kUnit)->itemText(1), "日後");  // unsorted: as listed
}

}  // namespace

namespace {

// Every field of the program's dialogs has a name a screen reader says: the text beside it
// (tied as its buddy) or the template's own name for it.
TEST(DialogNames, EveryFieldOfTheProgramsDialogsIsNamed)
{
    const struct {
        int dialog;
        int field;
        const char* name;
        bool labelled;  // by a text of the template
    } cases[] = {
        {ids::kDialogSchedule, kTitle, "項目名", true},
        {ids::kDialogSchedule, kWeeksBox, "表示週", true},
        {ids::kDialogSchedule, kBody, "備考", true},
        {ids::kDialogDirectDate, kYear, "年", true},
        {ids::kDialogDirectDate, kMonth, "月", true},
        {ids::kDialogDirectDate, kDay, "日", true},
        {ids::kDialogIndirectDate, ids::kAmountField, "移動する数", false},
        {ids::kDialogIndirectDate, kUnit, "単位", false},
        {ids::kDialogEraConvert, kEra, "元号", false},
        {ids::kDialogEraConvert, ids::kEraDateField, "元号の日付", false},
        {ids::kDialogEraConvert, ids::kWesternDateField, "西暦の日付", false},
        {ids::kDialogMemo, kTitle, "項目名", false},
        {ids::kDialogMemo, kBody, "備考", false},
    };
    for (const auto& c : cases) {
        TemplateDialog dialog(*DialogResource(c.dialog));
        QWidget* field = dialog.ControlWidget(c.field);
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->accessibleName(), QString::fromUtf8(c.name)) << c.dialog;
        // Searches for the label whose buddy is this field. A labelled field must have one with
        // its name as the caption; the others must have none, and their accessible name then has
        // to come from the template itself.
        const QLabel* buddyOf = nullptr;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == field)
                buddyOf = label;
        }
        EXPECT_EQ(buddyOf != nullptr, c.labelled) << c.name;
        if (buddyOf) {
            EXPECT_EQ(buddyOf->text(), QString::fromUtf8(c.name));
        }
    }
    // No field anywhere without a name.
    for (int id : {ids::kDialogSchedule, ids::kDialogMemo, ids::kDialogDirectDate, ids::kDialogIndirectDate,
                   ids::kDialogSettings, ids::kDialogEraConvert, ids::kDialogAbout}) {
        TemplateDialog dialog(*DialogResource(id));
        // Direct children only: the line edit inside an editable combo box is a child of the box
        // and not a field of the dialog, so it is not asked for a name.
        for (const QWidget* field : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLineEdit*>(field) || qobject_cast<const QPlainTextEdit*>(field) ||
                qobject_cast<const QComboBox*>(field)) {
                EXPECT_FALSE(field->accessibleName().isEmpty()) << id;
            }
        }
    }
}

}  // namespace
