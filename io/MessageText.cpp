#include "MessageText.h"

#include "Utf8.h"

#include <cstring>

std::string SystemErrorText(int error)
{
    char buffer[256];
    // The GNU form: the text may lie in buffer or elsewhere.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    if (text)
        return utf8::Repaired(text);
    return "error " + std::to_string(error);
}

std::string PathText(const std::string& path)
{
    return utf8::Repaired(path);
}
