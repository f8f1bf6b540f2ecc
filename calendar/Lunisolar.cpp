#include "YearTables.h"

#include "io/EngineHost.h"

#include <algorithm>
#include <cstdlib>

namespace {

inline constexpr std::string_view kLunarTableError{"旧暦計算エラー"};

// Solar-term entries of the anchors and the month numbers they fix.
struct Anchor {
    int termEntry;
    int number;
};
constexpr Anchor kAnchors[] = {{29, 14}, {35, 17}, {41, 20}, {47, 23}, {53, 26}};

// Fixed numberings of entries 11 to 25 for the years the rule cannot number.
struct FixedYear {
    int year;
    int numbers[15];
};
constexpr FixedYear kFixedYears[] = {
    {2033, {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -11, 12}},
    {2034, {11, -11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
};

}  // namespace

void CYearTables::KeepNewMoonDays()
{
    for (int n = 0; n < kNewMoonCount; ++n)
        m_newMoonDays[n] = DayNumber(m_newMoonDates.At(n));
}

bool CYearTables::LiesIn(const DateTriple& date, int lunation) const
{
    if (m_newMoonDays[lunation] > DayNumber(date))
        return false;  // lunation starts after the date
    return lunation + 1 >= kNewMoonCount || DayNumber(date) < m_newMoonDays[lunation + 1];
}

int CYearTables::LunationOf(const DateTriple& date, int from) const
{
    return std::max(from, FirstNewMoonAfter(DayNumber(date), from + 1) - 1);
}

int CYearTables::FirstNewMoonAfter(std::int64_t day, int from) const
{
    // The new moons are in order. Days are mostly asked in turn: the entry found last first,
    // else a binary search over the entries from `from` on.
    const int hint = m_newMoonHint;
    if (hint > from && hint < kNewMoonCount && m_newMoonDays[hint - 1] <= day && m_newMoonDays[hint] > day)
        return hint;
    int lo = from, hi = kNewMoonCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (m_newMoonDays[mid] <= day)
            lo = mid + 1;
        else
            hi = mid;
    }
    m_newMoonHint = lo;
    return lo;
}

void CYearTables::NumberLunarMonths()
{
    KeepNewMoonDays();  // the table may have been written from outside
    for (int& number : m_lunarMonthNumbers)
        number = kUnsetMonth;

    for (const FixedYear& fixed : kFixedYears) {
        if (fixed.year == m_year) {
            for (int k = 0; k < 15; ++k)
                m_lunarMonthNumbers[11 + k] = fixed.numbers[k];
            return;
        }
    }

    // The month that contains the winter solstice of the year before is month 11.
    const DateTriple solstice = m_solarTermDates.At(23);
    int i = LunationOf(solstice, 11);
    if (DayNumber(m_newMoonDates.At(i)) > DayNumber(solstice))
        Host().Fatal(kLunarTableError.data());
    m_lunarMonthNumbers[i] = 11;

    for (const Anchor& anchor : kAnchors) {
        const DateTriple anchorDay = m_solarTermDates.At(anchor.termEntry);
        const int g = anchor.number;
        int j = LunationOf(anchorDay, i + 2);
        if (DayNumber(m_newMoonDates.At(j)) > DayNumber(anchorDay))
            Host().Fatal(kLunarTableError.data());
        m_lunarMonthNumbers[j] = g;

        switch (j - i) {
        case 2:
            // One lunation holds both principal terms between the anchors: it takes the later
            // month, so the first month of the old year always exists.
            m_lunarMonthNumbers[i + 1] = g - 1;
            break;
        case 3:
            m_lunarMonthNumbers[i + 1] = g - 2;
            m_lunarMonthNumbers[i + 2] = g - 1;
            break;
        case 4: {
            int expectedTerm = anchor.termEntry - 4;
            int withTerm = 0;
            for (int n = i + 1; n <= i + 3; ++n) {
                if (LiesIn(m_solarTermDates.At(expectedTerm), n)) {
                    m_lunarMonthNumbers[n] = g - 3 + ++withTerm;
                    expectedTerm += 2;
                } else {
                    m_lunarMonthNumbers[n] = -std::abs(m_lunarMonthNumbers[n - 1]);
                }
            }
            break;
        }
        default:
            break;
        }
        i = j;
    }
}

int RokuyoOf(const OldDate& date)
{
    const int m = date.MonthNumber();
    if (m < 1 || m > 12)
        return -1;
    return (m + date.day + 4) % 6;
}

OldDate CYearTables::OldDateOf(const DateTriple& date) const
{
    const int n = LunationOf(date, 10);
    const int v = m_lunarMonthNumbers[n];
    OldDate old;
    if (v == kUnsetMonth) {
        old.month = 0;  // not a month: RokuyoOf gives -1 and the sweep tests catch it
    } else if (v >= 0) {
        old.month = v % 12 == 0 ? 12 : v % 12;
    } else {
        old.month = -v % 12 == 0 ? -12 : -(-v % 12);
    }
    old.day = static_cast<int>(DayNumber(date.year, date.month, date.day) - m_newMoonDays[n]) + 1;
    return old;
}

void CYearTables::ConvertToOldDate(int year, int month, int day)
{
    const OldDate old = OldDateOf({year, month, day});
    m_oldMonth = old.month;
    m_oldDay = old.day;
}

int CYearTables::RokuyoIndex() const
{
    return RokuyoOf({m_oldMonth, m_oldDay});
}
