/*
 * Edits a copy of the calendar folders, which the caller reads back through Folders(). Row i of
 * the list stands for m_folders[i], so each add or remove goes through FillList, which rebuilds
 * the rows. Selecting a row loads its folder into the fields by OnSelected, and a change in a
 * field goes back by TakeFields. Both directions share m_filling, which keeps signals raised by
 * the dialog's own updates from being taken for the user's edits.
 */
#include "CalendarsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A folder's row: its name, its path, whether it is written and whether it takes new ones.
QString RowText(const FolderSettings& folder)
{
    // A writable folder /a named Work that takes new appointments reads "Work  /a  (書き込む)  新しい予定";
    // without a name the text starts at the path.
    QString text = (folder.name.empty() ? QString() : Text(folder.name) + QStringLiteral("  ")) + Text(folder.path);
    text += folder.writable ? QStringLiteral("  (書き込む)") : QStringLiteral("  (読むだけ)");
    if (folder.newAppointments)
        text += QStringLiteral("  新しい予定");
    return text;
}

}  // namespace

CCalendarsDlg::CCalendarsDlg(std::vector<FolderSettings> folders, QWidget* parent)
    : QDialog(parent), m_folders(std::move(folders))
{
    setWindowTitle(QStringLiteral("カレンダー"));
    m_chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("カレンダーのフォルダー"), QDir::homePath());
    };
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("カレンダーのフォルダー(&L):"), this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("カレンダーのフォルダー"));
    caption->setBuddy(m_list);
    layout->addWidget(caption);
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("追加(&A)..."), this);
    m_remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    buttons->addWidget(add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setAccessibleName(QStringLiteral("表示する名前"));
    m_name->setPlaceholderText(QStringLiteral("フォルダーの displayname"));
    form->addRow(QStringLiteral("表示する名前(&N):"), m_name);
    m_writable = new QCheckBox(QStringLiteral("このカレンダーに書き込む(&W)"), this);
    m_takesNew = new QCheckBox(QStringLiteral("新しい予定はここに入れる(&S)"), this);
    form->addRow(m_writable);
    form->addRow(m_takesNew);
    layout->addLayout(form);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(box);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &CCalendarsDlg::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &CCalendarsDlg::OnRemove);
    connect(m_list, &QListWidget::currentRowChanged, this, &CCalendarsDlg::OnSelected);
    connect(m_name, &QLineEdit::textChanged, this, &CCalendarsDlg::TakeFields);
    connect(m_writable, &QCheckBox::toggled, this, &CCalendarsDlg::TakeFields);
    connect(m_takesNew, &QCheckBox::toggled, this, &CCalendarsDlg::TakeFields);
    // Runs last, as it needs the list and all the fields. No row is current yet, so the fields
    // start empty and disabled.
    FillList();
}

int CCalendarsDlg::Selected() const
{
    // Qt gives -1 when no row is current; the bound also covers a row that has no folder behind
    // it.
    const int row = m_list->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < m_folders.size() ? row : -1;
}

void CCalendarsDlg::FillList()
{
    // Read before clear(), which loses the current row. After the last of three folders is
    // removed, keep is 2 and two rows remain, so row 1 is selected; with none left the result is
    // -1.
    const int keep = m_list->currentRow();
    m_filling = true;
    m_list->clear();
    for (const FolderSettings& folder : m_folders)
        m_list->addItem(RowText(folder));
    m_filling = false;
    m_list->setCurrentRow(std::min(keep, m_list->count() - 1));
    // Called directly because setCurrentRow sends no signal when the row stays the same, as with
    // -1 on an empty list.
    OnSelected();
}

void CCalendarsDlg::OnSelected()
{
    if (m_filling)
        return;
    const int row = Selected();
    // Without this, setText would run TakeFields while the boxes still show the previous folder,
    // and write its flags into this one.
    m_filling = true;
    m_name->setText(row >= 0 ? Text(m_folders[static_cast<std::size_t>(row)].name) : QString());
    m_writable->setChecked(row >= 0 && m_folders[static_cast<std::size_t>(row)].writable);
    m_takesNew->setChecked(row >= 0 && m_folders[static_cast<std::size_t>(row)].newAppointments);
    m_filling = false;
    for (QWidget* field : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_writable),
                           static_cast<QWidget*>(m_takesNew), static_cast<QWidget*>(m_remove)})
        field->setEnabled(row >= 0);
    // Overrides the loop: a folder that is only read cannot be picked for new appointments.
    m_takesNew->setEnabled(row >= 0 && m_writable->isChecked());
}

void CCalendarsDlg::TakeFields()
{
    const int row = Selected();
    if (m_filling || row < 0)
        return;
    FolderSettings& folder = m_folders[static_cast<std::size_t>(row)];
    folder.name = m_name->text().toStdString();
    folder.writable = m_writable->isChecked();
    // New appointments go to one writable folder at most.
    const bool takesNew = folder.writable && m_takesNew->isChecked();
    // The mark moves here from whichever folder had it. Unticking it clears this folder alone, and
    // then none may have it.
    if (takesNew) {
        for (FolderSettings& other : m_folders)
            other.newAppointments = false;
    }
    folder.newAppointments = takesNew;
    // Every row is written again, since another folder may just have lost its mark.
    for (std::size_t i = 0; i < m_folders.size(); ++i)
        m_list->item(static_cast<int>(i))->setText(RowText(m_folders[i]));
    // Unticking the write box also unticks this one; the flag stops that change from running
    // TakeFields a second time.
    m_filling = true;
    m_takesNew->setChecked(takesNew);
    m_filling = false;
    m_takesNew->setEnabled(folder.writable);
}

void CCalendarsDlg::OnAdd()
{
    // An empty path, as after a cancelled choice, adds nothing.
    const QString path = m_chooseFolder ? m_chooseFolder() : QString();
    if (path.isEmpty())
        return;
    m_folders.push_back({path.toStdString(), {}, false, false});
    FillList();
    // FillList keeps the old selection, so the new last row is selected here, which loads its
    // fields.
    m_list->setCurrentRow(m_list->count() - 1);
}

void CCalendarsDlg::OnRemove()
{
    const int row = Selected();
    if (row < 0)
        return;
    m_folders.erase(m_folders.begin() + row);
    FillList();
}
