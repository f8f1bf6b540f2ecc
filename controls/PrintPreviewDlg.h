#pragma once
// The print preview of the displayed month or year: which page, the week's first day and what
// the cells add, then the system's print dialog prints it on a printer or into a PDF file.

#include "viewmodel/PrintPages.h"

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QPrintPreviewWidget;

class CPrintPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // The pages to print: the year page when wholeYear, else the month page.
    using PagesOf = std::function<std::vector<PrintPage>(bool wholeYear, const PrintOptions& options)>;

    CPrintPreviewDlg(PagesOf pagesOf, const PrintOptions& options, QWidget* parent = nullptr);

    QPrinter& Printer() { return m_printer; }
    QPrintPreviewWidget* Preview() const { return m_preview; }
    QComboBox* PageChoice() const { return m_page; }
    // The pages as chosen now.
    std::vector<PrintPage> Pages() const;
    // Prints the pages on the printer as it is set (the print dialog sets it).
    void PrintNow();

private:
    void OnPrint();

    PagesOf m_pagesOf;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrintPreviewWidget* m_preview = nullptr;
    QComboBox* m_page = nullptr;
    QCheckBox* m_monday = nullptr;
    QCheckBox* m_koyomi = nullptr;
    QCheckBox* m_appointments = nullptr;
};
