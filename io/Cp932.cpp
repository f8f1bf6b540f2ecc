#include "Cp932.h"

#include <algorithm>
#include <cstdio>

#include <iconv.h>

namespace cp932 {
namespace {

// One iconv descriptor for a direction, opened at its first use in a thread and kept for the
// thread's life: opening one costs more than converting a line.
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

std::size_t ToUtf8Prefix(std::string_view in, std::string& out)
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Convert(in, out);
}

std::size_t FromUtf8Prefix(std::string_view in, std::string& out)
{
    thread_local Converter converter("CP932", "UTF-8");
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

std::string ToUtf8(std::string_view bytes, LookAlikeSet others)
{
    std::string out = ToUtf8(bytes);
    for (std::size_t i = 0; i < std::size(kLookAlikes); ++i) {
        if (!(others & 1u << i))
            continue;
        const LookAlike& pair = kLookAlikes[i];
        for (std::size_t at = 0; (at = out.find(pair.usual, at)) != std::string::npos; at += pair.other.size())
            out.replace(at, pair.usual.size(), pair.other);
    }
    return out;
}

void LookAlikeScan::Feed(std::string_view bytes)
{
    // The tail holds the bytes before this chunk, so a character across the edge is seen; a
    // character seen twice is only counted twice.
    // One buffer for every chunk: a file of any size is scanned without an allocation a chunk.
    std::string& text = m_text;
    text.assign(m_tail);
    text.append(bytes);
    for (std::size_t i = 0; i < std::size(kLookAlikes); ++i) {
        const LookAlike& pair = kLookAlikes[i];
        if (text.find(pair.other) != std::string::npos)
            m_other |= 1u << i;
        for (std::size_t at = 0; (at = text.find(pair.usual, at)) != std::string::npos; ++at) {
            const bool escape = pair.usual == "\\" && at > 0 && (text[at - 1] == '\n' || text[at - 1] == '\r');
            if (at > 0 && !escape)
                m_usual |= 1u << i;
        }
    }
    m_tail.assign(text, text.size() - std::min<std::size_t>(text.size(), 3));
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

std::string RefusalText(std::string_view utf8, std::string_view field)
{
    const Unheld unheld = FirstUnheld(utf8);
    if (unheld.bytes.empty())
        return {};
    char code[16];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(unheld.code));
    const std::string where = field.empty() ? std::string() : std::string(field) + "の";
    return where + "「" + std::string(unheld.bytes) + "」（U+" + code + "）はShift_JIS（CP932）で表せない文字です。";
}

bool AppendFromUtf8(std::string_view utf8, std::string& out, LookAlikeSet others)
{
    if (IsAscii(utf8)) {
        out += utf8;  // ASCII is the same in both
        return true;
    }
    const std::size_t start = out.size();
    std::string_view rest = utf8;
    while (!rest.empty()) {
        rest.remove_prefix(FromUtf8Prefix(rest, out));
        if (!rest.empty()) {
            out += kUnheld.view();
            rest.remove_prefix(SequenceLength(rest));
        }
    }
    return ToUtf8(std::string_view(out).substr(start), others) == utf8;
}

}  // namespace cp932
