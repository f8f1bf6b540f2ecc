/*
 * Loads Qt's Japanese texts and installs them on the application; if either step fails, the
 * translator is deleted again.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallJapaneseQtTexts(QObject* owner)
{
    auto* translator = new QTranslator(owner);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
