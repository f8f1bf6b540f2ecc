#include "Cp932.h"

#include <algorithm>
#include <mutex>

#include <iconv.h>

namespace cp932 {
namespace {

// One iconv descriptor for a direction, opened at its first use and kept for the process's
// life (never closed: a store that writes its file while the program ends still converts):
// opening one costs more than converting a line. One thread converts at a time.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Open())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Open() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in, stopping at the first byte iconv refuses; returns the bytes consumed.
    std::size_t Convert(std::string_view in, std::string& out)
    {
        if (!Open())
            return 0;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // the initial state, as a new descriptor
        char* inp = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outp = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(m_cd, &inp, &inLeft, &outp, &outLeft);
            out.append(buffer, sizeof buffer - outLeft);
            if (rc == static_cast<std::size_t>(-1) && outLeft == sizeof buffer)
                break;  // refused or incomplete input, not a full buffer
        }
        return in.size() - inLeft;
    }

private:
    iconv_t m_cd;
};

std::mutex g_converting;

std::size_t ToUtf8Prefix(std::string_view in, std::string& out)
{
    const std::lock_guard<std::mutex> lock(g_converting);
    static Converter& converter = *new Converter("UTF-8", "CP932");
    return converter.Convert(in, out);
}

std::size_t FromUtf8Prefix(std::string_view in, std::string& out)
{
    const std::lock_guard<std::mutex> lock(g_converting);
    static Converter& converter = *new Converter("CP932", "UTF-8");
    return converter.Convert(in, out);
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the UTF-8 sequence text starts with, or 1 when it starts with no valid one.
std::size_t SequenceLength(std::string_view text)
{
    Utf8Scan scan;
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        scan.Feed(text.substr(length - 1, 1));
        if (!scan.Viable())
            return 1;
        if (scan.Valid())
            return length;
    }
    return 1;
}

}  // namespace

std::string ToUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);  // ASCII is the same in both
    std::string out;
    while (!bytes.empty()) {
        std::size_t used = ToUtf8Prefix(bytes, out);
        bytes.remove_prefix(used);
        if (!bytes.empty()) {
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        }
    }
    return out;
}

bool FromUtf8(std::string_view utf8, std::string& out)
{
    std::string converted;
    if (FromUtf8Prefix(utf8, converted) != utf8.size())
        return false;
    out = std::move(converted);
    return true;
}

Unheld FirstUnheld(std::string_view utf8)
{
    std::string converted;
    const std::size_t held = FromUtf8Prefix(utf8, converted);
    if (held == utf8.size())
        return {};
    const std::string_view bytes = utf8.substr(held, SequenceLength(utf8.substr(held)));
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() == 1)
        return {bytes, byte(0)};
    char32_t code = byte(0) & (0x7F >> bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return {bytes, code};
}

std::size_t EncodedLength(std::string_view utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    std::size_t length = 0;
    std::string converted;
    while (!utf8.empty()) {
        utf8.remove_prefix(FromUtf8Prefix(utf8, converted));
        if (!utf8.empty()) {
            ++length;
            utf8.remove_prefix(SequenceLength(utf8));
        }
    }
    return length + converted.size();
}

}  // namespace cp932
