// The schedule file reader over arbitrary file contents. What the writer makes of the table it
// read must read back to the same file: a second write changes nothing.

#include "FuzzSupport.h"
#include "definitions/ScheduleTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The archive and the backups that writes make beside the file would pile up over a run.
void RemoveWhatWritesLeave(const std::string& folder)
{
    const std::string backup = std::string("Schedule.Def") + kScheduleBackupSuffix;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name == kScheduleArchiveName || name.rfind(backup, 0) == 0)
            std::filesystem::remove(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Host& host = fuzz::TheHost();
    host.today = {2009, 6, 15, 1};
    RemoveWhatWritesLeave(fuzz::ScratchFolder());
    const std::string path = fuzz::WriteScratchFile("Schedule.Def", {reinterpret_cast<const char*>(data), size});
    // One table for every input: each read resets what it fills.
    static const auto table = std::make_unique<ScheduleTable>();
    ScheduleTable& t = *table;
    const DateTriple today{host.today.year, host.today.month, host.today.day};

    t.Read(path.c_str(), today);
    if (t.m_count < 0 || t.m_count > kTableCapacity)
        fuzz::Violated("schedule count out of the table");
    for (int i = 0; i < t.m_count; ++i) {
        if (t.m_entries[i].noticeWeeks < 1 || t.m_entries[i].noticeWeeks > 4)
            fuzz::Violated("notice weeks outside 1..4");
    }

    t.Write(path.c_str(), today);
    const std::string first = ReadWhole(path);
    t.Read(path.c_str(), today);
    t.Write(path.c_str(), today);
    if (ReadWhole(path) != first)
        fuzz::Violated("the written schedule file does not read back as written");
    return 0;
}
