#pragma once
// CP932 (Shift-JIS) text: compile-time literals written readably in UTF-8, and the
// runtime conversions to and from UTF-8 used where text leaves or enters the engine.

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

struct TablePair {
    char32_t unicode;
    unsigned short code;  // one byte (< 0x100) or lead byte << 8 | trail byte
};

inline constexpr TablePair kTable[] = {
#include "Cp932Table.inc"
};

// CP932 code of a code point, or -1 when CP932 cannot hold it.
constexpr int Encode(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    std::size_t lo = 0, hi = std::size(kTable);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (kTable[mid].unicode < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < std::size(kTable) && kTable[lo].unicode == cp ? kTable[lo].code : -1;
}

}  // namespace cp932

// A CP932 byte string made at compile time from a UTF-8 literal:
//   inline constexpr Cp932Literal kOld{"旧"};
// A character CP932 cannot hold, or broken UTF-8, is a compile error.
template <std::size_t N>
class Cp932Literal {
public:
    consteval Cp932Literal(const char (&utf8)[N]) : m_utf8(utf8)
    {
        std::size_t i = 0;
        while (i + 1 < N) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            char32_t cp;
            std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
            if (len == 0 || i + len >= N)
                throw "Cp932Literal: unsupported UTF-8";
            cp = len == 1 ? c : len == 2 ? (c & 0x1F) : (c & 0x0F);
            for (std::size_t k = 1; k < len; ++k) {
                unsigned char t = static_cast<unsigned char>(utf8[i + k]);
                if ((t & 0xC0) != 0x80)
                    throw "Cp932Literal: broken UTF-8";
                cp = cp << 6 | (t & 0x3F);
            }
            i += len;
            int code = cp932::Encode(cp);
            if (code < 0)
                throw "Cp932Literal: character not in CP932";
            if (code > 0xFF)
                m_bytes[m_size++] = static_cast<char>(code >> 8);
            m_bytes[m_size++] = static_cast<char>(code & 0xFF);
        }
        m_bytes[m_size] = '\0';
    }

    constexpr const char* c_str() const { return m_bytes; }
    constexpr std::size_t size() const { return m_size; }
    constexpr std::string_view view() const { return {m_bytes, m_size}; }
    constexpr const char* utf8() const { return m_utf8; }
    constexpr operator std::string_view() const { return view(); }

private:
    const char* m_utf8;
    char m_bytes[N]{};
    std::size_t m_size = 0;
};

namespace cp932 {

// CP932 bytes to UTF-8; bytes that are not valid CP932 become U+FFFD.
std::string ToUtf8(std::string_view bytes);

// Characters that CP932 reads as the code of another: `usual` is what that code gives back,
// `other` the look-alike a UTF-8 file may hold instead ("〜" for "～", "¥" for "\\").
struct LookAlike {
    std::string_view usual;
    std::string_view other;
};
inline constexpr LookAlike kLookAlikes[] = {
    {"～", "〜"}, {"∥", "‖"}, {"－", "−"}, {"￠", "¢"}, {"￡", "£"}, {"￢", "¬"}, {"\\", "¥"}, {"~", "‾"}, {"―", "—"},
};
// A set of kLookAlikes, bit i for entry i.
using LookAlikeSet = unsigned;

// As ToUtf8, with the look-alikes of the set given back as `other`.
std::string ToUtf8(std::string_view bytes, LookAlikeSet others);

// Which look-alikes UTF-8 text holds, as `usual` and as `other`, decided over chunks of any
// size. A backslash that begins a line is not counted: it is the schedule file's escape.
class LookAlikeScan {
public:
    void Feed(std::string_view bytes);
    // The look-alikes held only as `other`: they go back as they were written.
    LookAlikeSet OnlyOther() const { return m_other & ~m_usual; }

private:
    LookAlikeSet m_usual = 0;
    LookAlikeSet m_other = 0;
    std::string m_tail = "\n";  // the last bytes fed, for a character across two chunks
    std::string m_text;         // the tail and the chunk being scanned
};

// UTF-8 to CP932; false (and out untouched) when the text has a character CP932 cannot hold.
bool FromUtf8(std::string_view utf8, std::string& out);

// The first character of UTF-8 text that CP932 cannot hold: its bytes (one byte that begins no
// UTF-8 character) and its code point (that byte's value then); no bytes when CP932 holds all.
struct Unheld {
    std::string_view bytes;
    char32_t code = 0;
};
Unheld FirstUnheld(std::string_view utf8);
// Why CP932 cannot hold UTF-8 text typed into a field: the field's name (when it has one), the
// first character it cannot hold and its code point, as a UTF-8 message; empty when it holds
// all of it.
std::string RefusalText(std::string_view utf8, std::string_view field);

// "〓", what a character CP932 cannot hold becomes where text must be read anyway.
inline constexpr Cp932Literal kUnheld{"〓"};

// UTF-8 to CP932 appended to out, never refused: a character CP932 cannot hold, and each byte
// that is not UTF-8, becomes "〓". True when the text reads back as it was (no "〓" put in, no
// character taken as a look-alike, such as "〜" as "～").
// The look-alikes of the set others count as read back.
bool AppendFromUtf8(std::string_view utf8, std::string& out, LookAlikeSet others = 0);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How a text file is stored; inside the program text is CP932.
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

// The longest prefix of text, at most max bytes, that does not split a two-byte character.
constexpr std::size_t FitLength(std::string_view text, std::size_t max)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + (IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1);
        if (next > max || next > text.size())
            break;
        i = next;
    }
    return i;
}

// Copies text into a NUL-terminated field of N bytes: whole when it fits, so bytes that are not
// valid CP932 are kept as they are; otherwise as far as it fits at a character boundary.
template <std::size_t N>
void CopyInto(char (&field)[N], std::string_view text)
{
    const std::size_t n = text.size() < N ? text.size() : FitLength(text, N - 1);
    text.copy(field, n);
    field[n] = '\0';
}

// Appends text to a NUL-terminated field of N bytes as far as it fits, at a character boundary.
template <std::size_t N>
void AppendInto(char (&field)[N], std::string_view text)
{
    std::size_t used = std::string_view(field).size();
    std::size_t n = FitLength(text, N - 1 - used);
    text.copy(field + used, n);
    field[used + n] = '\0';
}

}  // namespace cp932
