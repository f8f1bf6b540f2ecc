#include "DayNotifier.h"

#include "definitions/TavrineDoc.h"
#include "platform/Notifications.h"
#include "platform/QtText.h"
#include "viewmodel/DayNotice.h"

#include <cstdio>

namespace {

// A day as the tag of its notification, and back.
qint64 TagOf(const DateTriple& day)
{
    return qint64{day.year} * 10000 + day.month * 100 + day.day;
}

DateTriple DayOf(qint64 tag)
{
    return {static_cast<int>(tag / 10000), static_cast<int>(tag / 100 % 100), static_cast<int>(tag % 100)};
}

}  // namespace

DayNotifier::DayNotifier(CTavrineDoc& doc, std::function<void(const DateTriple&)> open, QObject* parent)
    : QObject(parent), m_doc(doc), m_open(std::move(open))
{
}

DayNotifier::~DayNotifier() = default;

DesktopNotifications* DayNotifier::Service()
{
    if (!m_asked) {
        m_asked = true;
        auto service = std::make_unique<DesktopNotifications>();
        if (service->Available()) {
            connect(service.get(), &DesktopNotifications::Opened, this, [this](qint64 tag) { m_open(DayOf(tag)); });
            m_service = std::move(service);
        } else {
            std::fputs("Tavrine: 通知サービスがないため、通知は出ません。\n", stderr);
        }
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
    if (!notice.Empty())
        service->Show(ToQString(notice.title), ToQString(notice.Body()), TagOf(notice.date));
}
