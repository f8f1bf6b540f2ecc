#pragma once
// Menus, toolbars and accelerators made from the resource tables; every item issues its
// command through the command router.

#include <QObject>
#include <QPixmap>

#include <vector>

class QMenu;
class QToolBar;
class QWidget;
struct ToolbarResource;

// The popups of a menu resource, owned by parent. Their items are bound to the router, whose
// update handlers run before a popup opens.
std::vector<QMenu*> BuildMenus(int menuId, QWidget* parent);

// A fixed toolbar (neither movable nor floating) with the faces of a toolbar resource.
QToolBar* BuildToolbar(int toolbarId, QWidget* parent);

// The face of one button: its text on its coloured ground, the grey ground transparent.
QPixmap ToolbarFace(const ToolbarResource& bar, int command);

// Turns the keys of the accelerator table into commands for one window, whichever of its
// controls has the focus, unless the control accepts the key's shortcut override. A key whose
// command no target handles goes on to the control.
class AcceleratorFilter : public QObject {
    Q_OBJECT
public:
    explicit AcceleratorFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
