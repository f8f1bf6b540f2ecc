#pragma once
// The one conversion between the engine's CP932 texts and Qt's strings.

#include <QString>

#include <string>
#include <string_view>

// CP932 bytes as a QString; bytes that are not CP932 show as U+FFFD.
QString FromCp932(std::string_view bytes);

// A QString as CP932 bytes; false (and out untouched) when CP932 cannot hold the text.
bool ToCp932(const QString& text, std::string& out);
