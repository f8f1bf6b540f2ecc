#pragma once
// 予定一覧 and 検索…: a list of dated rows (appointments, and for the search the days' events)
// with a search field that filters them by title and text as one types, case- and
// width-insensitively (ａ = a, カ = ｶ). Return on a row, or in the field on the first row, chooses
// its day; the row's menu and the Delete key ask to edit or delete an appointment.

#include "viewmodel/AppointmentList.h"

#include <QDialog>

#include <functional>
#include <vector>

class CEventList;
class QCheckBox;
class QLineEdit;

class CAppointmentListDlg : public QDialog {
    Q_OBJECT
public:
    // The rows as they are now, with the archived ones or without.
    using Rows = std::function<std::vector<AppointmentListRow>(bool archived)>;

    // offersArchive: a toggle shows the archived appointments.
    CAppointmentListDlg(const QString& title, Rows rows, bool offersArchive, QWidget* parent = nullptr);

    // Asks for the rows again (after an edit or a delete) and filters them.
    void Reload();
    // The day of the row chosen with Return.
    const DateTriple& Chosen() const { return m_chosen; }

    QLineEdit* SearchField() const { return m_search; }
    QCheckBox* ArchiveToggle() const { return m_archive; }
    CEventList* List() const { return m_list; }

signals:
    void EditRequested(const Event& event);
    void DeleteRequested(const Event& event);

private:
    void Filter();
    void Choose(const Event& event);

    Rows m_rows;
    std::vector<AppointmentListRow> m_all;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_archive = nullptr;
    CEventList* m_list = nullptr;
    DateTriple m_chosen{};
};

// Text folded for the search: compatibility forms to their plain ones, case folded.
QString SearchFolded(const QString& text);
