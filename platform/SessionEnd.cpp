/*
 * Reports the end of the session as one Qt signal, whether the session manager asks or a system
 * signal arrives. A signal handler may do very little, so it writes a byte into a socket pair, and
 * a notifier at the other end emits from the event loop. The pair belongs to the process, so only
 * one watcher can use it at a time.
 */
#include "SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int g_signalPipe[2] = {-1, -1};

// Only writes a byte: the rest runs in the event loop.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { emit sessionEnding(false); });
    }
    // Without the pair the handlers are not installed, and both signals keep their former action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        emit sessionEnding(true);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed where the system allows it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

SessionEndWatcher::~SessionEndWatcher()
{
    // The order matters: first no handler can write any more, then the notifier stops watching,
    // and only then are the descriptors closed.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
