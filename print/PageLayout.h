#pragma once
// The sheet every page is printed on: landscape, with margins a printer can keep.

#include "print/PdfOutput.h"

#include <QPageLayout>

inline constexpr int kPdfResolution = 600;

QPageLayout PrintLayout(Paper paper);
