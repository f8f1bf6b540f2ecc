#pragma once
// The user's calendar folders of the settings as the document's sources, and a watcher that
// reads them again soon after vdirsyncer, khal or anyone else changes their files.

#include "folders/FolderSource.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class CTavrineDoc;

// The events of an iCalendar text into the document's calendar for new appointments: a folder
// takes them as they are, the schedule file what it can hold. What was done (UTF-8).
std::string ImportAppointments(CTavrineDoc& doc, const std::string& text);

class CalendarFolders : public QObject {
    Q_OBJECT
public:
    // `changed` runs after the folders were read again.
    CalendarFolders(CTavrineDoc& doc, std::function<void()> changed);

    // Makes a source of each folder, in order, hands them to the document and watches them.
    void Set(const std::vector<FolderSettings>& folders);
    // Reads every folder again now.
    void Reload();

    // How long changes settle before the folders are read again.
    static constexpr int kSettleMs = 300;

private:
    void Watch();

    CTavrineDoc& m_doc;
    std::function<void()> m_changed;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
