/*
 * Remembers which reminders were told and which are put off, and turns that record into lines of
 * text and back. Both collections are matched by ReminderId, a string of tab-separated fields that
 * also goes unchanged into the lines, so Text and FromText must agree on the order and number of
 * fields. Marking, snoozing and loading all end in Cap, which bounds both collections, while Prune
 * removes by time and has to be called separately.
 */
#include "viewmodel/ToldReminders.h"

#include "io/AtomicFile.h"
#include "io/PercentText.h"
#include "io/RegularFile.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kTold = "told";
constexpr std::string_view kSnoozed = "snoozed";
constexpr std::string_view kDisplay = "display";
constexpr std::string_view kAudio = "audio";

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        // Empty fields are kept, so a blank one still holds its place and the count that FromText
        // checks stays right.
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

bool Number(std::string_view field, std::int64_t& value)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number: "12x" stops early and is refused, as are an empty field
    // and a value too large for 64 bits.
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
    // Relies on the escaping to keep tabs and line breaks out of the parts; otherwise the id would
    // not split back into its four fields.
    return PercentEscaped(reminder.key.source) + '\t' + PercentEscaped(reminder.key.uid) + '\t' +
           PercentEscaped(reminder.key.recurrenceId) + '\t' + std::to_string(reminder.at);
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
    // Removing first puts a repeated snooze at the end, where Cap drops it last. The argument must
    // not refer to an element of Snoozed(), as that element is erased before the copy is made.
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
    // A snooze can run past its event: with KeepUntil 1000 and due 1200, Prune(1100) must keep it.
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
    // The id brings its own three tabs, so a told line reads back as 6 fields and a snoozed one as
    // 12.
    for (const auto& [id, until] : m_told)
        AppendLine(out, {std::string(kTold), std::to_string(until), id});
    for (const SnoozedReminder& s : m_snoozed) {
        const Reminder& r = s.reminder;
        AppendLine(out, {std::string(kSnoozed), std::to_string(s.due), ReminderId(r), std::to_string(r.start),
                         std::to_string(r.end), r.wholeDays ? "1" : "0",
                         std::string(r.action == ReminderAction::Audio ? kAudio : kDisplay), PercentEscaped(r.title),
                         PercentEscaped(r.text)});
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
        std::int64_t until = 0;
        Reminder r;
        if (f.size() == 6 && f[0] == kTold && Number(f[1], until) && Number(f[5], r.at)) {
            r.key = {PercentUnescaped(f[2]), PercentUnescaped(f[3]), PercentUnescaped(f[4])};
            // The id is built again from the unescaped parts, in the form IsTold looks up. If an
            // identity is repeated, the last line wins.
            told.m_told[ReminderId(r)] = until;
            continue;
        }
        std::int64_t due = 0;
        if (f.size() == 12 && f[0] == kSnoozed && Number(f[1], due) && Number(f[5], r.at) && Number(f[6], r.start) &&
            Number(f[7], r.end) && (f[8] == "0" || f[8] == "1") && (f[9] == kDisplay || f[9] == kAudio)) {
            r.key = {PercentUnescaped(f[2]), PercentUnescaped(f[3]), PercentUnescaped(f[4])};
            r.wholeDays = f[8] == "1";
            r.action = f[9] == kAudio ? ReminderAction::Audio : ReminderAction::Display;
            r.title = PercentUnescaped(f[10]);
            r.text = PercentUnescaped(f[11]);
            told.m_snoozed.push_back({std::move(r), due});
        }
    }
    // The text may hold more entries than the caps allow, so they are applied once after loading.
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
