#pragma once
// Qt's own texts (standard buttons, the texts of its dialogs and edit menus) in Japanese,
// whatever the locale: the calendar speaks Japanese everywhere.

class QTranslator;
class QObject;

// Installs Qt's Japanese translation (qtbase_ja from Qt's translations folder, Debian's
// qt6-translations-l10n), owned by owner; nullptr when it cannot be loaded, and Qt's texts stay
// English.
QTranslator* InstallJapaneseQtTexts(QObject* owner);
