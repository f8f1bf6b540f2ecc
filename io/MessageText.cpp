#include "MessageText.h"

#include "Cp932.h"

#include <cstdio>
#include <cstring>

std::string SystemErrorText(int error)
{
    char buffer[256];
    // The GNU form: the text may lie in buffer or elsewhere.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    std::string cp932;
    if (text && cp932::FromUtf8(text, cp932))
        return cp932;
    return "error " + std::to_string(error);
}

std::string PathText(const std::string& path)
{
    std::string cp932;
    return cp932::FromUtf8(path, cp932) ? cp932 : std::string("?");
}

std::string Cp932RefusalText(std::string_view utf8, std::string_view field)
{
    const cp932::Unheld unheld = cp932::FirstUnheld(utf8);
    if (unheld.bytes.empty())
        return {};
    char code[16];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(unheld.code));
    const std::string where = field.empty() ? std::string() : std::string(field) + "の";
    return where + "「" + std::string(unheld.bytes) + "」（U+" + code + "）はShift_JIS（CP932）で表せない文字です。";
}
