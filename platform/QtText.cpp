#include "QtText.h"

#include "io/Cp932.h"

QString FromCp932(std::string_view bytes)
{
    return QString::fromStdString(cp932::ToUtf8(bytes));
}

bool ToCp932(const QString& text, std::string& out)
{
    return cp932::FromUtf8(text.toStdString(), out);
}
