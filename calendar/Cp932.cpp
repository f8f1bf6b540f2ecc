#include "Cp932.h"

#include <iconv.h>

namespace cp932 {
namespace {

// One conversion through a fresh iconv descriptor; stops at the first byte iconv refuses.
// Returns the number of input bytes consumed.
std::size_t Convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char* inp = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outp = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<std::size_t>(-1) && outLeft == sizeof buffer)
            break;  // refused or incomplete input, not a full buffer
    }
    iconv_close(cd);
    return in.size() - inLeft;
}

}  // namespace

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    while (!bytes.empty()) {
        std::size_t used = Convert("UTF-8", "CP932", bytes, out);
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
    if (Convert("CP932", "UTF-8", utf8, converted) != utf8.size())
        return false;
    out = std::move(converted);
    return true;
}

}  // namespace cp932
