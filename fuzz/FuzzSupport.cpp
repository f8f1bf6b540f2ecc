/*
 * Gives the fuzz targets their shared state through function-local statics, each made on first use
 * and kept for the whole process: the host, the scratch folder and the cache of year tables. The
 * first call of TheHost installs the host. From then on a malformed file or rule leaves the engine
 * as a thrown Fatal for the target to catch, while Violated ends the process at once.
 */
#include "FuzzSupport.h"

#include "calendar/CivilDate.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fuzz {

namespace {

void RemoveScratchFolder();

std::string MakeScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so afterwards the string holds the name of the real
    // folder.
    if (!mkdtemp(pattern.data()))
        Violated("cannot make the scratch folder");
    std::atexit(RemoveScratchFolder);
    return pattern + "/";
}

void RemoveScratchFolder()
{
    // With the error code a failed removal does not throw; an exception leaving an atexit handler
    // would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

Host::Host()
{
    SetHost(this);
}

Host::~Host()
{
    SetHost(nullptr);
}

void Host::Fatal(const char* message)
{
    throw fuzz::Fatal{message};
}

bool Host::LocalToday(LocalDate& date)
{
    date = today;
    return true;
}

std::string Host::ProgramFolder()
{
    return ScratchFolder();
}

Host& TheHost()
{
    static Host host;
    return host;
}

const std::string& ScratchFolder()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string& folder = *new std::string(MakeScratchFolder());
    return folder;
}

std::string WriteScratchFile(const char* name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Violated("cannot write a scratch file");
    return path;
}

const CYearTables& TablesOf(int year)
{
    static std::map<int, std::unique_ptr<CYearTables>> cache;
    // A year not seen before gets a null pointer here, which marks it as not built. Map nodes
    // never move, so references handed out earlier stay valid.
    std::unique_ptr<CYearTables>& tables = cache[year];
    if (!tables) {
        tables = std::make_unique<CYearTables>();
        tables->BuildYear(year);
    }
    return *tables;
}

void ShowDate(CCalendar& c, int year, int month, int day)
{
    // Assigns only the CYearTables part, so the definitions read from the files stay in c.
    static_cast<CYearTables&>(c) = TablesOf(year);
    const DateTriple shown{year, month, day};
    c.EvaluateHolidays(shown);
    c.EvaluateAlmanacDays(shown);
    c.ConvertToOldDate(year, month, day);
    for (int i = 0; i < c.m_userDayCount; ++i) {
        if (c.m_userDays[i].expression[0] != '\0')  // a line without an expression never occurs
            EvaluateDateRule(c, shown, c.m_userDays[i]);
    }
    c.FindEra(year, month, day);
}

std::string Input::Text(std::size_t maxLength)
{
    // The length takes two input bytes and lies in 0..maxLength: bytes 2 and 2 make 514, which for
    // maxLength 3 gives 514 % 4 = 2.
    std::size_t length = static_cast<std::size_t>(Number(static_cast<int>(maxLength) + 1));
    std::string text;
    while (length-- > 0 && !Empty())
        text += static_cast<char>(Byte());
    return text;
}

void Violated(const char* what)
{
    std::fprintf(stderr, "fuzz: invariant violated: %s\n", what);
    std::fflush(stderr);
    // abort skips the atexit handlers, so the scratch folder stays behind with the failing file.
    std::abort();
}

}  // namespace fuzz
