#pragma once
// What every fuzz target shares: a host whose fatal message returns to the target, a scratch
// folder for the files under test, and the year tables of any year, built once.

#include "calendar/YearTables.h"
#include "definitions/CalendarStore.h"
#include "io/EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Thrown by the host's Fatal: the calendar's message for a malformed file or rule.
struct Fatal {
    std::string message;
};

// Installs itself as the engine's host. Today is 2009-06-15 unless a target sets another day;
// the program's folder is the scratch folder.
class Host final : public EngineHost {
public:
    Host();
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    [[noreturn]] void Fatal(const char* message) override;
    bool LocalToday(LocalDate& today) override;
    std::string ProgramFolder() override;

    LocalDate today{2009, 6, 15, 1};
};

// The one host of the process.
Host& TheHost();

// A folder of this process, removed at exit; the path ends with "/".
const std::string& ScratchFolder();
// Writes bytes to a file of the scratch folder and returns its path.
std::string WriteScratchFile(const char* name, std::string_view bytes);

// The year tables of a year of 1600..2999, built on first use.
const CYearTables& TablesOf(int year);

// Makes the calendar show (year, month, day): the year tables from the cache, then the rules
// in the order the document computes them. A malformed rule throws Fatal.
void ShowDate(CCalendar& calendar, int year, int month, int day);

// Reads a fuzz input front to back; past its end every value is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    int Number(int count) { return count <= 0 ? 0 : static_cast<int>((Byte() << 8 | Byte()) % count); }
    // A string of at most maxLength bytes, its length given by the byte before it.
    std::string Text(std::size_t maxLength);
    std::string_view Rest() const { return {reinterpret_cast<const char*>(m_data) + m_position, m_size - m_position}; }
    bool Empty() const { return m_position >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Ends the run with the message when an invariant does not hold: a finding.
[[noreturn]] void Violated(const char* what);

}  // namespace fuzz

// Called by libFuzzer, or by the corpus replay, with one input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
