#pragma once
// The one conversion between the program's UTF-8 texts and Qt's strings.

#include <QString>

#include <string>
#include <string_view>

// UTF-8 text as a QString.
QString ToQString(std::string_view utf8);

// A QString as UTF-8.
std::string FromQString(const QString& text);
