#pragma once
// One calendar per folder of the user's files. The first instance holds a lock on
// "Tavrine.lock" in that folder for as long as it runs and answers later instances, which ask it to come to the
// front and end without touching a file: two instances would overwrite each other's
// appointments.

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: the folder of the user's files (FileLocations) with a trailing "/".
    explicit SingleInstance(const std::string& folder);
    ~SingleInstance() override;

    // True when no other instance runs on the folder; the lock is held from then on. A folder
    // where the lock file cannot be made (read-only) is not shared by a writer either: true.
    bool Acquire();
    // Asks the running instance to bring its window to the front; true when it answered
    // within the time.
    bool ActivateRunning(int timeoutMs = 8000);
    // Answers later instances from now on: activate runs for each that asks.
    void Listen(std::function<void()> activate);

private:
    std::string m_lockPath;
    QString m_serverName;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
