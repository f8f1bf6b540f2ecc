/*
 * Builds a dialog from a template measured in dialog units and moves values between its controls
 * and the owner's variables. The constructor creates the widgets in template order, then names the
 * fields after the texts beside them. Showing the dialog fills the controls with
 * UpdateData(false); OK calls UpdateData(true) and closes the dialog only if nothing failed. Both
 * directions run the same virtual Exchange, whose DataExchange calls copy one way or the other.
 * After a failure the remaining calls do nothing, but values stored before it stay stored.
 */
#include "TemplateDialog.h"

#include "QtHost.h"
#include "QtText.h"
#include "io/Digits.h"
#include "platform/LayoutFonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>

namespace {

// Made from a literal, so data() ends in a zero byte; Integer relies on that when it passes it on
// as a C string.
inline constexpr std::string_view kNotAnInteger{"整数を入力してください。"};

// The kinds that NameFields gives an accessible name.
bool IsField(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::RichEdit || kind == ControlKind::ComboBox;
}

// Faces the templates name, with a Japanese font of the same metrics that Debian ships.
struct FaceFallback {
    std::string_view face;
    const char* fallback;
};
// A face is matched by its exact name; one that is not listed gets no second family.
constexpr FaceFallback kFaceFallbacks[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
};

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The keypad's Enter carries the keypad flag, so that is masked out. Enter with Shift, Ctrl or Alt
// does not count.
bool IsEnter(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The text of an edit or a combo box's edit field (a list-only box: its selected item).
QString WindowText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    // A control of another kind is a programming error, so the program stops here.
    qFatal("Dialog data exchange: control without text");
}

void SetWindowText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        edit->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);  // a list-only box keeps its selection
    else
        qFatal("Dialog data exchange: control without text");
}

// The text as the control shows it: line breaks of a multi-line edit become "\n".
QString Shown(QWidget* control, std::string_view utf8)
{
    QString text = ToQString(utf8);
    if (qobject_cast<QPlainTextEdit*>(control)) {
        // Pairs go first: the other way round "\r\n" would become two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}

// A list-only combo box has no edit field, so nothing is selected in it.
void SelectAll(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

QWidget* NewText(const DialogControl& control, QWidget* parent)
{
    auto* label = new QLabel(Utf8(control.text), parent);
    // Keeps a text that looks like markup from being drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | ((control.style & kStyleCentred) ? Qt::AlignHCenter : Qt::AlignLeft));
    return label;
}

// The program has one icon, the application's.
QWidget* NewIcon(const QRect& rect, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QApplication::windowIcon().pixmap(rect.size()));
    return label;
}

// Enter in a multi-line edit goes to `enterFilter` unless the template keeps it for new lines.
QWidget* NewEdit(const DialogControl& control, QWidget* parent, QObject* enterFilter)
{
    const unsigned style = control.style;
    const bool framed = (style & (kStyleBorder | kStyleStaticEdge)) != 0;
    QWidget* widget = nullptr;
    if (style & kStyleMultiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(style & kStyleReadOnly);
        // Tab moves on to the next control instead of being typed into the text.
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode((style & kStyleAutoHScroll) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & kStyleVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!framed)
            edit->setFrameShape(QFrame::NoFrame);
        // The filter is the dialog, whose eventFilter turns Enter into a press of the default
        // button.
        if (!(style & kStyleWantReturn))
            edit->installEventFilter(enterFilter);
        widget = edit;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(style & kStyleReadOnly);
        edit->setFrame(framed);
        edit->setAlignment((style & kStyleCentred) ? Qt::AlignHCenter : Qt::AlignLeft);
        widget = edit;
    }
    // Without a tab stop the edit is skipped by Tab but still takes the focus on a click.
    widget->setFocusPolicy((style & kStyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    return widget;
}

// A combo box whose open list is a scrolling list of its visible item count: styles that open
// a menu-like list instead (Fusion among them) show every item and ignore that count.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The template's height includes the open list; the box itself is as high as a closed one.
QWidget* NewCombo(const DialogControl& control, const QRect& rect, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    auto* style = new ListPopupStyle;
    // setStyle does not take ownership; as the box's child the style is deleted with it.
    style->setParent(combo);
    combo->setStyle(style);
    combo->setEditable(!(control.style & kStyleDropDownList));
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (combo->isEditable())
        combo->setCompleter(nullptr);  // typed text stays as typed: "日" must not become "日前"
    QStringList items;
    for (std::string_view item : control.items)
        items << Utf8(item);
    if (control.style & kStyleSorted) {
        std::sort(items.begin(), items.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    }
    combo->addItems(items);
    // Adding items to an empty box selects the first one; this undoes it, so the box starts
    // without a choice.
    combo->setCurrentIndex(-1);
    // The font has to be set before the size hint is taken, since the closed height and the item
    // count below depend on it.
    combo->setFont(parent->font());
    const int closed = combo->sizeHint().height();
    combo->setGeometry(rect.x(), rect.y(), rect.width(), closed);
    // What the template's height leaves below the closed box, in text lines: 120 pixels with a
    // closed height of 24 and lines of 16 show 6 items. At least one is shown even if nothing is
    // left.
    combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / combo->fontMetrics().height()));
    return combo;
}

QAbstractButton* NewButton(const DialogControl& control, QWidget* parent)
{
    if (control.kind == ControlKind::CheckBox) {
        auto* box = new QCheckBox(Utf8(control.text), parent);
        box->setFocusPolicy((control.style & kStyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
        return box;
    }
    auto* button = new QPushButton(Utf8(control.text), parent);
    // Such a button becomes the default while it has the focus, so Enter presses the focused
    // button rather than the template's default.
    button->setAutoDefault(true);
    button->setDefault(control.style & kStyleDefault);
    return button;
}

}  // namespace

QFont ResourceFont(std::string_view face, int points)
{
    // Qt tries the families in this order, so the fallback serves only where the named face is not
    // installed.
    QStringList families{Utf8(face)};
    for (const FaceFallback& entry : kFaceFallbacks) {
        if (entry.face == face)
            families << QString::fromUtf8(entry.fallback);
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(ScreenLayout().PointPixels(points));
    return font;
}

QFont DialogFont(const DialogTemplate& layout)
{
    return layout.fontFace.empty() ? QApplication::font() : ResourceFont(layout.fontFace, layout.fontPoints);
}

DialogUnits::DialogUnits(const QFont& font) : m_metrics(MeasureLayout(font)) {}

QRect DialogUnits::Rect(const DialogRect& units) const
{
    return {m_metrics.DialogX(units.x), m_metrics.DialogY(units.y), m_metrics.DialogX(units.cx),
            m_metrics.DialogY(units.cy)};
}

// Reads a whole number with blanks allowed around it, and leaves value alone when it returns
// false.
bool ParseDialogInteger(const QString& text, int& value)
{
    const std::string ascii = digits::AsciiFromUtf8(text.toStdString());
    std::string_view number = ascii;
    while (!number.empty() && IsBlank(number.front()))
        number.remove_prefix(1);
    while (!number.empty() && IsBlank(number.back()))
        number.remove_suffix(1);
    const digits::IntRead read = digits::ReadInt(number);
    // The number must be all there is: "12a" fails because the read stops before the end. An empty
    // text fails too, as no length can pass both tests.
    if (read.length == 0 || read.length != number.size() || read.outOfRange)
        return false;
    value = read.value;
    return true;
}

TemplateDialog::TemplateDialog(const DialogTemplate& layout, QWidget* parent)
    : QDialog(parent ? parent : DialogOwner(), kDialogWindowFlags | Qt::MSWindowsFixedSizeDialogHint),
      m_units(DialogFont(layout))
{
    setFont(DialogFont(layout));
    setWindowTitle(Utf8(layout.caption));
    setFixedSize(m_units.X(layout.cx), m_units.Y(layout.cy));
    std::vector<QWidget*> widgets;
    // CreateControl returns one widget for each control, so both lists share their indexes, as
    // NameFields needs. The order of creation is also the order in which Tab moves.
    for (const DialogControl& control : layout.controls)
        widgets.push_back(CreateControl(control));
    NameFields(layout.controls, widgets);
}

// Pairs each field with a text, for screen readers. The text directly before a field wins, even
// over the field's own name; another kind of control between them breaks the tie. A field with
// neither takes the text directly after it. So in text A, edit, edit, text B, the first edit is
// named A and the second, if it has no name of its own, B.
void TemplateDialog::NameFields(std::span<const DialogControl> controls, const std::vector<QWidget*>& widgets)
{
    QLabel* before = nullptr;  // a text not yet tied to a field
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& control = controls[i];
        QWidget* widget = widgets[i];
        if (control.kind == ControlKind::Text) {
            before = qobject_cast<QLabel*>(widget);
            continue;
        }
        if (!IsField(control.kind)) {
            before = nullptr;
            continue;
        }
        QLabel* label = before;
        // A text names one field only, so it is used up here.
        before = nullptr;
        if (!label && control.name.empty() && i + 1 < controls.size() && controls[i + 1].kind == ControlKind::Text) {
            label = qobject_cast<QLabel*>(widgets[i + 1]);
            ++i;  // that text is taken
        }
        const QString name = label ? label->text().trimmed() : Utf8(control.name);
        if (label)
            label->setBuddy(widget);
        widget->setAccessibleName(name);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);  // where the typing goes
    }
}

QWidget* TemplateDialog::CreateControl(const DialogControl& control)
{
    const QRect rect = m_units.Rect(control.rect);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Text:
        widget = NewText(control, this);
        break;
    case ControlKind::Icon:
        widget = NewIcon(rect, this);
        break;
    case ControlKind::Edit:
    case ControlKind::RichEdit:
        widget = NewEdit(control, this, this);
        break;
    case ControlKind::ComboBox:
        widget = NewCombo(control, rect, this);
        break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox: {
        QAbstractButton* button = NewButton(control, this);
        // The number is copied because the lambda outlives this call's reference to the control.
        const int id = control.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (id == kOk)
                accept();
            else if (id == kCancel)
                reject();
            else
                OnButton(id);
        });
        widget = button;
        break;
    }
    }
    widget->setFont(font());
    // NewCombo has already placed the box at its closed height; the template's rectangle would
    // stretch it over the room for its list.
    if (control.kind != ControlKind::ComboBox)
        widget->setGeometry(rect);
    // A control without a number cannot be found by ControlWidget, and so takes no part in the
    // data exchange.
    if (control.id != kNoControlId)
        m_controls.emplace_back(control.id, widget);
    return widget;
}

// Returns the first control with the number in template order, or null if there is none.
QWidget* TemplateDialog::ControlWidget(int id) const
{
    for (const auto& [controlId, widget] : m_controls) {
        if (controlId == id)
            return widget;
    }
    return nullptr;
}

// With save the controls are read into the variables, without it they are filled from them. False
// means a control was refused; the user has then already been told.
bool TemplateDialog::UpdateData(bool save)
{
    DataExchange exchange(*this, save);
    Exchange(exchange);
    return !exchange.Failed();
}

void TemplateDialog::accept()
{
    // If a value is refused the dialog stays open with the focus in that control. The result is
    // the button's number, which is why done is called directly.
    if (UpdateData(true))
        done(kOk);
}

void TemplateDialog::reject()
{
    // Nothing is read from the controls. Escape and closing the window come here too, through
    // QDialog.
    done(kCancel);
}

// An override lists its controls once; it runs for filling and for saving, so it must not assume a
// direction.
void TemplateDialog::Exchange(DataExchange&) {}

void TemplateDialog::OnButton(int) {}

void TemplateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Filling the controls again then would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    PlaceOverMainWindow(*this);
    UpdateData(false);
    // The focus starts in the first control that Tab reaches; OnOpen may move it.
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The whole flag is compared: strong focus contains it, the click focus of controls
        // without a tab stop does not.
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            widget->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Runs last, so an override finds the controls filled and its choice of focus stands.
    OnOpen();
}

void TemplateDialog::PressDefault()
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The first visible default button decides. If it is disabled, Enter does nothing at all
        // and does not fall through to accept.
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
    // Without a default button Enter still means OK.
    accept();
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(*event))
        PressDefault();
    else
        QDialog::keyPressEvent(event);
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Multi-line edits without their own use of Enter pass it on to the default button.
    if (event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
        PressDefault();
        // Reports the key as handled, so the edit does not insert a line break as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Never returns null: a number the template lacks stops the program, so callers need no check.
QWidget* DataExchange::Prepare(int id)
{
    QWidget* control = m_dialog.ControlWidget(id);
    if (!control)
        qFatal("Dialog data exchange: no control %d", id);
    return control;
}

void DataExchange::Fail(QWidget* control, const char* message)
{
    Fail(control, ToQString(message));
}

void DataExchange::Fail(QWidget* control, const QString& message)
{
    m_failedControl = control;
    // The focus and the selection are set before the message is shown, so that typing afterwards
    // replaces the refused text.
    control->setFocus(Qt::OtherFocusReason);
    SelectAll(control);
    ShowMessage(message);
}

void DataExchange::StoreText(QWidget* control, const QString& text, std::string& stored, const TextHold* holds)
{
    // Compared in the form the control shows. A stored "a\r\nb" appears as "a\nb"; if the user
    // leaves it alone, the stored line endings survive and the check below is not asked.
    if (text == Shown(control, stored))
        return;  // unchanged: the text stays as it was
    // The place the text goes says whether it can be held there.
    const std::string utf8 = FromQString(text);
    if (holds && *holds) {
        // The check gets the new text and the field's name as NameFields set it. An empty answer
        // accepts the text; any other is shown as the reason, and stored keeps its old value.
        if (const std::string refusal = (*holds)(utf8, FromQString(control->accessibleName())); !refusal.empty()) {
            Fail(control, ToQString(refusal));
            return;
        }
    }
    stored = utf8;
}

void DataExchange::Integer(int id, int& value)
{
    if (Failed())
        return;
    QWidget* control = Prepare(id);
    if (!m_save) {
        SetWindowText(control, QString::number(value));
        return;
    }
    // Read into a local first, so a refused entry leaves the caller's value as it was.
    int read = 0;
    if (ParseDialogInteger(WindowText(control), read))
        value = read;
    else
        Fail(control, kNotAnInteger.data());
}

void DataExchange::Text(int id, std::string& text)
{
    if (Failed())
        return;
    QWidget* control = Prepare(id);
    if (m_save)
        StoreText(control, WindowText(control), text);
    else
        SetWindowText(control, Shown(control, text));
}

void DataExchange::Text(int id, std::string& text, const TextHold& holds)
{
    if (Failed())
        return;
    QWidget* control = Prepare(id);
    if (m_save)
        StoreText(control, WindowText(control), text, &holds);
    else
        SetWindowText(control, Shown(control, text));
}

void DataExchange::ComboText(int id, std::string& text)
{
    if (Failed())
        return;
    auto* combo = qobject_cast<QComboBox*>(Prepare(id));
    if (!combo)
        qFatal("Dialog data exchange: control %d is not a combo box", id);
    if (m_save) {
        StoreText(combo, combo->currentText(), text);
        return;
    }
    const QString shown = ToQString(text);
    const int index = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An index of -1 clears the selection. An editable box then shows the text in its edit field,
    // while a list-only box stays without a choice.
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(shown);
}

void DataExchange::Check(int id, bool& ticked)
{
    if (Failed())
        return;
    auto* box = qobject_cast<QCheckBox*>(Prepare(id));
    if (!box)
        qFatal("Dialog data exchange: control %d is not a tick box", id);
    if (m_save)
        ticked = box->isChecked();
    else
        box->setChecked(ticked);
}
