/*
 * Checks the Japanese texts of Qt's own buttons and menus. The fixture installs the translator
 * before each test and removes it afterwards, so the texts do not reach other tests in the same
 * process. One case reads the buttons of a modal question from a step queued before AskYesNo is
 * called, the other asks Qt directly for standard buttons and an edit field's menu.
 */
#include "platform/QtHost.h"
#include "platform/QtTranslations.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Qt's Japanese texts for the test, taken away after it.
class JapaneseQtTexts : public testing::Test {
protected:
    void SetUp() override
    {
        translator = InstallJapaneseQtTexts(nullptr);
        ASSERT_NE(translator, nullptr) << "qtbase_ja is missing (qt6-translations-l10n; scripts/setup installs it)";
    }
    void TearDown() override
    {
        // gtest calls TearDown even when the assertion in SetUp has failed and the pointer is
        // still null, hence the check; delete accepts null by itself.
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    QTranslator* translator = nullptr;
};

// The question every delete asks: its buttons in Japanese, with their keys, whatever LANG says
// (the test runs under C.UTF-8 and ja_JP.UTF-8).
TEST_F(JapaneseQtTexts, TheQuestionsButtonsSayはいAndいいえ)
{
    QString yes, no;
    ModalAnswer answers;
    answers.Then<QMessageBox>([&](QMessageBox& box) {
        // The texts are copied first, as the click on No ends the question.
        yes = box.button(QMessageBox::Yes)->text();
        no = box.button(QMessageBox::No)->text();
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(AskYesNo(QStringLiteral("削除しますか？")));
    EXPECT_EQ(yes, QStringLiteral("はい(&Y)")) << QLocale::system().name().toStdString();
    EXPECT_EQ(no, QStringLiteral("いいえ(&N)"));
}

TEST_F(JapaneseQtTexts, QtsOwnButtonsAndMenus)
{
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } kButtons[] = {
        {QDialogButtonBox::Cancel, "キャンセル"},
        {QDialogButtonBox::Close, "閉じる"},
        {QDialogButtonBox::Save, "保存"},
    };
    QDialogButtonBox box;
    for (const auto& b : kButtons)
        EXPECT_EQ(box.addButton(b.button)->text(), QString::fromUtf8(b.text)) << b.text;

    // An edit field's own menu.
    QLineEdit field;
    // The caller owns the menu that createStandardContextMenu returns.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text().section(u'\t', 0, 0);  // without the shortcut
    EXPECT_TRUE(items.contains(QStringLiteral("元に戻す(&U)"))) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("すべてを選択"))) << items.join(u'|').toStdString();
}

}  // namespace
