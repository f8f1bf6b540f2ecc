#include "MessageText.h"

#include "Cp932.h"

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
