#pragma once
// A read-only text cell of the view: its text in one colour, bold or regular, on its own
// background, left-aligned, centred or right-aligned, within a sunken edge. It never shows a
// selection or a caret; a click gives it the focus, which it shows with a dotted frame when it is
// one of the cells the keys move through (SetFocusFrame). A screen
// reader reads it as static text (or as a cell of its CellTable), its name the text without the
// blanks around it unless the owner gave it a spoken name; the reader hears a name only when it
// changed.

#include <QColor>
#include <QFrame>
#include <QString>
#include <QTextOption>

class Label : public QFrame {
    Q_OBJECT
public:
    enum class Align { Left, Centre, Right };

    explicit Label(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // What a screen reader says for it in place of the text; empty: the text.
    void SetSpokenName(const QString& name);

    QColor TextColour() const { return m_textColour; }
    void SetTextColour(const QColor& colour);

    bool Bold() const { return font().bold(); }
    void SetBold(bool bold);

    QColor Background() const { return m_background; }
    void SetBackground(const QColor& colour);

    Align Alignment() const { return m_align; }
    void SetAlignment(Align align);

    // Multi-line: the text wraps within the width, at word boundaries where it can. Single-line:
    // one line, cut at the right edge.
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool multiLine);

    // A mark drawn apart from the text, centred at the bottom inside a ring of its colour (a
    // character or two, like a seal); empty for none.
    QString Mark() const { return m_mark; }
    void SetMark(const QString& mark, const QColor& colour);

    // A bar along the bottom inside the edge, below the text and the mark (an appointment's);
    // an invalid colour for none.
    QColor BarColour() const { return m_barColour; }
    void SetBar(const QColor& colour);
    // Where the bar is drawn, and where the text's pixels fall: the two never meet.
    QRectF BarArea() const;
    QRectF TextBounds() const;
    // The square of the mark, at the bottom of the text area, above the bar.
    QRectF MarkArea() const;

    // Whether a text would show whole: on one line within the width and the height, or wrapped
    // (multi-line) within the height left above a mark, in the label's font.
    bool Fits(const QString& text, const QString& mark = {}) const;

    // The mark's ring and its character's pixel size; the program's metrics' unless set.
    void SetMarkSize(int ring, int glyph);

    // A dotted frame inside the edge while it has the focus.
    void SetFocusFrame(bool shown) { m_focusFrame = shown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the text is drawn, how, and what of it (one line: line breaks as blanks).
    QRectF TextArea() const;
    QTextOption TextOption() const;
    QString Shown(const QString& text) const;
    void UpdateAccessibleName();

    QString m_text;
    QString m_spokenName;
    QString m_mark;
    QColor m_markColour;
    QColor m_barColour;
    QColor m_textColour{Qt::black};
    QColor m_background{Qt::white};
    Align m_align = Align::Centre;
    bool m_multiLine = false;
    bool m_focusFrame = false;
    int m_markRing = 0;
    int m_markGlyph = 0;
};
