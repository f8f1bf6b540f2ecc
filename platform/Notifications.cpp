/*
 * Talks to the desktop's notification service over the session bus. The constructor probes the
 * service once with a blocking call and, only if it answers, records what it can do and subscribes
 * to its signals; otherwise Show does nothing. Show sends the notice asynchronously and files the
 * callback under the id the server returns. The signal slots look that id up to run the callback,
 * to keep an activation token for it, or to forget both when the notification closes.
 */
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
const QString kActivationVariable = QStringLiteral("XDG_ACTIVATION_TOKEN");

}  // namespace

const QString DesktopNotifications::kOpen = QStringLiteral("default");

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
    m_sound = capabilities.value().contains(QStringLiteral("sound"));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                SLOT(OnActivationToken(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void DesktopNotifications::Show(const QString& summary, const QString& body,
                                std::function<void(const QString& key)> chosen,
                                const std::vector<NotificationAction>& actions, const QVariantMap& hints)
{
    if (!m_available)
        return;
    QStringList pairs;
    if (m_actions) {
        // Keys and labels alternate in one flat list, so the default action and one further action
        // make four strings. Without action support the list goes out empty.
        pairs << kOpen << QStringLiteral("開く");
        for (const NotificationAction& action : actions)
            pairs << action.key << action.label;
    }
    QVariantMap allHints = hints;
    // insert replaces an entry of the same key, so this value holds whatever the caller's hints
    // say.
    allHints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavrine"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The arguments must keep the order and types of Notify: the unsigned 0 replaces no earlier
    // notification, and -1 leaves the expiry time to the server.
    call << QStringLiteral("Tavrine") << 0u << QStringLiteral("tavrine") << summary
         << (m_markup ? body.toHtmlEscaped() : body) << pairs << allHints << -1;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The id is known only once the reply arrives; after an error reply nothing is filed and the
    // callback is dropped. The watcher is deleted later because this runs inside its own signal.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, chosen = std::move(chosen)](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isValid())
                    m_chosen[reply.value()] = chosen;
                done->deleteLater();
            });
}

void DesktopNotifications::OnActionInvoked(uint id, const QString& action)
{
    const auto it = m_chosen.find(id);
    if (it == m_chosen.end())
        return;
    const auto token = m_tokens.find(id);
    const bool hasToken = token != m_tokens.end() && !token->second.isEmpty();
    if (hasToken)
        qputenv(kActivationVariable.toUtf8().constData(), token->second.toUtf8());
    // A copy, so that the function outlives its map entry if that is erased while it runs.
    const std::function<void(const QString&)> chosen = it->second;
    chosen(action);
    // A token is good for one activation only.
    if (hasToken) {
        qunsetenv(kActivationVariable.toUtf8().constData());
        m_tokens.erase(token);
    }
}

void DesktopNotifications::OnActivationToken(uint id, const QString& token)
{
    // The signal may concern another program's notification, so a token is kept only for an id
    // filed by Show.
    if (m_chosen.count(id))
        m_tokens[id] = token;
}

void DesktopNotifications::OnClosed(uint id, uint)
{
    m_chosen.erase(id);
    m_tokens.erase(id);
}
