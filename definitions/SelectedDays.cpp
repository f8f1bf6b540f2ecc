#include "CalendarStore.h"

#include "DefinitionFile.h"
#include "calendar/Kanshi.h"
#include "io/Utf8.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

inline constexpr std::string_view kCannotOpen{"暦注定義ファイルが開けません"};
inline constexpr std::string_view kSeasons{"春夏秋冬"};
inline constexpr std::string_view kMonthMark{"月"};
inline constexpr std::string_view kOldMark{"旧"};
inline constexpr std::string_view kExcept{"除く"};
inline constexpr std::string_view kRunMark{"～"};
// Besides ASCII white space, words are parted by these.
inline constexpr std::string_view kWideSpace{"　"};
inline constexpr std::string_view kDot{"・"};

constexpr std::uint64_t kAllPlaces = (std::uint64_t{1} << kKanshiCycle) - 1;
constexpr int kOldDayLimit = 30;

// One kanji in UTF-8.
constexpr std::size_t kOne = kanshinames::kNameBytes;

// The index of a one-character name in a list of them, or -1.
int IndexIn(std::string_view names, std::string_view word)
{
    if (word.size() != kOne)
        return -1;
    for (std::size_t i = 0; i + kOne <= names.size(); i += kOne) {
        if (names.substr(i, kOne) == word)
            return static_cast<int>(i / kOne);
    }
    return -1;
}

// The place 0..59 of "甲子" .. "癸亥", or -1.
int PlaceOf(std::string_view word)
{
    if (word.size() != 2 * kOne)
        return -1;
    const int stem = IndexIn(kanshinames::kStems, word.substr(0, kOne));
    const int branch = IndexIn(kanshinames::kBranches, word.substr(kOne));
    if (stem < 0 || branch < 0 || stem % 2 != branch % 2)
        return -1;
    return ((6 * stem - 5 * branch) % kKanshiCycle + kKanshiCycle) % kKanshiCycle;
}

// The places a word of days names: a branch (its five days), a 干支, or a run "癸巳～戊申"
// (both ends included, round the cycle). 0 when it is none of them.
std::uint64_t PlacesOf(std::string_view word)
{
    if (const int branch = IndexIn(kanshinames::kBranches, word); branch >= 0) {
        std::uint64_t places = 0;
        for (int p = branch; p < kKanshiCycle; p += 12)
            places |= std::uint64_t{1} << p;
        return places;
    }
    if (const int place = PlaceOf(word); place >= 0)
        return std::uint64_t{1} << place;
    const bool run = word.size() == 4 * kOne + kRunMark.size() && word.substr(2 * kOne, kRunMark.size()) == kRunMark;
    const int from = run ? PlaceOf(word.substr(0, 2 * kOne)) : -1;
    const int to = run ? PlaceOf(word.substr(2 * kOne + kRunMark.size())) : -1;
    if (from < 0 || to < 0)
        return 0;
    std::uint64_t places = 0;
    for (int p = from;; p = (p + 1) % kKanshiCycle) {
        places |= std::uint64_t{1} << p;
        if (p == to)
            return places;
    }
}

// A number of ASCII digits 1..limit, or 0.
int NumberOf(std::string_view word, int limit)
{
    if (word.empty() || word.size() > 2)
        return 0;
    int n = 0;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= limit ? n : 0;
}

// The solar months a scope word names, as bits by the branch of the month: "寅月" one, "春"
// the three from its 立 term on. 0 when it is none.
unsigned SolarMonthsOf(std::string_view word)
{
    if (const int season = IndexIn(kSeasons, word); season >= 0) {
        const int first = 2 + 3 * season;  // 寅 巳 申 亥
        return 1u << first % 12 | 1u << (first + 1) % 12 | 1u << (first + 2) % 12;
    }
    if (word.size() == kOne + kMonthMark.size() && word.substr(kOne) == kMonthMark) {
        if (const int branch = IndexIn(kanshinames::kBranches, word.substr(0, kOne)); branch >= 0)
            return 1u << branch;
    }
    return 0;
}

// The old month 1..12 of "旧1月" .. "旧12月", or 0.
int OldMonthOf(std::string_view word)
{
    if (!word.starts_with(kOldMark) || !word.ends_with(kMonthMark) ||
        word.size() <= kOldMark.size() + kMonthMark.size())
        return 0;
    return NumberOf(word.substr(kOldMark.size(), word.size() - kOldMark.size() - kMonthMark.size()), 12);
}

// The words after the name: parted by white space, "　" and "・".
class Words {
public:
    explicit Words(std::string_view text) : m_text(text) {}

    bool Next(std::string_view& word)
    {
        SkipParting();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && Parting() == 0)
            m_at += Width();
        word = m_text.substr(start, m_at - start);
        return !word.empty();
    }

private:
    std::size_t Width() const { return std::max<std::size_t>(1, utf8::CharacterAt(m_text, m_at)); }
    // The bytes of the parting mark at the position, or 0.
    std::size_t Parting() const
    {
        if (std::isspace(static_cast<unsigned char>(m_text[m_at])))
            return 1;
        const std::string_view here = m_text.substr(m_at, Width());
        return here == kWideSpace || here == kDot ? here.size() : 0;
    }
    void SkipParting()
    {
        for (std::size_t n; m_at < m_text.size() && (n = Parting()) > 0;)
            m_at += n;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// "name scope… day… [除く day…]"; false when the line is not a rule. Scopes: solar months
// ("寅月") and seasons ("春"), or old months ("旧1月"); none: every day. Days: branches, 干支
// and runs of 干支, or with old months the days 1..30. After 除く: branches and 干支 left out.
bool ParseRule(const char* line, SelectedDayRule& rule)
{
    std::string_view text(line);
    const std::size_t nameStart = std::min(text.size(), text.find_first_not_of(" \t\v\f"));
    const std::size_t nameEnd = std::min(text.size(), text.find_first_of(" \t\v\f", nameStart));
    rule.name = text.substr(nameStart, nameEnd - nameStart);

    unsigned solarMonths = 0, oldMonths = 0;
    std::uint64_t places = 0, left = 0;
    std::uint32_t days = 0;
    enum { Scopes, Days, Exceptions } part = Scopes;
    bool exceptionSeen = false;
    Words words(text.substr(nameEnd));
    for (std::string_view word; words.Next(word);) {
        if (part == Scopes) {
            if (const unsigned months = SolarMonthsOf(word)) {
                solarMonths |= months;
                continue;
            }
            if (const int month = OldMonthOf(word)) {
                oldMonths |= 1u << (month - 1);
                continue;
            }
            part = Days;
        }
        if (word == kExcept && part == Days && (places || days)) {
            part = Exceptions;
            continue;
        }
        if (oldMonths) {
            const int day = part == Days ? NumberOf(word, kOldDayLimit) : 0;
            if (!day)
                return false;
            days |= std::uint32_t{1} << day;
            continue;
        }
        const std::uint64_t named = PlacesOf(word);
        if (!named)
            return false;
        (part == Days ? places : left) |= named;
        exceptionSeen = exceptionSeen || part == Exceptions;
    }
    if ((solarMonths && oldMonths) || (!places && !days) || (part == Exceptions && !exceptionSeen))
        return false;
    places &= ~left & kAllPlaces;
    if (solarMonths == 0)
        solarMonths = (1u << 12) - 1;
    for (int m = 0; m < 12; ++m) {
        rule.inSolarMonth[m] = oldMonths == 0 && (solarMonths >> m & 1u) ? places : 0;
        rule.oldDays[m] = oldMonths >> m & 1u ? days : 0;
    }
    return true;
}

}  // namespace

void CCalendar::ReadSelectedDayFile(const char* path)
{
    m_selectedDayCount = 0;
    struct stat st;
    if (lstat(path, &st) != 0 && errno == ENOENT)
        return;  // no file, no selected days
    DefinitionFile file;
    file.OpenOrFail(path, kCannotOpen.data());

    SelectedDayRule* last = nullptr;  // the rule a note block belongs to; none before the first
    ReadBlockedFile(file, {
                              .onEntry =
                                  [&](const char* line, bool faulty) {
                                      if (faulty)
                                          file.Fail();  // a line the reader cannot take
                                      if (m_selectedDayCount == kTableCapacity) {
                                          last = nullptr;  // no room: the rule and its notes are dropped
                                          return;
                                      }
                                      SelectedDayRule& rule = m_selectedDays[m_selectedDayCount];
                                      rule = SelectedDayRule{};
                                      if (!ParseRule(line, rule))
                                          file.Fail();
                                      rule.first = m_selectedDayCount;
                                      for (int i = 0; i < m_selectedDayCount; ++i) {
                                          if (m_selectedDays[i].name == rule.name) {
                                              rule.first = i;
                                              break;
                                          }
                                      }
                                      last = &m_selectedDays[rule.first];
                                      ++m_selectedDayCount;
                                  },
                              .onBlockLine =
                                  [&](const char* line, bool faulty) {
                                      if (faulty)
                                          file.Fail();
                                      if (last)
                                          AppendNoteLine(file, last->note, line);
                                  },
                              .onBlockEnd = [] {},
                              .onLine = {},
                          });
}
