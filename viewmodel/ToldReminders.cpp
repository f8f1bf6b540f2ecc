#include "viewmodel/ToldReminders.h"

#include "io/AtomicFile.h"
#include "io/RegularFile.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kTold = "told";
constexpr std::string_view kSnoozed = "snoozed";
constexpr std::string_view kDisplay = "display";
constexpr std::string_view kAudio = "audio";

// A field of a line: tab, line feed, carriage return and % as %XX.
std::string Escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '%') {
            out += '%';
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescaped(std::string_view field, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size())
            return false;
        const int high = HexDigit(field[i + 1]), low = HexDigit(field[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

bool Number(std::string_view field, std::int64_t& value)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

void AppendLine(std::string& out, std::initializer_list<std::string> fields)
{
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            out += '\t';
        out += field;
        first = false;
    }
    out += '\n';
}

}  // namespace

std::string ReminderId(const Reminder& reminder)
{
    return Escaped(reminder.key.source) + '\t' + Escaped(reminder.key.uid) + '\t' + Escaped(reminder.key.recurrenceId) +
           '\t' + std::to_string(reminder.at);
}

bool ToldReminders::IsTold(const Reminder& reminder) const
{
    return m_told.count(ReminderId(reminder)) > 0;
}

void ToldReminders::MarkTold(const Reminder& reminder)
{
    m_told[ReminderId(reminder)] = reminder.KeepUntil();
    Cap();
}

void ToldReminders::Snooze(const Reminder& reminder, std::int64_t due)
{
    Unsnooze(reminder);
    m_snoozed.push_back({reminder, due});
    Cap();
}

void ToldReminders::Unsnooze(const Reminder& reminder)
{
    const std::string id = ReminderId(reminder);
    std::erase_if(m_snoozed, [&](const SnoozedReminder& s) { return ReminderId(s.reminder) == id; });
}

void ToldReminders::Prune(std::int64_t now)
{
    std::erase_if(m_told, [now](const auto& entry) { return entry.second < now; });
    std::erase_if(m_snoozed, [now](const SnoozedReminder& s) { return std::max(s.due, s.reminder.KeepUntil()) < now; });
}

void ToldReminders::Cap()
{
    while (m_told.size() > kMostTold) {
        // The one that can be told for the shortest time goes first.
        const auto oldest = std::min_element(m_told.begin(), m_told.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        m_told.erase(oldest);
    }
    if (m_snoozed.size() > kMostSnoozed)
        m_snoozed.erase(m_snoozed.begin(), m_snoozed.end() - kMostSnoozed);
}

std::string ToldReminders::Text() const
{
    std::string out;
    for (const auto& [id, until] : m_told)
        AppendLine(out, {std::string(kTold), std::to_string(until), id});
    for (const SnoozedReminder& s : m_snoozed) {
        const Reminder& r = s.reminder;
        AppendLine(out, {std::string(kSnoozed), std::to_string(s.due), ReminderId(r), std::to_string(r.start),
                         std::to_string(r.end), r.wholeDays ? "1" : "0",
                         std::string(r.action == ReminderAction::Audio ? kAudio : kDisplay), Escaped(r.title),
                         Escaped(r.text)});
    }
    return out;
}

ToldReminders ToldReminders::FromText(std::string_view text)
{
    ToldReminders told;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> f = Fields(line);
        std::int64_t until = 0, at = 0;
        if (f.size() == 6 && f[0] == kTold && Number(f[1], until) && Number(f[5], at)) {
            Reminder r{.at = at};
            if (Unescaped(f[2], r.key.source) && Unescaped(f[3], r.key.uid) && Unescaped(f[4], r.key.recurrenceId))
                told.m_told[ReminderId(r)] = until;
            continue;
        }
        SnoozedReminder s;
        Reminder& r = s.reminder;
        if (f.size() == 12 && f[0] == kSnoozed && Number(f[1], s.due) && Number(f[5], r.at) && Number(f[6], r.start) &&
            Number(f[7], r.end) && (f[8] == "0" || f[8] == "1") && (f[9] == kDisplay || f[9] == kAudio) &&
            Unescaped(f[2], r.key.source) && Unescaped(f[3], r.key.uid) && Unescaped(f[4], r.key.recurrenceId) &&
            Unescaped(f[10], r.title) && Unescaped(f[11], r.text)) {
            r.wholeDays = f[8] == "1";
            r.action = f[9] == kAudio ? ReminderAction::Audio : ReminderAction::Display;
            told.m_snoozed.push_back(std::move(s));
        }
    }
    told.Cap();
    return told;
}

ToldReminders ReadToldReminders(const std::string& path)
{
    std::string text;
    return ReadRegularFile(path, text) ? ToldReminders::FromText(text) : ToldReminders{};
}

bool WriteToldReminders(const std::string& path, const ToldReminders& told)
{
    return WriteFileAtomically(path, told.Text());
}
