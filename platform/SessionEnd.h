#pragma once
// The end of the desktop session: the session manager's request to save, and SIGTERM or
// SIGHUP. Each is reported once as sessionEnding on the user-interface thread.

#include <QObject>

class QSocketNotifier;

class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;

signals:
    // Save everything now. terminate is true for a signal, after which the program ends.
    void sessionEnding(bool terminate);

private:
    QSocketNotifier* m_notifier = nullptr;
};
