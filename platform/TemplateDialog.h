#pragma once
// Modal dialogs built from their templates in dialog units, with data exchange between the
// dialog's fields and its controls.

#include "resources/DialogTemplate.h"
#include "viewmodel/LayoutMetrics.h"

#include <QDialog>
#include <QFont>

#include <functional>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DataExchange;

// A font named by a resource, "ＭＳ ゴシック" falling back to the metric-compatible
// IPAGothic; its pixel size is the point size at the screen's logical resolution, rounded.
QFont ResourceFont(std::string_view face, int points);

// The font of a template: its face and size, or the application's font when it names none.
QFont DialogFont(const DialogTemplate& layout);

// Dialog units of one font: x in quarters of its average character width, y in eighths of its
// height; each coordinate converted on its own and rounded half away from zero.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    const LayoutMetrics& Metrics() const { return m_metrics; }
    int BaseX() const { return m_metrics.dialogBaseX; }
    int BaseY() const { return m_metrics.dialogBaseY; }
    int X(int units) const { return m_metrics.DialogX(units); }
    int Y(int units) const { return m_metrics.DialogY(units); }
    QRect Rect(const DialogRect& units) const;

private:
    LayoutMetrics m_metrics;
};

// Reads an integer as a dialog field holds it: blanks, an optional sign, decimal digits (ASCII
// or full-width), blanks. False for anything else and for a number outside int.
bool ParseDialogInteger(const QString& text, int& value);

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit TemplateDialog(const DialogTemplate& layout, QWidget* parent = nullptr);

    // Shows the dialog modally; returns kOk, kCancel or the result given to EndDialog.
    int DoModal() { return exec(); }
    void EndDialog(int result) { done(result); }

    // The control with this template id (nullptr when there is none or it is not a W).
    template <class W>
    W* Control(int id) const
    {
        return qobject_cast<W*>(ControlWidget(id));
    }
    QWidget* ControlWidget(int id) const;

    const DialogUnits& Units() const { return m_units; }

    // Runs Exchange: from the fields into the controls (save false) or back (save true).
    // False when a field was refused; its control then has the focus.
    bool UpdateData(bool save);

    // OK (save the fields, then end with kOk) and Cancel (end with kCancel). Enter, Esc, the
    // close box and the buttons with these ids come here.
    void accept() override;
    void reject() override;

protected:
    // Exchanges the dialog's fields with its controls; see DataExchange.
    virtual void Exchange(DataExchange& exchange);
    // Called each time the dialog opens, after the fields were put into the controls.
    virtual void OnOpen() {}
    // A button other than OK and Cancel was clicked.
    virtual void OnButton(int id);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateControl(const DialogControl& control);
    // Ties each edit and combo box to its text, or gives it the template's name for it.
    void NameFields(std::span<const DialogControl> controls, const std::vector<QWidget*>& widgets);
    void PressDefault();

    DialogUnits m_units;
    std::vector<std::pair<int, QWidget*>> m_controls;
};

// One exchange between the fields and the controls. A refused field shows its message, gets
// the focus and ends the exchange: later calls do nothing. Strings are UTF-8; line breaks of
// multi-line edits show as "\n".
class DataExchange {
public:
    bool Saving() const { return m_save; }
    bool Failed() const { return m_failedControl != nullptr; }

    // A decimal integer; text that is not one is refused with "整数を入力してください。".
    void Integer(int id, int& value);
    // The text of an edit. Text left as it was shown keeps its bytes.
    void Text(int id, std::string& text);
    // Why text typed into a field (UTF-8; the field's accessible name) cannot be held where it
    // goes (a UTF-8 message), or empty.
    using TextHold = std::function<std::string(std::string_view utf8, std::string_view field)>;
    // The same, refused by the check of the place the text goes.
    void Text(int id, std::string& text, const TextHold& holds);
    // A combo box: opening selects the item of that text, or puts the text in the edit field;
    // saving takes the edit field's text, or the selected item's of a list-only box.
    void ComboText(int id, std::string& text);
    // A tick box.
    void Check(int id, bool& ticked);

private:
    friend class TemplateDialog;
    DataExchange(TemplateDialog& dialog, bool save) : m_dialog(dialog), m_save(save) {}

    QWidget* Prepare(int id);
    void StoreText(QWidget* control, const QString& shown, std::string& stored, const TextHold* holds = nullptr);
    void Fail(QWidget* control, const char* message);
    void Fail(QWidget* control, const QString& message);

    TemplateDialog& m_dialog;
    bool m_save;
    QWidget* m_failedControl = nullptr;
};
