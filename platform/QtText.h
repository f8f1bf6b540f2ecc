#pragma once
// The one conversion between the engine's CP932 texts and Qt's strings.

#include <QString>

#include <string>
#include <string_view>

// CP932 bytes as a QString; bytes that are not CP932 show as U+FFFD.
QString FromCp932(std::string_view bytes);

// A QString as CP932 bytes; false (and out untouched) when CP932 cannot hold the text.
bool ToCp932(const QString& text, std::string& out);

// The value of a typed decimal digit: ASCII 0-9 and the full-width ０-９ an input method
// gives; -1 for anything else.
inline int DigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return c.unicode() - u'\uFF10';
    return -1;
}

// The text with its full-width digits as ASCII digits.
inline QString WithAsciiDigits(QString text)
{
    for (QChar& c : text) {
        if (const int digit = DigitValue(c); digit >= 0)
            c = QChar(u'0' + digit);
    }
    return text;
}
