#include "GrowingFileEncoding.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr std::size_t kChunk = 65536;
constexpr std::size_t kMark = 4096;  // bytes kept of the start and of the end seen

struct Seen {
    dev_t device = 0;
    ino_t inode = 0;
    long long size = -1;  // how far it was read; -1: nothing seen
    timespec changed{};
    std::string start, end;  // its first bytes and those before `size`, to know it again
    bool bom = false;
    cp932::Utf8Scan scan;
};

Seen g_seen;  // the last file looked at

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long MarkAt(long long size)
{
    return std::max(0LL, size - static_cast<long long>(kMark));
}

// Whether the file is the one seen, or that one with more added at its end.
bool SeenBefore(const Seen& seen, const AppendingFile& file, const struct stat& st)
{
    if (seen.size < 0 || seen.device != st.st_dev || seen.inode != st.st_ino || st.st_size < seen.size)
        return false;
    if (st.st_size == seen.size && SameTime(seen.changed, st.st_mtim))
        return true;
    return file.Read(0, seen.start.size()) == seen.start && file.Read(MarkAt(seen.size), seen.end.size()) == seen.end;
}

}  // namespace

std::optional<cp932::FileEncoding> EncodingOfGrowingFile(const AppendingFile& file)
{
    struct stat st;
    if (fstat(file.Descriptor(), &st) != 0)
        return std::nullopt;
    Seen& seen = g_seen;
    if (!SeenBefore(seen, file, st)) {
        seen = Seen{};
        seen.device = st.st_dev;
        seen.inode = st.st_ino;
        seen.size = 0;
    }
    if (seen.size != st.st_size || !SameTime(seen.changed, st.st_mtim)) {
        long long at = seen.size;
        while (at < st.st_size && seen.scan.Viable()) {
            const std::string chunk = file.Read(at, kChunk);
            if (chunk.empty())
                break;  // a failed read: what is left is read next time
            if (at == 0)
                seen.bom = chunk.starts_with(cp932::kUtf8Bom);
            seen.scan.Feed(chunk);
            at += static_cast<long long>(chunk.size());
        }
        seen.size = seen.scan.Viable() ? at : st.st_size;  // an invalid byte decides the rest: CP932
        seen.changed = st.st_mtim;
        seen.start = file.Read(0, kMark);
        seen.end = file.Read(MarkAt(seen.size), static_cast<std::size_t>(seen.size - MarkAt(seen.size)));
    }
    if (seen.bom)
        return cp932::FileEncoding::Utf8WithBom;
    if (!seen.scan.HasMultiByte())
        return std::nullopt;
    return seen.scan.Valid() ? cp932::FileEncoding::Utf8 : cp932::FileEncoding::Cp932;
}
