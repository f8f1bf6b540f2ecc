/*
 * Sets a cell's bar and tooltip on each call, empty titles included, so a reused cell drops the
 * mark of its previous day.
 */
#include "view/AppointmentMark.h"

#include "platform/Label.h"
#include "platform/QtText.h"
#include "view/LabelCtrl.h"
#include "viewmodel/EventKinds.h"

#include <QStringList>

void ShowAppointments(Label& cell, const std::vector<std::string>& titles)
{
    QStringList lines;
    for (const std::string& title : titles)
        lines << ToQString(title);
    cell.SetBar(titles.empty() ? QColor() : ToQColor(FactsOf(KindSchedule).colour));
    cell.setToolTip(lines.join(u'\n'));
}
