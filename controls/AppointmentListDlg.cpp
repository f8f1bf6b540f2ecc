/*
 * Builds a searchable list dialog over rows that a callback supplies. Reload fetches the rows into
 * m_all, Filter rebuilds the visible list from them, and Choose stores a row's date and accepts
 * the dialog. Typing runs Filter alone; the callback is asked again only through Reload, which
 * runs when the dialog is built, when the archive box is toggled or when the owner calls it. Edit
 * and delete requests are passed on as signals and change nothing here.
 */
#include "AppointmentListDlg.h"

#include "EventList.h"
#include "platform/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDateColumn = 110;
constexpr int kTitleColumn = 130;
constexpr int kTextColumn = 170;

}  // namespace

QString SearchFolded(const QString& text)
{
    // Normalizing comes before folding: "ＡＢＣ" becomes "ABC" and then "abc". The needle and the row
    // texts must both pass through here, or they would not match.
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

CAppointmentListDlg::CAppointmentListDlg(const QString& title, Rows rows, bool offersArchive, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("検索(&S):"), this);
    m_search = new QLineEdit(this);
    m_search->setAccessibleName(QStringLiteral("検索"));
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);
    layout->addWidget(label);
    layout->addWidget(m_search);
    if (offersArchive) {
        m_archive = new QCheckBox(QStringLiteral("過去の予定も表示(&A)"), this);
        layout->addWidget(m_archive);
        connect(m_archive, &QCheckBox::toggled, this, &CAppointmentListDlg::Reload);
    }
    m_list = new CEventList(this);
    m_list->AddColumn(QStringLiteral("日付"), ReportList::Align::Left, kDateColumn);
    m_list->AddColumn(QStringLiteral("項目名"), ReportList::Align::Left, kTitleColumn, ReportList::Overflow::Ellipsis);
    m_list->AddColumn(QStringLiteral("備考"), ReportList::Align::Left, kTextColumn, ReportList::Overflow::Ellipsis);
    m_list->setAccessibleName(title);
    m_list->setMinimumSize(kDateColumn + kTitleColumn + kTextColumn + 4, 240);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &CAppointmentListDlg::Filter);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // A negative mark means no row is marked, so row 0 is tried. On an empty list RowEvent
        // gives nullptr and nothing is chosen.
        const int row = m_list->SelectionMark() >= 0 ? m_list->SelectionMark() : 0;
        if (const Event* event = m_list->RowEvent(row))
            Choose(*event);
    });
    connect(m_list, &CEventList::Activated, this, &CAppointmentListDlg::Choose);
    connect(m_list, &CEventList::EditRequested, this, &CAppointmentListDlg::EditRequested);
    connect(m_list, &CEventList::DeleteRequested, this, &CAppointmentListDlg::DeleteRequested);
    connect(m_list, &CEventList::DeleteKeyRequested, this, &CAppointmentListDlg::DeleteRequested);
    // Runs last because Filter reads m_search and fills m_list, which must both exist.
    Reload();
}

void CAppointmentListDlg::Reload()
{
    // m_archive is null when no archive is offered, and the rows are then asked for without the
    // archived ones.
    m_all = m_rows(m_archive && m_archive->isChecked());
    Filter();
}

void CAppointmentListDlg::Filter()
{
    const QString needle = SearchFolded(m_search->text().trimmed());
    m_list->ClearRows();
    for (const AppointmentListRow& row : m_all) {
        const QString title = ToQString(row.event.name);
        const QString text = ToQString(row.event.note);
        // The whole note is searched while the column shows only firstLine, so a row can match on
        // text that is not visible in the list.
        if (!needle.isEmpty() && !SearchFolded(title).contains(needle) && !SearchFolded(text).contains(needle))
            continue;
        Event event = row.event;
        event.editable = event.editable && !row.archived;  // the archive is read-only
        m_list->AddRow({ToQString(row.date), title, ToQString(row.firstLine)}, event, ToQString(row.name));
    }
    if (m_list->RowCount() > 0)
        m_list->SetSelectionMark(0);
}

void CAppointmentListDlg::Choose(const Event& event)
{
    m_chosen = event.date;
    accept();
}
