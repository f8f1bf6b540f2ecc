#pragma once
// CP932 (Shift-JIS), one of the two encodings of the files: the conversions to and from the
// program's UTF-8, made where a file is read and written, and nowhere else.

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

// CP932 bytes to UTF-8; each byte that is not valid CP932 becomes U+FFFD.
std::string ToUtf8(std::string_view bytes);

// UTF-8 to CP932; false (and out untouched) when the text has a character CP932 cannot hold.
bool FromUtf8(std::string_view utf8, std::string& out);

// The bytes UTF-8 text takes in CP932; a character CP932 cannot hold counts as the one byte
// that stood for it.
std::size_t EncodedLength(std::string_view utf8);

// The first character of UTF-8 text that CP932 cannot hold: its bytes (one byte that begins no
// UTF-8 character) and its code point (that byte's value then); no bytes when CP932 holds all.
struct Unheld {
    std::string_view bytes;
    char32_t code = 0;
};
Unheld FirstUnheld(std::string_view utf8);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How a text file is stored; inside the program text is UTF-8.
enum class FileEncoding { Cp932, Utf8, Utf8WithBom };

// Whether bytes are UTF-8, decided over chunks of any size (a sequence may span two of them).
// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
class Utf8Scan {
public:
    constexpr void Feed(std::string_view bytes)
    {
        for (std::size_t i = 0; i < bytes.size() && m_valid; ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (m_need > 0) {
                m_valid = c >= m_low && c <= m_high;
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
                continue;
            }
            if (c < 0x80)
                continue;
            m_multiByte = true;
            if (c >= 0xC2 && c <= 0xDF)
                m_need = 1;
            else if (c >= 0xE0 && c <= 0xEF)
                m_need = 2;
            else if (c >= 0xF0 && c <= 0xF4)
                m_need = 3;
            else
                m_valid = false;
            m_low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            m_high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        }
    }
    // Everything fed so far is whole, valid UTF-8.
    constexpr bool Valid() const { return m_valid && m_need == 0; }
    // The bytes held a byte of 0x80 or more (valid or not).
    constexpr bool HasMultiByte() const { return m_multiByte; }
    // Not yet found invalid (a sequence may still be open).
    constexpr bool Viable() const { return m_valid; }

private:
    bool m_valid = true;
    bool m_multiByte = false;
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

constexpr bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The longest prefix of CP932 bytes, at most max bytes, that does not split a two-byte
// character.
constexpr std::size_t FitLength(std::string_view bytes, std::size_t max)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t next = i + (IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1);
        if (next > max || next > bytes.size())
            break;
        i = next;
    }
    return i;
}

}  // namespace cp932
