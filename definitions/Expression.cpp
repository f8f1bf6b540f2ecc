// Date expressions: the day of m_year on which a rule falls. The CP932 expression is scanned
// byte by byte in place; nothing is allocated unless the expression is malformed.

#include "CalendarStore.h"

#include "io/Cp932.h"
#include "io/EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The bytes of a short Cp932Literal, so texts of different lengths share one table.
struct ShortText {
    template <std::size_t N>
    constexpr ShortText(const Cp932Literal<N>& literal) : size(literal.size())
    {
        static_assert(N <= sizeof bytes, "keyword too long");
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = literal.c_str()[i];
    }

    constexpr std::string_view view() const { return {bytes, size}; }

    char bytes[16] = {};
    std::size_t size = 0;
};

enum class DayKind { Weekday, Stem, Branch, MoonPhase };

struct DayKeyword {
    ShortText text;
    DayKind kind;
    int value;  // weekday 0..6, stem 0..9, branch 0..11, phase code 0/90/180/270
};

constexpr DayKeyword kDayKeywords[] = {
    {Cp932Literal{"Sun"}, DayKind::Weekday, 0},
    {Cp932Literal{"Mon"}, DayKind::Weekday, 1},
    {Cp932Literal{"Tue"}, DayKind::Weekday, 2},
    {Cp932Literal{"Wed"}, DayKind::Weekday, 3},
    {Cp932Literal{"Thr"}, DayKind::Weekday, 4},
    {Cp932Literal{"Fri"}, DayKind::Weekday, 5},
    {Cp932Literal{"Sat"}, DayKind::Weekday, 6},
    {Cp932Literal{"十干・甲"}, DayKind::Stem, 0},
    {Cp932Literal{"十干・乙"}, DayKind::Stem, 1},
    {Cp932Literal{"十干・丙"}, DayKind::Stem, 2},
    {Cp932Literal{"十干・丁"}, DayKind::Stem, 3},
    {Cp932Literal{"十干・戊"}, DayKind::Stem, 4},
    {Cp932Literal{"十干・己"}, DayKind::Stem, 5},
    {Cp932Literal{"十干・庚"}, DayKind::Stem, 6},
    {Cp932Literal{"十干・辛"}, DayKind::Stem, 7},
    {Cp932Literal{"十干・壬"}, DayKind::Stem, 8},
    {Cp932Literal{"十干・癸"}, DayKind::Stem, 9},
    {Cp932Literal{"十二支・子"}, DayKind::Branch, 0},
    {Cp932Literal{"十二支・丑"}, DayKind::Branch, 1},
    {Cp932Literal{"十二支・寅"}, DayKind::Branch, 2},
    {Cp932Literal{"十二支・卯"}, DayKind::Branch, 3},
    {Cp932Literal{"十二支・辰"}, DayKind::Branch, 4},
    {Cp932Literal{"十二支・巳"}, DayKind::Branch, 5},
    {Cp932Literal{"十二支・午"}, DayKind::Branch, 6},
    {Cp932Literal{"十二支・未"}, DayKind::Branch, 7},
    {Cp932Literal{"十二支・甲"}, DayKind::Branch, 8},  // the traditional files write 申 this way
    {Cp932Literal{"十二支・申"}, DayKind::Branch, 8},
    {Cp932Literal{"十二支・酉"}, DayKind::Branch, 9},
    {Cp932Literal{"十二支・戌"}, DayKind::Branch, 10},
    {Cp932Literal{"十二支・亥"}, DayKind::Branch, 11},
    {Cp932Literal{"新月"}, DayKind::MoonPhase, 0},
    {Cp932Literal{"上弦"}, DayKind::MoonPhase, 90},
    {Cp932Literal{"満月"}, DayKind::MoonPhase, 180},
    {Cp932Literal{"下弦"}, DayKind::MoonPhase, 270},
};

// Where a day keyword may start (besides a digit, which starts a day number).
constexpr ShortText kDayTokenStarts[] = {
    Cp932Literal{"F"},  Cp932Literal{"M"},    Cp932Literal{"S"},      Cp932Literal{"T"},
    Cp932Literal{"W"},  Cp932Literal{"十干"}, Cp932Literal{"十二支"}, Cp932Literal{"新"},
    Cp932Literal{"上"}, Cp932Literal{"満"},   Cp932Literal{"下"},
};

inline constexpr Cp932Literal kOld{"旧"};
inline constexpr std::string_view kDeg = "Deg";
inline constexpr std::string_view kOperators = "+-<=>|";
inline constexpr Cp932Literal kBadExpression{"%sの表現式%sに誤りがあります"};
inline constexpr Cp932Literal kBadCutOff{"日付表現式 %s の %s に誤りがあります"};

constexpr int kNone = -1;
// Numbers read from an expression saturate here, so sums of days stay far from overflow.
constexpr int kNumberLimit = 99999;
// A principal phase recurs within 30 days; the searches stop after twice that.
constexpr int kPhaseSearchSteps = 62;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether s starts with the bytes of word; stops at the first difference, so never passes a NUL.
bool StartsWith(const char* s, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (s[i] != word[i])
            return false;
    }
    return true;
}

int ReadDigits(const char* text, int p)
{
    int value = 0;
    for (; IsDigit(text[p]); ++p)
        value = value >= kNumberLimit ? kNumberLimit : value * 10 + (text[p] - '0');
    return value > kNumberLimit ? kNumberLimit : value;
}

// An optional sign and digits; no digits gives 0.
int ReadSigned(const char* text, int p)
{
    const bool negative = text[p] == '-';
    if (text[p] == '-' || text[p] == '+')
        ++p;
    const int value = ReadDigits(text, p);
    return negative ? -value : value;
}

// Digits with an optional fraction, as in "22.5"; the fraction keeps nine digits.
double ReadDegrees(const char* text, int p)
{
    double value = ReadDigits(text, p);
    while (IsDigit(text[p]))
        ++p;
    if (text[p] == '.') {
        long long fraction = 0, scale = 1;
        for (++p; IsDigit(text[p]); ++p) {
            if (scale < 1000000000LL) {
                fraction = fraction * 10 + (text[p] - '0');
                scale *= 10;
            }
        }
        value += static_cast<double>(fraction) / static_cast<double>(scale);
    }
    return value;
}

// The scans below examine the bytes after p, byte by byte; p may be the terminating NUL.
int FindNextOperator(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (kOperators.find(text[i]) != std::string_view::npos)
            return i;
    }
    return kNone;
}

int FindNextDigit(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (IsDigit(text[i]))
            return i;
    }
    return kNone;
}

int FindDayToken(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (IsDigit(text[i]))
            return i;
        for (const ShortText& start : kDayTokenStarts) {
            if (StartsWith(text + i, start.view()))
                return i;
        }
    }
    return kNone;
}

const DayKeyword* ParseDayKeyword(const char* at)
{
    for (const DayKeyword& keyword : kDayKeywords) {
        if (StartsWith(at, keyword.text.view()))
            return &keyword;
    }
    return nullptr;
}

// Fills the two %s of a message; the fatal path may allocate.
[[noreturn]] void ReportBadExpression(std::string_view format, const char* name, const char* detail)
{
    std::string message;
    std::string_view rest = format;
    for (const char* argument : {name, detail}) {
        const std::size_t at = rest.find("%s");
        message.append(rest.substr(0, at));
        message.append(argument);
        rest.remove_prefix(at + 2);
    }
    message.append(rest);
    Host().Fatal(message.c_str());
    std::abort();  // not reached: the host ends the process
}

// Message 1; place is the text from the fault on, or nullptr when the fault has no place.
[[noreturn]] void ReportBadExpression(const DayEntry& e, const char* place)
{
    ReportBadExpression(kBadExpression.view(), e.name, place ? place : "(null)");
}

int MonthLength(int year, int month)
{
    int day = 1;
    NormalizeDate(year, month, day);
    return DaysInMonth(year, month);
}

int Cycle(DayKind kind)
{
    switch (kind) {
    case DayKind::Weekday:
        return 7;
    case DayKind::Stem:
        return 10;
    case DayKind::Branch:
        return 12;
    case DayKind::MoonPhase:
        break;
    }
    return 1;
}

// Weekday, stem or branch of a day (the day may lie outside the month), lifted into [0, cycle).
int Property(DayKind kind, int year, int month, int day)
{
    long long count = 0;
    switch (kind) {
    case DayKind::Weekday:
        count = DayOfWeek(year, month, day);
        break;
    case DayKind::Stem:
        count = static_cast<long long>(JulianDay(year, month, day));
        break;
    case DayKind::Branch:
        count = static_cast<long long>(JulianDay(year, month, day) + 2);
        break;
    case DayKind::MoonPhase:
        break;
    }
    const int cycle = Cycle(kind);
    return static_cast<int>((count % cycle + cycle) % cycle);
}

// The n-th day of the keyword in e.month. False when an ordinal 0 names a property the
// displayed date lacks: the rule then does not apply.
bool ApplyOrdinal(const CCalendar& cal, DayEntry& e, const DayKeyword& keyword, int n)
{
    if (n < 0)
        return true;
    const int year = cal.m_year;
    const int month = e.month;
    if (keyword.kind == DayKind::MoonPhase) {
        for (int d = 0; d <= 31; ++d) {
            if (cal.MoonPhaseOfDay(year, month, d) == n) {
                e.day = d;
                break;
            }
        }
        return true;
    }

    const int cycle = Cycle(keyword.kind);
    if (n == 0) {
        if (Property(keyword.kind, year, cal.m_month, cal.m_day) != keyword.value)
            return false;
        e.day = cal.m_day;
        return true;
    }
    int first = 1;
    while (first < cycle && Property(keyword.kind, year, month, first) != keyword.value)
        ++first;
    if (n == 99) {
        const int length = MonthLength(year, month);
        int last = first;
        while (last + cycle <= length)
            last += cycle;
        e.day = last;
    } else {
        e.day = first + (n - 1) * cycle;
    }
    return true;
}

// "<": the first day with the keyword's property on or after e.month/e.day.
void SeekForward(const CCalendar& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        int k = 0;
        while ((property + k) % cycle != keyword.value)
            ++k;
        e.day += k;
        return;
    }
    // Days are walked as they come: a start past the month's end goes on in the next month.
    const int day = e.day;
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        if (cal.MoonPhaseOfDay(year, e.month, day + k) == keyword.value) {
            e.day = day + k;
            return;
        }
    }
}

// ">": the last day with the keyword's property on or before e.month/e.day.
void SeekBackward(const CCalendar& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        int k = 0;
        while ((property - k + cycle) % cycle != keyword.value)
            ++k;
        e.day -= k;
        return;
    }
    const int day = e.day;
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        if (cal.MoonPhaseOfDay(year, e.month, day - k) == keyword.value) {
            e.day = day - k;
            return;
        }
    }
}

// "=": the nearest day with the keyword's property; the earlier one at equal distance.
void SeekNearest(const CCalendar& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        for (int k = 0; k < cycle; ++k) {
            if ((property - k + cycle) % cycle == keyword.value) {
                e.day -= k;
                return;
            }
            if ((property + k) % cycle == keyword.value) {
                e.day += k;
                return;
            }
        }
        return;
    }
    const int day = e.day;
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        for (int candidate : {day - k, day + k}) {
            if (cal.MoonPhaseOfDay(year, e.month, candidate) == keyword.value) {
                e.day = candidate;
                return;
            }
        }
    }
}

// The text after "|": a limit in degrees ("Deg" and a whole number) or a month number.
void ApplyCutOff(const CCalendar& cal, DayEntry& e, const char* cutOff)
{
    bool cancel = false;
    if (StartsWith(cutOff, kDeg)) {
        int month = 0, day = 0;
        cal.DateOfSunLongitude(ReadSigned(cutOff, static_cast<int>(kDeg.size())), month, day);
        cancel = e.month > month || (e.month == month && e.day >= day);
    } else if (IsDigit(cutOff[0])) {
        cancel = e.month >= ReadDigits(cutOff, 0);
    } else {
        ReportBadExpression(kBadCutOff.view(), e.name, cutOff);
    }
    if (cancel)
        e.day = 0;
}

// More than a year outside the calendar's years: nothing there can come back into them
// without a walk that costs far more than it could give.
bool FarOutsideRange(int year, int month, int day)
{
    static constexpr std::int64_t kFirst = DayNumber(kFirstCalendarYear - 1, 1, 1);
    static constexpr std::int64_t kLast = DayNumber(kLastCalendarYear + 1, 12, 31);
    const std::int64_t n = DayNumber(year, month, day);
    return n < kFirst || n > kLast;
}

}  // namespace

void CCalendar::EvaluateEntry(int index, DayEntry* table)
{
    DayEntry& e = table[index];
    const char* const text = e.expression;
    const int previousMonth = e.month, previousDay = e.day, previousLunar = e.lunar;

    int scan = 0;  // the position after which operations are sought
    if (StartsWith(text, kDeg)) {
        scan = FindNextDigit(text, 0);
        if (scan == kNone)
            ReportBadExpression(e, nullptr);
        DateOfSunLongitude(ReadDegrees(text, scan), e.month, e.day);
    } else {
        int month = 0;
        if (StartsWith(text, kOld.view())) {
            e.lunar = 1;
            scan = FindNextDigit(text, 0);
            if (scan == kNone)
                ReportBadExpression(e, nullptr);
            month = ReadDigits(text, scan);
        } else {
            e.lunar = 0;
            month = ReadSigned(text, 0);
        }
        if (month < 0 || month > 12)
            ReportBadExpression(e, text + scan);
        e.month = month == 0 ? m_month : month;

        const char* slash = std::strchr(text + scan, '/');
        if (!slash)
            ReportBadExpression(e, nullptr);
        const int token = FindDayToken(text, static_cast<int>(slash - text));
        if (token == kNone)
            ReportBadExpression(e, nullptr);
        if (IsDigit(text[token])) {
            e.day = ReadDigits(text, token);
            scan = token;
        } else {
            const DayKeyword* keyword = ParseDayKeyword(text + token);
            if (!keyword)
                ReportBadExpression(e, nullptr);
            scan = token + static_cast<int>(keyword->text.size);
            if (!ApplyOrdinal(*this, e, *keyword, ReadSigned(text, scan))) {
                e.month = previousMonth;
                e.day = previousDay;
                e.lunar = previousLunar;
                return;
            }
        }
    }

    int cutOff = kNone;
    for (int op = FindNextOperator(text, scan); op != kNone; op = FindNextOperator(text, scan)) {
        const char c = text[op];
        if (c == '|') {
            cutOff = op;
            break;
        }
        if (c == '+' || c == '-') {
            scan = FindNextDigit(text, op);
            if (scan == kNone)
                ReportBadExpression(e, text + op);
            const int days = ReadDigits(text, scan);
            e.day += c == '+' ? days : -days;
            if (FarOutsideRange(m_year, e.month, e.day))
                return;  // left unnormalised, the entry matches no day of this year
            continue;
        }
        scan = FindDayToken(text, op);
        if (scan == kNone)
            ReportBadExpression(e, nullptr);
        const DayKeyword* keyword = ParseDayKeyword(text + scan);
        if (!keyword)
            ReportBadExpression(e, text + scan);
        if (c == '<')
            SeekForward(*this, e, *keyword);
        else if (c == '>')
            SeekBackward(*this, e, *keyword);
        else
            SeekNearest(*this, e, *keyword);
    }

    if (e.month == 0)
        return;
    // A date that normalises into another year stays unnormalised and so matches no day.
    int year = m_year, month = e.month, day = e.day;
    NormalizeDate(year, month, day);
    if (year == m_year) {
        e.month = month;
        e.day = day;
    }
    if (cutOff != kNone)
        ApplyCutOff(*this, e, text + cutOff + 1);
}
