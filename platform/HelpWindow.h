#pragma once
// The help in a window of the program's own, for a desktop where nothing opens a web page: Qt's
// text browser on the page, its images shown and its links followed inside (a web address goes
// to the desktop). Alt+← and Alt+→ go back and forward; Esc closes it.

#include <QWidget>

class QTextBrowser;
class QUrl;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own above owner, deleted when closed; titled with the page's title.
    HelpWindow(const QUrl& page, QWidget* owner);

    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
