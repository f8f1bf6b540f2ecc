#pragma once
// One calendar per folder of the user's files. The first instance holds a lock on
// "Tavrine.lock" in that folder for as long as it runs and answers later instances, which ask it to come to the
// front and end without touching a file: two instances would overwrite each other's
// appointments. The socket lies where only the user can make names ($XDG_RUNTIME_DIR, else a
// folder "tavrine-<uid>" of the user's own in the temporary folder), and both ends talk only to
// a peer of the same user.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: the folder of the user's files (FileLocations) with a trailing "/".
    explicit SingleInstance(const std::string& folder);
    ~SingleInstance() override;

    enum class Lock { Ours, Running, Refused };
    // Ours when no other instance runs on the folder; the lock is held from then on. A folder
    // where the lock file cannot be made (read-only) is not shared by a writer either: Ours.
    // Refused for a lock file that is a link or not a regular file of the user's own
    // (RefusalMessage says why).
    Lock Acquire();
    std::string RefusalMessage() const;
    // Asks the running instance to bring its window to the front; true when it answered
    // within the time. A running instance without a socket (one that could not listen) is
    // not waited for.
    bool ActivateRunning(int timeoutMs = 8000);
    // Listens for later instances from now on, right after the lock is ours; says on stderr
    // when it cannot.
    void Listen();
    // activate runs for each later instance that asks, from now on and for those that asked
    // before.
    void OnActivate(std::function<void()> activate);

    // The folder of the socket with a trailing "/"; empty when there is none of the user's
    // own (why: on stderr when listening).
    static std::string SocketFolder(std::string* problem = nullptr);

private:
    void Answer(QLocalSocket* socket);

    std::string m_lockPath;
    QString m_serverName;
    int m_lockFd = -1;
    std::string m_refusal;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activate;
    std::vector<QPointer<QLocalSocket>> m_waiting;
};
