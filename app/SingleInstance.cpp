#include "SingleInstance.h"

#include "io/MessageText.h"
#include "io/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kActivated = "activated\n";
constexpr int kRetryMs = 100;
// A running instance listens right after it takes the lock; a second start that finds no
// socket within this time finds none it can use.
constexpr int kListenGraceMs = 500;
const QByteArray kServerPrefix = "Tavrine-";
constexpr int kServerHashLength = 32;

// Whether a socket of that folder (with a trailing "/") has a path a socket can hold.
bool SocketNameFits(const std::string& folder)
{
    return folder.size() + kServerPrefix.size() + kServerHashLength < sizeof(sockaddr_un::sun_path);
}

inline constexpr std::string_view kLockStart{"ロックファイル "};
inline constexpr std::string_view kLockNotOurs{
    " が自分の普通のファイルではないため起動できません。消してからもう一度起動してください: rm "};

// The server's path: one per folder and user, short enough for a socket path; empty without
// a socket folder.
QString ServerName(const std::string& folder)
{
    const std::string socketFolder = SingleInstance::SocketFolder();
    if (socketFolder.empty())
        return {};
    QByteArray key = QByteArray::fromStdString(folder) + '\0' + QByteArray::number(getuid());
    return QString::fromLocal8Bit(socketFolder) + QString::fromLatin1(kServerPrefix) +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(kServerHashLength));
}

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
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

SingleInstance::Lock SingleInstance::Acquire()
{
    // Never through a link, and never waiting on a pipe.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    m_lockFd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (m_lockFd < 0 && errno != ELOOP)
        m_lockFd = open(m_lockPath.c_str(), O_RDONLY | kFlags);  // a read-only folder or file
    struct stat st;
    if (m_lockFd < 0 ? errno == ELOOP : fstat(m_lockFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        if (m_lockFd >= 0)
            close(m_lockFd);
        m_lockFd = -1;
        const std::string path = PathText(m_lockPath);
        m_refusal = std::string(kLockStart) + path + std::string(kLockNotOurs) + path;
        return Lock::Refused;
    }
    if (m_lockFd < 0)
        return Lock::Ours;
    // The kernel drops the lock with the process, however it ends: no stale lock after a kill.
    int result;
    do
        result = flock(m_lockFd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Lock::Ours;
    const bool heldByAnother = errno == EWOULDBLOCK;
    if (!heldByAnother) {
        close(m_lockFd);  // a file system without locks: nothing to guard with
        m_lockFd = -1;
    }
    return heldByAnother ? Lock::Running : Lock::Ours;
}

std::string SingleInstance::RefusalMessage() const
{
    return m_refusal;
}

std::string SingleInstance::SocketFolder(std::string* problem)
{
    const char* home = std::getenv("HOME");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const std::string folder = std::string(runtime) + (std::string(runtime).ends_with('/') ? "" : "/");
        if (SocketNameFits(folder) && CheckPrivateFolder(runtime, home && home[0] == '/' ? home : "").Passed())
            return folder;
    }
    // Made here, or made by another user to catch the calendar's socket: it must be ours alone.
    const std::string folder =
        QDir::tempPath().toStdString() + "/tavrine-" + std::to_string(static_cast<unsigned long>(geteuid()));
    if (!SocketNameFits(folder + "/")) {
        if (problem)
            *problem = folder + ": ソケットの名前が長すぎます";
        return {};
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST && problem)
        *problem = folder + ": " + std::strerror(errno);
    struct stat st;
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
        return folder + "/";
    if (problem && problem->empty())
        *problem = folder + ": 自分だけのフォルダー（0700）ではありません";
    return {};
}

bool SingleInstance::ActivateRunning(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto remaining = [&] { return static_cast<int>(std::max<qint64>(0, timeoutMs - elapsed.elapsed())); };
    // The running instance listens from just after it took the lock, and answers once its
    // window is up.
    while (!m_serverName.isEmpty() && remaining() > 0 && elapsed.elapsed() < kListenGraceMs) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (!socket.waitForConnected(remaining()) || !PeerIsThisUser(socket.socketDescriptor())) {
            socket.abort();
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

void SingleInstance::Listen()
{
    if (m_serverName.isEmpty()) {
        std::string problem;
        SocketFolder(&problem);
        std::fprintf(stderr, "Tavrine: 二つ目の起動に応えるソケットを作れません: %s\n", problem.c_str());
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);  // left by an instance that was killed; the lock is ours
    if (!m_server->listen(m_serverName)) {
        std::fprintf(stderr, "Tavrine: 二つ目の起動に応えるソケットを作れません: %s: %s\n",
                     m_serverName.toLocal8Bit().constData(), m_server->errorString().toLocal8Bit().constData());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                socket->abort();  // another user: no answer
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() != kActivate)
                    socket->disconnectFromServer();
                else if (m_activate)
                    Answer(socket);
                else
                    m_waiting.emplace_back(socket);  // answered once the window is up
            });
        }
    });
}

void SingleInstance::OnActivate(std::function<void()> activate)
{
    m_activate = std::move(activate);
    for (const QPointer<QLocalSocket>& socket : m_waiting) {
        if (socket)
            Answer(socket);
    }
    m_waiting.clear();
}

void SingleInstance::Answer(QLocalSocket* socket)
{
    m_activate();
    socket->write(kActivated);
    socket->disconnectFromServer();
}
