#pragma once
// The desktop's notifications (org.freedesktop.Notifications on the session bus): a notice
// with the default action 「開く」 where the server takes actions, and the action coming back.

#include <QObject>
#include <QString>

#include <map>

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // Asks the session bus once for the service and what it takes (a few seconds at most).
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Whether a notification service answered.
    bool Available() const { return m_available; }
    // Shows a notification; a server that takes actions offers 「開く」, which comes back as
    // Opened(tag). Plain text: a server that reads markup gets it escaped.
    void Show(const QString& summary, const QString& body, qint64 tag);

signals:
    void Opened(qint64 tag);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    bool m_available = false;
    bool m_actions = false;
    bool m_markup = false;
    std::map<uint, qint64> m_tags;  // of the notifications shown and not yet closed
};
