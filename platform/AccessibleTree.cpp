/*
 * Supplies Qt with accessible interfaces for containers, labels and named drop-down lists. Qt
 * calls the installed factory with an object and a class name, and the factory picks one of three
 * interface classes or leaves the object to Qt. Containers and labels both look up CellTable by
 * label: the container lists the table in place of its labels, and each label names that table as
 * its parent, so walking down and up agree. The answers are worked out from the widgets at each
 * call, so they follow labels being hidden or a table going away.
 */
#include "AccessibleTree.h"

#include "CellTable.h"
#include "Label.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFocusFrame>
#include <QToolBar>
#include <QWidget>

#include <vector>

namespace {

// A container whose hidden children are not there for a reader; a CellTable of its labels
// stands where the table's first label would.
class ShownChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // childCount, child and indexOfChild all build the same list, so their indexes agree as long
    // as no child is shown, hidden, added or removed between calls.
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QAccessibleInterface*> children = Children();
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)]
                                                                       : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessibleInterface*> children = Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Comparing pointers is enough, since Qt keeps one interface for each object and the
            // table's interface is registered once.
            if (children[i] == child)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    // Builds the list in the order of the widget's children. With a button, two labels of one
    // table and another button, it holds three entries: button, table, button.
    std::vector<QAccessibleInterface*> Children() const
    {
        std::vector<QAccessibleInterface*> children;
        std::vector<const CellTable*> tables;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // isHidden, unlike a test of isVisible, keeps the children of a window that is not
            // shown yet. Child windows such as dialogs are left out, as is the focus frame, which
            // is only decoration.
            if (!child || child->isWindow() || child->isHidden() || qobject_cast<QFocusFrame*>(child))
                continue;
            // Only the table's owner puts the table in its list; in another container the label is
            // listed as an ordinary child.
            if (const CellTable* table = CellTable::Of(child); table && table->Owner() == widget()) {
                // Further labels of a table already listed add nothing, and a table with no cell
                // showing is left out together with its headers.
                if (table->Showing() && std::find(tables.begin(), tables.end(), table) == tables.end()) {
                    tables.push_back(table);
                    children.push_back(table->Accessible());
                }
                continue;
            }
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child))
                children.push_back(iface);
        }
        return children;
    }
};

// A label: static text, or a cell or column header of its table.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit LabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // The table is looked up each time, so a label turns into a cell or header when a CellTable
    // takes it and back into static text when that table is destroyed.
    QAccessible::Role role() const override
    {
        if (const CellTable* table = Table())
            return table->IsHeader(widget()) ? QAccessible::ColumnHeader : QAccessible::Cell;
        return QAccessible::StaticText;
    }
    // The parent skips the container, since the container lists the table and not this label.
    QAccessibleInterface* parent() const override
    {
        const CellTable* table = Table();
        return table ? table->Accessible() : QAccessibleWidget::parent();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Headers belong to the table but cannot be selected, so they keep the plain widget state.
        if (IsCell()) {
            state.selectable = true;
            state.selected = isSelected();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the cell interface is a second base at another address: a
        // bare this would give Qt a wrong pointer. Only labels with an index among the cells offer
        // it, as row and column are computed from that index.
        if (type == QAccessible::TableCellInterface && IsCell())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Compares with the table's current selection, so it is already right when CellTable sends its
    // selection events.
    bool isSelected() const override
    {
        const CellTable* table = Table();
        return table && table->Selected() == widget();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const CellTable* table = Table();
        // Header gives null for a column without a header label, and the list is then empty.
        Label* header = table ? table->Header(columnIndex()) : nullptr;
        return header ? QList<QAccessibleInterface*>{QAccessible::queryAccessibleInterface(header)}
                      : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Cells are stored row by row: with 7 columns, the cell at index 17 is in column 17 % 7 = 3
    // and row 17 / 7 = 2, both counted from 0.
    int columnIndex() const override
    {
        const CellTable* table = Table();
        return table && table->Columns() > 0 ? table->IndexOf(widget()) % table->Columns() : -1;
    }
    int rowIndex() const override
    {
        const CellTable* table = Table();
        return table && table->Columns() > 0 ? table->IndexOf(widget()) / table->Columns() : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override
    {
        const CellTable* table = Table();
        return table ? table->Accessible() : nullptr;
    }

private:
    const CellTable* Table() const { return CellTable::Of(widget()); }
    bool IsCell() const
    {
        const CellTable* table = Table();
        return table && table->IndexOf(widget()) >= 0;
    }
};

// A drop-down list given a name of its own: a reader says the name and then the choice (its
// text), where Qt's own would say only the choice (its label being a relation, which our
// dialogs have not).
class NamedChoice : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedChoice(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Offering the text interface is what lets a reader fetch the choice as text besides the
        // name.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The choice as read-only text.
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: for the choice "Monday", offsets 0 and 3 give "Mon".
        return Box()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Box()->currentText().size()); }
    // There is no caret or selection in the choice, so the queries report none and the setters do
    // nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole choice is one run without attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QString text(QAccessible::Text t) const override
    {
        // The choice is the value; the name and the other texts come from the base class.
        if (t == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The only child is the list view, whether or not the popup is open.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares the objects behind the interfaces, so it needs no interface of the view.
        return child && child->object() == Box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The view is visible only while the popup is open.
        state.expanded = Box()->view()->isVisible();
        return state;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString& action) override
    {
        // Only the menu action is handled here; the base class must get the others, or actions it
        // lists would do nothing.
        if (action == showMenuAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its base classes, so a
// subclass without an interface of its own still arrives here under its base's name. Null passes
// the object on to Qt's other factories.
QAccessibleInterface* Interfaces(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("Label"))
        return new LabelAccessible(widget);
    // Editable and unnamed lists keep Qt's interface. The name is read when the interface is first
    // asked for, and Qt then keeps that interface, so the name has to be set before that.
    if (auto* box = qobject_cast<QComboBox*>(widget);
        className == QLatin1String("QComboBox") && !box->isEditable() && !box->accessibleName().isEmpty())
        return new NamedChoice(box);
    if (className == QLatin1String("QToolBar"))
        return new ShownChildren(widget, QAccessible::ToolBar, widget->windowTitle());
    if (className == QLatin1String("QMainWindow"))
        return new ShownChildren(widget, QAccessible::Window);
    if (className == QLatin1String("QWidget"))
        return new ShownChildren(widget);
    return nullptr;
}

}  // namespace

void UseAccessibleTree()
{
    // The static's initializer runs on the first call only, so each CellTable can call this
    // freely.
    static const bool installed = [] {
        QAccessible::installFactory(Interfaces);
        return true;
    }();
    (void)installed;
}
