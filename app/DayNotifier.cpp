/*
 * Shows the notice for the document's current day through a desktop service made on first need.
 * NotifyToday checks the switches, gets the service from Service() and builds the notice; the
 * notification's open action leads back to m_open.
 */
#include "DayNotifier.h"

#include "definitions/TavrineDoc.h"
#include "platform/Notifications.h"
#include "platform/QtText.h"
#include "viewmodel/DayNotice.h"

#include <cstdio>

DayNotifier::DayNotifier(CTavrineDoc& doc, std::function<void(const DateTriple&)> open, QObject* parent)
    : QObject(parent), m_doc(doc), m_open(std::move(open))
{
}

// Defined here, where DesktopNotifications is complete, as the unique_ptr needs that to delete it.
DayNotifier::~DayNotifier() = default;

DesktopNotifications* DayNotifier::Service()
{
    // Set even when no service is found, so later calls return nullptr without asking or printing
    // again.
    if (!m_asked) {
        m_asked = true;
        auto service = std::make_unique<DesktopNotifications>();
        if (service->Available())
            m_service = std::move(service);
        else
            std::fputs("Tavrine: 通知サービスがないため、通知は出ません。\n", stderr);
    }
    return m_service.get();
}

void DayNotifier::NotifyToday()
{
    // The service is asked for first, so that its absence is told even on a day with nothing.
    if (m_quiet || !m_enabled || !m_doc.HasToday())
        return;
    DesktopNotifications* service = Service();
    if (!service)
        return;
    const DayNotice notice = NoticeOf(m_doc.Query(), m_doc.Today());
    // The day is captured by value, so opening an old notification after midnight still shows its
    // own day.
    if (!notice.Empty())
        service->Show(ToQString(notice.title), ToQString(notice.Body()), [this, day = notice.date](const QString& key) {
            if (key == DesktopNotifications::kOpen)
                m_open(day);
        });
}
