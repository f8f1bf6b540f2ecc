#pragma once
// カレンダー: the user's calendar folders, added, removed, named, allowed to be written, and the
// one that takes new appointments.

#include "folders/FolderSource.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CCalendarsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCalendarsDlg(std::vector<FolderSettings> folders, QWidget* parent = nullptr);

    const std::vector<FolderSettings>& Folders() const { return m_folders; }
    // Asks for a folder to add; empty for none (tests answer it).
    std::function<QString()> m_chooseFolder;

private:
    void FillList();
    void OnSelected();
    void OnAdd();
    void OnRemove();
    // The fields into the selected folder.
    void TakeFields();
    int Selected() const;

    std::vector<FolderSettings> m_folders;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_writable = nullptr;
    QCheckBox* m_takesNew = nullptr;
    QPushButton* m_remove = nullptr;
    bool m_filling = false;
};
