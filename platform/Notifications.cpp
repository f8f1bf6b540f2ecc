#include "Notifications.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer in this time is taken as none; the window does not wait longer.
constexpr int kProbeMs = 3000;
// The action a click on the notification invokes.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DesktopNotifications::DesktopNotifications(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface server(kService, kPath, kInterface, bus);
    server.setTimeout(kProbeMs);
    const QDBusReply<QStringList> capabilities = server.call(QStringLiteral("GetCapabilities"));
    if (!capabilities.isValid())
        return;
    m_available = true;
    m_actions = capabilities.value().contains(QStringLiteral("actions"));
    m_markup = capabilities.value().contains(QStringLiteral("body-markup"));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void DesktopNotifications::Show(const QString& summary, const QString& body, qint64 tag)
{
    if (!m_available)
        return;
    QStringList actions;
    if (m_actions)
        actions << kDefaultAction << QStringLiteral("開く");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tavrine")}};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Tavrine") << 0u << QStringLiteral("tavrine") << summary
         << (m_markup ? body.toHtmlEscaped() : body) << actions << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isValid())
            m_tags[reply.value()] = tag;
        done->deleteLater();
    });
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& action)
{
    const auto it = m_tags.find(id);
    if (it != m_tags.end() && action == kDefaultAction)
        emit Opened(it->second);
}

void DesktopNotifications::OnClosed(uint id, uint)
{
    m_tags.erase(id);
}
