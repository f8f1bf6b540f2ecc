#pragma once
// The printed pages as a PDF document, without a display: what tavrine-cal writes.

#include "viewmodel/PrintPages.h"

#include <string>
#include <vector>

enum class Paper { A4, A3, Letter };

// The pages, one to a landscape sheet of `paper`, as the bytes of a PDF file with its fonts
// embedded. Starts Qt on its offscreen platform when no application runs.
std::string PdfOf(const std::vector<PrintPage>& pages, Paper paper);
