/*
 * Previews the chosen pages and prints the same ones. Pages builds the list afresh from the
 * controls for each repaint and each print, so both follow the current choices. A changed choice
 * only calls updatePreview, and the preview's paintRequested signal then does the painting.
 * m_printer is shared by the preview and the print dialog, so paper set in one shows in the other.
 */
#include "controls/PrintPreviewDlg.h"

#include "print/PageLayout.h"
#include "print/PagePainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox* Box(const QString& text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    box->setAccessibleName(text);
    return box;
}

}  // namespace

CPrintPreviewDlg::CPrintPreviewDlg(PagesOf pagesOf, const PrintOptions& options, QWidget* parent)
    : QDialog(parent), m_pagesOf(std::move(pagesOf))
{
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    // Set before the preview widget is given the printer, so that it starts out on A4.
    m_printer.setPageLayout(PrintLayout(Paper::A4));
    m_printer.setDocName(QStringLiteral("Tavrine"));

    m_page = new QComboBox(this);
    m_page->addItems({QStringLiteral("月のページ"), QStringLiteral("年のページ")});
    m_page->setAccessibleName(QStringLiteral("ページ"));
    m_monday = Box(QStringLiteral("月曜始まり"), options.mondayFirst, this);
    m_koyomi = Box(QStringLiteral("暦注"), options.koyomi, this);
    m_appointments = Box(QStringLiteral("予定"), options.appointments, this);
    auto* print = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    print->setDefault(true);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setAccessibleName(QStringLiteral("印刷プレビュー"));
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintPages(*printer, Pages()); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_page);
    bar->addWidget(m_monday);
    bar->addWidget(m_koyomi);
    bar->addWidget(m_appointments);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);
    resize(900, 680);

    // Connected after the controls have their starting values, so filling them does not trigger
    // updates.
    connect(m_page, &QComboBox::currentIndexChanged, m_preview, &QPrintPreviewWidget::updatePreview);
    for (QCheckBox* box : {m_monday, m_koyomi, m_appointments})
        connect(box, &QCheckBox::toggled, m_preview, &QPrintPreviewWidget::updatePreview);
    connect(print, &QPushButton::clicked, this, &CPrintPreviewDlg::OnPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<PrintPage> CPrintPreviewDlg::Pages() const
{
    // The values go in by position and must stay in the order of the members of PrintOptions.
    const PrintOptions options{m_monday->isChecked(), m_koyomi->isChecked(), m_appointments->isChecked()};
    // Index 1 is the year page, the second item added in the constructor; reordering those items
    // would swap the pages.
    return m_pagesOf(m_page->currentIndex() == 1, options);
}

void CPrintPreviewDlg::PrintNow()
{
    PaintPages(m_printer, Pages());
}

void CPrintPreviewDlg::OnPrint()
{
    // The dialog changes m_printer itself, so its settings already hold when PrintNow runs.
    // Cancelling prints nothing.
    QPrintDialog dialog(&m_printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintNow();
    m_preview->updatePreview();  // the paper may have changed
}
