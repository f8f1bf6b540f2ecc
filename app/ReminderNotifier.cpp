#include "ReminderNotifier.h"

#include "platform/Notifications.h"
#include "viewmodel/ReminderPlan.h"

#include <QDBusConnection>

#include <ctime>

namespace {

// How far back a trigger may lie and still be told late: events of up to a week.
constexpr std::int64_t kLookBack = 7 * 86400;
// How far ahead the reminders are asked for, to know the next trigger.
constexpr std::int64_t kLookAhead = 3600;

const QString kSnoozeShort = QStringLiteral("snooze-5m");
const QString kSnoozeLong = QStringLiteral("snooze-1h");
// The freedesktop sound theme's name for a reminder.
const QString kAlarmSound = QStringLiteral("alarm-clock-elapsed");

std::int64_t WallClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

ReminderNotifier::ReminderNotifier(Feed feed, std::string record, Service service,
                                   std::function<void(const DateTriple&)> open, QObject* parent)
    : QObject(parent),
      m_feed(std::move(feed)),
      m_path(std::move(record)),
      m_service(std::move(service)),
      m_open(std::move(open))
{
    m_told = ReadToldReminders(m_path);
    m_saved = m_told.Text();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderNotifier::Check);
}

void ReminderNotifier::WatchSleep()
{
    // After a sleep the timers of the event loop may be late: look at once on waking.
    if (m_watchingSleep)
        return;
    m_watchingSleep = true;
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(OnPrepareForSleep(bool)));
}

ReminderNotifier::~ReminderNotifier() = default;

void ReminderNotifier::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    Check();
}

void ReminderNotifier::OnPrepareForSleep(bool sleeping)
{
    if (!sleeping)
        Check();
}

void ReminderNotifier::Check()
{
    m_timer.stop();
    if (m_quiet || !m_enabled)
        return;
    WatchSleep();
    const std::int64_t now = WallClock();
    const std::vector<Reminder> reminders = m_feed(now - kLookBack, now + kLookAhead);
    const ReminderPlan plan = PlanReminders(reminders, m_told, now);
    // The service is asked for only once there is something to tell.
    DesktopNotifications* service = plan.due.empty() ? nullptr : m_service();
    if (!plan.due.empty() && !service)
        return;  // nothing can be told, now or later
    for (const DueReminder& due : plan.due) {
        Tell(*service, due);
        m_told.MarkTold(due.reminder);
        if (due.snoozed)
            m_told.Unsnooze(due.reminder);
    }
    m_told.Prune(now);
    Save();
    m_timer.start(static_cast<int>((NextLook(plan, now) - now) * 1000));
}

void ReminderNotifier::Tell(DesktopNotifications& service, const DueReminder& due)
{
    const ReminderText text = TextOf(due);
    QVariantMap hints;
    if (due.reminder.action == ReminderAction::Audio && service.PlaysSounds())
        hints.insert(QStringLiteral("sound-name"), kAlarmSound);
    const std::vector<NotificationAction> actions{{kSnoozeShort, QStringLiteral("5分後")},
                                                  {kSnoozeLong, QStringLiteral("1時間後")}};
    service.Show(
        QString::fromStdString(text.summary), QString::fromStdString(text.body),
        [this, reminder = due.reminder](const QString& key) {
            if (key == DesktopNotifications::kOpen)
                m_open(LocalDayOf(reminder.start));
            else if (key == kSnoozeShort)
                Snooze(reminder, 5 * 60);
            else if (key == kSnoozeLong)
                Snooze(reminder, 60 * 60);
        },
        actions, hints);
}

void ReminderNotifier::Snooze(const Reminder& reminder, std::int64_t seconds)
{
    m_told.Snooze(reminder, WallClock() + seconds);
    Save();
    Check();
}

void ReminderNotifier::Save()
{
    std::string text = m_told.Text();
    if (text != m_saved && WriteToldReminders(m_path, m_told))
        m_saved = std::move(text);
}
