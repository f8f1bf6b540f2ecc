/*
 * Shows a page in a text browser that fills a separate window, sized from the font. The window's
 * title follows each page the browser loads, and closing the window deletes it.
 */
#include "HelpWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Tavrine ヘルプ");

}  // namespace

HelpWindow::HelpWindow(const QUrl& page, QWidget* owner) : QWidget(owner, Qt::Window), m_browser(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenExternalLinks(true);
    m_browser->setAccessibleName(QStringLiteral("ヘルプ"));
    // Connected before setSource below, so that the first page sets the title too; a page without
    // one gets kTitle.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? kTitle : title);
    });
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    m_browser->setSource(page);
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 90, metrics.height() * 36);
}
