/*
 * Turns a paper choice into a landscape page layout with equal 10 mm margins.
 */
#include "print/PageLayout.h"

#include <QMarginsF>
#include <QPageSize>

QPageLayout PrintLayout(Paper paper)
{
    // Indexed by the value of Paper, so both must keep the same order.
    static constexpr QPageSize::PageSizeId kSizes[] = {QPageSize::A4, QPageSize::A3, QPageSize::Letter};
    constexpr double kMarginMm = 10;
    return QPageLayout(QPageSize(kSizes[static_cast<int>(paper)]), QPageLayout::Landscape,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}
