// The カレンダー dialog: folders added, named, made writable, chosen for new appointments and
// removed, all by keyboard.
#include "app/CalendarsDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPushButton* Button(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(CalendarsDlg, AddNameWriteChooseAndRemove)
{
    CCalendarsDlg dialog({{"/cal/work", "仕事", true, true}});
    QStringList asked = {"/cal/phone", "/cal/family"};
    dialog.m_chooseFolder = [&] { return asked.isEmpty() ? QString() : asked.takeFirst(); };
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* list = dialog.findChild<QListWidget*>();
    auto* name = dialog.findChild<QLineEdit*>();
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    ASSERT_TRUE(list && name && boxes.size() == 2);
    EXPECT_EQ(list->accessibleName(), "カレンダーのフォルダー");
    EXPECT_EQ(name->accessibleName(), "表示する名前");
    QCheckBox* writable = boxes[0];
    QCheckBox* takesNew = boxes[1];

    // 追加 adds; the new folder is selected, read only, its name blank.
    QPushButton* add = Button(dialog, "追加(&A)...");
    ASSERT_TRUE(add);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Space);
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_EQ(dialog.Folders().size(), 3u);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(writable->isChecked());
    EXPECT_FALSE(takesNew->isEnabled());  // only a writable folder takes new appointments

    list->setCurrentRow(1);
    name->setFocus();
    name->insert("スマホ");  // as an input method puts it in
    writable->setFocus();
    QTest::keyClick(writable, Qt::Key_Space);
    ASSERT_TRUE(takesNew->isEnabled());
    takesNew->setFocus();
    QTest::keyClick(takesNew, Qt::Key_Space);
    // The third goes.
    list->setCurrentRow(2);
    Button(dialog, "削除(&D)")->click();

    const std::vector<FolderSettings> expected = {{"/cal/work", "仕事", true, false},
                                                  {"/cal/phone", "スマホ", true, true}};
    EXPECT_EQ(dialog.Folders(), expected);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "スマホ  /cal/phone  (書き込む)  新しい予定");
}

}  // namespace
