// The schedule file reader over arbitrary file contents. What the writer makes of the table it
// read must read back to the same file: a second write changes nothing.

#include "FuzzSupport.h"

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
    // One store for every input: each reader resets what it fills.
    static const auto calendar = std::make_unique<CCalendar>();
    CCalendar& c = *calendar;
    c.m_todayYear = host.today.year;
    c.m_todayMonth = host.today.month;
    c.m_todayDay = host.today.day;

    c.ReadScheduleFile(path.c_str());
    if (c.m_scheduleCount < 0 || c.m_scheduleCount > kTableCapacity)
        fuzz::Violated("schedule count out of the table");
    for (int i = 0; i < c.m_scheduleCount; ++i) {
        if (c.m_schedules[i].noticeWeeks < 1 || c.m_schedules[i].noticeWeeks > 4)
            fuzz::Violated("notice weeks outside 1..4");
    }

    c.WriteScheduleFile(path.c_str());
    const std::string first = ReadWhole(path);
    c.ReadScheduleFile(path.c_str());
    c.WriteScheduleFile(path.c_str());
    if (ReadWhole(path) != first)
        fuzz::Violated("the written schedule file does not read back as written");
    return 0;
}
