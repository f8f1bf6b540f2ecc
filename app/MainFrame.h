#pragma once
// The single top-level window: menus, three fixed toolbars, the three display modes, the 暦注
// layer's toggle and the settings file that keeps the position, the size the user gave it, the
// mode and the toggle between runs.

#include "folders/FolderSource.h"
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
    void ApplyDisplayMode();
    // Switches to a mode, keeping the window's bottom-right corner in place (where the window
    // system lets a window move itself); returns the mode now shown.
    int SetDisplayMode(int mode);
    // Log-off or shut-down: keep the position and save the settings.
    void OnQueryEndSession();
    // Shows or hides the 暦注 layer (the toggle's command).
    void SetKoyomi(bool shown);
    // Turns the day's notice on or off (the 通知 toggle's command).
    void SetNotify(bool on);

    QToolBar* m_wndFullBar = nullptr;   // top, full mode
    QToolBar* m_wndModeBar = nullptr;   // top, month and week modes
    QToolBar* m_wndMonthBar = nullptr;  // bottom, full mode
    std::vector<QMenu*> m_menuFull;
    std::vector<QMenu*> m_menuCompact;
    int m_nLeft = 300;
    int m_nTop = 200;
    int m_nDisplayMode = 0;
    int m_nWidth = 0;  // the view's room when the user resized the window, else 0: the mode's own size
    int m_nHeight = 0;
    bool m_bKoyomi = false;                   // the 暦注 layer shown
    bool m_bNotify = true;                    // the day's notice on
    std::vector<FolderSettings> m_calendars;  // the user's calendar folders
    std::string m_szIniPath;

    // The toolbars are fixed: no menu to hide them.
    QMenu* createPopupMenu() override { return nullptr; }

signals:
    // The mode the frame now shows, after every switch.
    void DisplayModeChanged(int mode);
    // The 暦注 layer shown or hidden, after every toggle.
    void KoyomiChanged(bool shown);
    // The day's notice turned on or off, after every toggle.
    void NotifyChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RecordPosition();
    // The room the view has, kept when it is not the mode's own.
    void RecordSize();
    // The part of the view a mode shows, at the sizes of the desktop's font.
    static QSize ModeArea(int mode);
    void ShowBars(bool full);
    void SetMenu(const std::vector<QMenu*>& menus);
    // Sizes the content area to the part of the view a mode shows and the window to its content.
    void FitContent(int mode);
};
