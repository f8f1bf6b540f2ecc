#pragma once
// The single top-level window: menus, three fixed toolbars, the three display modes and the
// settings file that keeps the position and the mode between runs.

#include "platform/CommandRouter.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    bool LoadSettings();
    bool SaveSettings();
    // Applies the mode read from the settings: toolbars, menu, size and position.
    int ApplyDisplayMode();
    // Switches to a mode, keeping the window's bottom-right corner in place.
    int SetDisplayMode(int mode);
    // Log-off or shut-down: keep the position, save the settings and the schedule file.
    void OnQueryEndSession();

    QToolBar* m_wndFullBar = nullptr;   // top, full mode
    QToolBar* m_wndModeBar = nullptr;   // top, month and week modes
    QToolBar* m_wndMonthBar = nullptr;  // bottom, full mode
    std::vector<QMenu*> m_menuFull;
    std::vector<QMenu*> m_menuCompact;
    int m_nLeft = 300;
    int m_nTop = 200;
    int m_nDisplayMode = 0;
    std::string m_szIniPath;

    // The toolbars are fixed: no menu to hide them.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void RecordPosition();
    void ShowBars(bool full);
    void SetMenu(const std::vector<QMenu*>& menus);
    // Moves the window and gives it an outer size, decorations included.
    void MoveWindow(int left, int top, int width, int height);
    // Gives the window its outer size again once the decorations are known or have changed.
    void FitOuterSize();

    QSize m_outerSize;
};

// The main frame of the process; nullptr before it is made.
CMainFrame* CurrentFrame();
