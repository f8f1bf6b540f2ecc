/*
 * Converts by explicit length, so the UTF-8 view needs no terminator.
 */
#include "QtText.h"

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text)
{
    return text.toStdString();
}
