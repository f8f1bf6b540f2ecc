#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kActivated = "activated\n";
constexpr int kRetryMs = 100;

// The server's name: one per folder and user, short enough for a socket path.
QString ServerName(const std::string& folder)
{
    QByteArray key = QByteArray::fromStdString(folder) + '\0' + QByteArray::number(getuid());
    return QStringLiteral("Tavrine-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

}  // namespace

SingleInstance::SingleInstance(const std::string& folder)
    : m_lockPath(folder + "Tavrine.lock"), m_serverName(ServerName(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lockFd >= 0)
        close(m_lockFd);  // releases the lock
}

bool SingleInstance::Acquire()
{
    m_lockFd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockFd < 0)
        m_lockFd = open(m_lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file made by another user
    if (m_lockFd < 0)
        return true;
    // The kernel drops the lock with the process, however it ends: no stale lock after a kill.
    int result;
    do
        result = flock(m_lockFd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    const bool heldByAnother = errno == EWOULDBLOCK;
    if (!heldByAnother) {
        close(m_lockFd);  // a file system without locks: nothing to guard with
        m_lockFd = -1;
    }
    return !heldByAnother;
}

bool SingleInstance::ActivateRunning(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto remaining = [&] { return static_cast<int>(std::max<qint64>(0, timeoutMs - elapsed.elapsed())); };
    // The running instance answers once its window is up; until then it may not listen yet.
    while (remaining() > 0) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (!socket.waitForConnected(remaining())) {
            QThread::msleep(kRetryMs);
            continue;
        }
        socket.write(kActivate);
        QByteArray answer;
        while (!answer.endsWith('\n') && remaining() > 0 && socket.waitForReadyRead(remaining()))
            answer += socket.readAll();
        return answer == kActivated;
    }
    return false;
}

void SingleInstance::Listen(std::function<void()> activate)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);  // left by an instance that was killed; the lock is ours
    m_server->listen(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, [this, activate = std::move(activate)] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket, activate] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kActivate) {
                    activate();
                    socket->write(kActivated);
                }
                socket->disconnectFromServer();
            });
        }
    });
}
