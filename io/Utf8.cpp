/*
 * Checks and repairs UTF-8, and measures and cuts it by grapheme cluster. CharacterAt decides
 * which bytes form a character, and Repaired builds on it. The measuring functions step with
 * ClusterEnd, which decodes through utf8proc, and a byte that cannot be decoded counts there as
 * one U+FFFD, so each walk moves forward.
 */
#include "Utf8.h"

#include "Cp932.h"

#include <utf8proc.h>

#include <algorithm>

namespace utf8 {
namespace {

// The code point at text[i] and its length; U+FFFD for a byte that begins none.
utf8proc_int32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& length)
{
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                                static_cast<utf8proc_ssize_t>(text.size() - i), &code);
    length = n > 0 ? static_cast<std::size_t>(n) : 1;
    return n > 0 ? code : 0xFFFD;
}

}  // namespace

// Needs i below text.size(). The lead byte gives the length: 80 to C1 and F5 up begin no
// character, and one cut off by the end of the text gives 0.
std::size_t CharacterAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    cp932::Utf8Scan scan;
    scan.Feed(text.substr(i, length));
    return scan.Valid() ? length : 0;
}

std::string Repaired(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = CharacterAt(bytes, i);
        // Each bad byte is replaced alone: a text ending in E3 81, cut from a three-byte
        // character, ends in two U+FFFD.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, length);
            i += length;
        }
    }
    return out;
}

std::size_t ClusterEnd(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return text.size();
    std::size_t length = 0;
    utf8proc_int32_t previous = CodePointAt(text, i, length);
    // The state is carried from pair to pair, as some breaks depend on more than two code points:
    // four regional indicators make two flags, not one cluster.
    utf8proc_int32_t state = 0;
    for (i += length; i < text.size(); i += length) {
        const utf8proc_int32_t code = CodePointAt(text, i, length);
        if (utf8proc_grapheme_break_stateful(previous, code, &state))
            return i;
        previous = code;
    }
    return text.size();
}

std::size_t FitLength(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return text.size();
    std::size_t fit = 0;
    // The text is longer than max, so some cluster end must pass max and stop the loop. A first
    // cluster that is too long gives 0.
    for (std::size_t end; (end = ClusterEnd(text, fit)) <= max;)
        fit = end;
    return fit;
}

int ClusterWidth(std::string_view cluster)
{
    int width = 0;
    for (std::size_t i = 0, length = 0; i < cluster.size(); i += length) {
        const utf8proc_int32_t code = CodePointAt(cluster, i, length);
        // A heart U+2764 followed by U+FE0F takes 2 columns, though the heart alone takes 1.
        if (code == 0xFE0F && width > 0)
            return 2;  // emoji presentation of the base
        // The widest code point counts, not the sum: two wide emoji joined by a ZWJ take 2
        // columns, not 4.
        width = std::max(width, utf8proc_charwidth(code));
    }
    return std::min(width, 2);
}

int Width(std::string_view text)
{
    int width = 0;
    for (std::size_t i = 0, end = 0; i < text.size(); i = end) {
        end = ClusterEnd(text, i);
        width += ClusterWidth(text.substr(i, end - i));
    }
    return width;
}

std::size_t FitColumns(std::string_view text, int columns)
{
    std::size_t fit = 0;
    for (std::size_t end; fit < text.size(); fit = end) {
        end = ClusterEnd(text, fit);
        // columns holds what is left. With 3 columns and two wide characters, the first leaves 1
        // and the second -1, so fit stays after the first. Clusters of no width still fit when 0
        // are left.
        columns -= ClusterWidth(text.substr(fit, end - fit));
        if (columns < 0)
            break;
    }
    return fit;
}

}  // namespace utf8
