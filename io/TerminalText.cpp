#include "TerminalText.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Walks the text; each control character goes through `control` with its code, every other
// byte is copied.
template <class Control>
std::string Rewrite(std::string_view text, Control control)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7f) {
            control(out, byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {  // C1 in UTF-8
            control(out, next);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view text)
{
    return Rewrite(text, [](std::string& out, unsigned code) {
        switch (code) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += code >= 0x80 ? "\\u00" : "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0xf];
        }
    });
}

std::string ReplaceControls(std::string_view text)
{
    return Rewrite(text, [](std::string& out, unsigned) { out += '?'; });
}
