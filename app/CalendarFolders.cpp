/*
 * Turns the folder settings into the document's calendar sources and reads them again when their
 * files change. Set replaces the sources and starts the watch; a watcher signal starts the timer,
 * whose timeout runs Reload, which watches afresh before it calls the callback.
 */
#include "CalendarFolders.h"

#include "definitions/TavrineDoc.h"
#include "folders/Import.h"

CalendarFolders::CalendarFolders(CTavrineDoc& doc, std::function<void()> changed)
    : m_doc(doc), m_changed(std::move(changed))
{
    // Each signal restarts the running timer, so a burst of changes ends in one Reload, kSettleMs
    // after the last.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &CalendarFolders::Reload);
    // A folder's file is replaced (renamed over) or added or removed: its folder changes.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
}

std::string ImportAppointments(CTavrineDoc& doc, const std::string& text)
{
    AppointmentSource& target = doc.ForNewAppointments();
    auto* folder = dynamic_cast<CalendarFolderSource*>(&target);
    return ImportReport(folder ? ImportIntoFolder(text, *folder) : ImportAsAppointments(text, target));
}

void CalendarFolders::Set(const std::vector<FolderSettings>& folders)
{
    std::vector<std::unique_ptr<AppointmentSource>> sources;
    // -1 means no folder takes new appointments. The first one marked wins: marks off, on, on give
    // 1, the size before its source is added.
    int forNew = -1;
    for (const FolderSettings& folder : folders) {
        if (folder.newAppointments && forNew < 0)
            forNew = static_cast<int>(sources.size());
        sources.push_back(std::make_unique<CalendarFolderSource>(folder));
    }
    m_doc.SetCalendars(std::move(sources), forNew);
    Watch();
}

void CalendarFolders::Reload()
{
    for (const std::unique_ptr<AppointmentSource>& calendar : m_doc.Calendars())
        calendar->Reload();
    // QFileSystemWatcher drops a file that was renamed over or removed, so the paths are added
    // anew after each reading.
    Watch();
    if (m_changed)
        m_changed();
}

void CalendarFolders::Watch()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    QStringList paths;
    for (const std::unique_ptr<AppointmentSource>& calendar : m_doc.Calendars()) {
        const QString folder = QString::fromStdString(calendar->Id());
        paths << folder;
        // A file written in place, not replaced, changes only itself.
        paths << folder + QStringLiteral("/displayname") << folder + QStringLiteral("/color");
    }
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);  // a path that is not there is left out
}
