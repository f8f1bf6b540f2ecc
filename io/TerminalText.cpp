/*
 * Makes text printable on a terminal by one walk over its UTF-8 characters. Both public functions
 * share that walk and differ only in the two callbacks they hand it, one for control characters
 * and one for stray bytes. Ordinary characters are copied unchanged.
 */
#include "TerminalText.h"

#include "Utf8.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

using utf8::CharacterAt;

// Walks the text; each control character goes through `control` with its code, and each byte
// that is no part of a UTF-8 character through `invalid`; every other byte is copied.
template <class Control, class Invalid>
std::string Rewrite(std::string_view text, Control control, Invalid invalid)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = CharacterAt(text, i);
        // A stray byte is passed over alone, so the walk can pick up a valid character right after
        // it.
        if (length == 0) {
            invalid(out, byte);
            ++i;
            continue;
        }
        // The second byte decides whether C2 leads a C1 control: C2 9B goes to control as 0x9b,
        // while C2 A0 is copied.
        const auto next = length == 2 ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7f)
            control(out, byte);
        else if (byte == 0xc2 && next <= 0x9f)  // C1 in UTF-8
            control(out, next);
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

// The code must be below 0x100, as both digits index kHex: 0x1b gives \x1b.
void EscapeByte(std::string& out, unsigned byte)
{
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

void EscapeControl(std::string& out, unsigned code)
{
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
        if (code < 0x80) {
            EscapeByte(out, code);
            return;
        }
        out += "\\u00";
        out += kHex[code >> 4];
        out += kHex[code & 0xf];
    }
}

}  // namespace

std::string EscapeControls(std::string_view text)
{
    return Rewrite(text, EscapeControl, EscapeByte);
}

std::string ReplaceControls(std::string_view text)
{
    const auto question = [](std::string& out, unsigned) { out += '?'; };
    return Rewrite(text, question, question);
}
