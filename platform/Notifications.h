#pragma once
// The desktop's notifications (org.freedesktop.Notifications on the session bus): a notice
// with the default action 「開く」 and further actions where the server takes actions, and the
// action chosen coming back to the one who showed it.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <vector>

// An action beyond 「開く」: its key and its label.
struct NotificationAction {
    QString key;
    QString label;
};

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // The key of 「開く」, the default action (a click on the notification).
    static const QString kOpen;

    // Asks the session bus once for the service and what it takes (a few seconds at most).
    explicit DesktopNotifications(QObject* parent = nullptr);

    // Whether a notification service answered.
    bool Available() const { return m_available; }
    // Whether it offers actions; whether it plays sounds (the hint "sound-name").
    bool TakesActions() const { return m_actions; }
    bool PlaysSounds() const { return m_sound; }
    // Shows a notification; a server that takes actions offers 「開く」 and `actions`, and the
    // key of the one chosen goes to `chosen`. Plain text: a server that reads markup gets it
    // escaped. Where the server gives an activation token with the action, it is in the
    // environment (XDG_ACTIVATION_TOKEN) while `chosen` runs, so that the window may come
    // to the front.
    void Show(const QString& summary, const QString& body, std::function<void(const QString& key)> chosen,
              const std::vector<NotificationAction>& actions = {}, const QVariantMap& hints = {});

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnActivationToken(uint id, const QString& token);
    void OnClosed(uint id, uint reason);

private:
    bool m_available = false;
    bool m_actions = false;
    bool m_markup = false;
    bool m_sound = false;
    std::map<uint, std::function<void(const QString&)>> m_chosen;  // of the notifications shown and not yet closed
    std::map<uint, QString> m_tokens;                              // activation tokens given before their action
};
