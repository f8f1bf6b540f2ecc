/*
 * Turns the menu, toolbar and accelerator tables into Qt objects that issue numbered commands
 * through the one router Commands() returns. The menu and toolbar builders walk their table once,
 * make an action for each entry, store the command number in it and bind it to the router. Toolbar
 * icons are painted here from a text and two colours. The key filter reaches the same router
 * without an action: it watches the key presses of the whole application, narrows them to one
 * window and routes the first matching entry whose command is handled.
 */
#include "ResourceWidgets.h"

#include "CommandRouter.h"
#include "LayoutFonts.h"
#include "resources/Menus.h"
#include "resources/Strings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QColor Colour(const FaceColour& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

Qt::KeyboardModifiers ModifiersOf(KeyModifier modifier)
{
    switch (modifier) {
    case KeyModifier::Ctrl:
        return Qt::ControlModifier;
    case KeyModifier::Shift:
        return Qt::ShiftModifier;
    case KeyModifier::Alt:
        return Qt::AltModifier;
    case KeyModifier::None:
        break;
    }
    return Qt::NoModifier;
}

}  // namespace

std::vector<QMenu*> BuildMenus(int menuId, QWidget* parent)
{
    std::vector<QMenu*> menus;
    for (const MenuPopup& popup : MenuResource(menuId)) {
        auto* menu = new QMenu(Text(popup.title), parent);
        // A reader says the popup's name as the title reads, without its key.
        menu->setAccessibleName(menu->title().remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(u'&'));
        for (const MenuItem& item : popup.items) {
            // Command 0 marks a separator; the text of such an entry is not used.
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(Text(item.text));
            action->setData(item.command);
            action->setCheckable(item.checkable);
            Commands().Bind(action, item.command);
        }
        QObject::connect(menu, &QMenu::aboutToShow, menu, [] { Commands().UpdateAll(); });
        menus.push_back(menu);
    }
    return menus;
}

// If no button has the command, the face text stays empty and only the ground is painted.
QPixmap ToolbarFace(const ToolbarResource& bar, int command)
{
    FaceColour text{}, ground{};
    bool narrow = false;
    ToolbarFaceColours(bar, command, text, ground, narrow);
    std::string_view face;
    for (const ToolbarButton& button : bar.buttons) {
        if (button.command == command)
            face = button.face;
    }

    const PixelSize size = LayoutMetricsInUse().Face(bar.face);
    QPixmap pixmap(size.width, size.height);
    pixmap.fill(Qt::transparent);  // the grey ground of the faces
    QPainter painter(&pixmap);
    QRect groundRect(0, 0, size.width, size.height);
    if (narrow) {
        // A narrow ground is a centred square, or the full width if the face is higher than wide:
        // a 40 by 16 face gets a ground 16 wide from x = 12.
        const int width = std::min(size.width, size.height);
        groundRect = QRect((size.width - width) / 2, 0, width, size.height);
    }
    painter.fillRect(groundRect, Colour(ground));
    QFont font = painter.font();
    font.setPixelSize(LayoutMetricsInUse().FaceGlyph(bar.face));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Colour(text));
    painter.drawText(groundRect, Qt::AlignCenter, Text(face));
    return pixmap;
}

QToolBar* BuildToolbar(int toolbarId, QWidget* parent)
{
    const ToolbarResource* bar = ToolbarById(toolbarId);
    auto* toolbar = new QToolBar(parent);
    // QMainWindow tells toolbars apart by object name when it saves its state, so the number makes
    // the name distinct.
    toolbar->setObjectName(QStringLiteral("toolbar%1").arg(toolbarId));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // With this action disabled, the main window's context menu cannot hide the bar.
    toolbar->toggleViewAction()->setEnabled(false);
    // The button that shows the buttons a narrow bar has no room for.
    if (auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("ほかのボタン"));
    // Tight buttons, so the twelve month buttons fit the width of the full window.
    toolbar->setStyleSheet(QStringLiteral("QToolBar { spacing: 1px; padding: 0px; } QToolButton { padding: 1px; }"));
    // An unknown number gives an empty toolbar, so the result is never null.
    if (!bar)
        return toolbar;
    // The icon size equals the size ToolbarFace paints, so the faces are not scaled.
    const PixelSize face = LayoutMetricsInUse().Face(bar->face);
    toolbar->setIconSize(QSize(face.width, face.height));
    toolbar->setWindowTitle(Text(bar->name));
    for (const ToolbarButton& button : bar->buttons) {
        QAction* action = toolbar->addAction(QIcon(ToolbarFace(*bar, button.command)), Text(button.face));
        action->setData(button.command);
        const std::string_view tip = TooltipOf(button.command);
        // Without a tooltip of its own a QAction shows its text, here the button's face.
        action->setToolTip(tip.empty() ? QString() : Text(tip));
        Commands().Bind(action, button.command);
    }
    return toolbar;
}

AcceleratorFilter::AcceleratorFilter(QWidget* window) : QObject(window), m_window(window)
{
    // A filter on the application sees events before their receivers do. Being the window's child,
    // it goes when the window goes.
    qApp->installEventFilter(this);
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The cast drops a key press on its way through the QWindow, which is no QWidget. Dialogs are
    // windows of their own, so their keys do not match either, and while a modal one is open no
    // accelerator acts.
    if (!widget || widget->window() != m_window || QApplication::activeModalWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A control that wants the key for itself (a list its arrows) says so as it would to a
    // shortcut.
    QKeyEvent wanted(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    // Starts out not accepted, so that acceptance afterwards can only come from a receiver.
    wanted.ignore();
    QCoreApplication::sendEvent(widget, &wanted);
    if (wanted.isAccepted())
        return false;
    const QKeyCombination pressed = key->keyCombination();
    for (const Accelerator& accelerator : AcceleratorTable()) {
        const QKeySequence sequence(Text(accelerator.key));
        if (sequence.isEmpty())
            continue;
        const QKeyCombination wanted(ModifiersOf(accelerator.modifier), sequence[0].key());
        // The keypad's flag and auto-repeat do not matter; held arrows keep moving.
        const QKeyCombination plain(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
        // Modifiers must match exactly: Ctrl+Shift with a key does not trigger an entry for Ctrl
        // alone. An unhandled command does not end the search, so a later entry with the same key
        // may still act.
        if (plain == wanted && Commands().IsHandled(accelerator.command)) {
            Commands().Route(accelerator.command);
            return true;
        }
    }
    return false;
}
