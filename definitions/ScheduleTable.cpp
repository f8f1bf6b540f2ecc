// The schedule file: appointments read at start-up and after a change of day, written back
// without those dated before today, which go to the archive file beside it.

#include "ScheduleTable.h"

#include "DefinitionFile.h"
#include "ScheduleArchive.h"
#include "ScheduleNotices.h"
#include "io/AtomicFile.h"
#include "io/EngineHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

inline constexpr std::string_view kScheduleFileError{"スケジュール定義ファイルが開けません."};

// Adds a name to a list of names of the read-loss message, a line feed after each, as far as
// they fit whole.
void AddName(char (&names)[kTextSize], std::string_view name)
{
    const std::size_t used = std::string_view(names).size();
    if (used + name.size() + 1 < sizeof names) {
        name.copy(names + used, name.size());
        names[used + name.size()] = '\n';
    }
}

// An entry as the read-loss message names it: its date and title.
void AddAlteredName(ScheduleReadLoss& loss, const CSchedule& entry)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d ", entry.year, entry.month, entry.day);
    AddName(loss.alteredNames, date + entry.title);
}

// An entry line that could not be read, as the message names it: its first characters, blanks
// as spaces.
void AddUnreadableName(ScheduleReadLoss& loss, std::string_view line)
{
    constexpr int kShown = 40;  // columns
    std::string name(line.substr(0, utf8::FitColumns(line, kShown)));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c > 0 && c < ' '; }, ' ');
    if (name.size() < line.size())
        name += "...";
    AddName(loss.unreadableNames, name);
}

// A body's bytes as the file holds them, kept up to its capacity and a byte more, so that
// whether it was cut and how it is cut stay as with the whole text; the rest is only noted.
struct BoundedText {
    std::string text;
    bool cut = false;

    void Append(std::string_view more)
    {
        const std::size_t room = kTextSize - text.size();
        if (more.size() > room) {
            more = more.substr(0, room);
            cut = true;
        }
        text += more;
    }
};

}  // namespace

void ScheduleTable::Read(const char* path, const DateTriple& today)
{
    for (CSchedule& entry : m_entries)
        entry = CSchedule{};
    m_count = 0;
    m_loss = {};
    m_pieces.clear();

    DefinitionFile file;
    file.OpenOrFail(path, kScheduleFileError.data());
    m_encoding = file.Encoding();
    const FileText text{m_encoding};

    // The entry a block belongs to: none before the first entry line, nor once the table is full.
    CSchedule* current = nullptr;
    bool currentCut = false;      // its body was already counted as cut
    bool currentAltered = false;  // it was already counted as altered
    bool currentLossy = false;    // it was read with a loss: its lines are not kept as they stood
    std::vector<int> pieceOf;     // by entry: its place in m_pieces
    std::string between;          // the file's lines since the last entry's, not yet placed
    const auto place = [&] {
        if (!between.empty())
            m_pieces.push_back({std::move(between), {}});
        between.clear();
    };
    const auto keep = [&] {
        if (current && currentLossy)
            current->fileLines.clear();
    };
    const auto noteAltered = [&] {
        // A CP932 file keeps its bytes as read; a UTF-8 one that is not all UTF-8 does not.
        if (current && !currentAltered && file.LineAltered() && !text.IsCp932()) {
            currentAltered = true;
            currentLossy = true;
            ++m_loss.altered;
            AddAlteredName(m_loss, *current);
        }
    };
    bool beforeFirst = true;
    BoundedText block;
    bool strayText = false;  // a block before the first entry holds a line
    ReadBlockedFile(file,
                    {
                        .onEntry =
                            [&](const char* line, bool faulty) {
                                beforeFirst = false;
                                keep();
                                current = nullptr;
                                currentCut = false;
                                currentAltered = false;
                                currentLossy = false;
                                if (m_count == kTableCapacity) {
                                    ++m_loss.entries;
                                    return;
                                }
                                CSchedule& entry = m_entries[m_count];
                                if (faulty || !ParseEntryLine(line, entry)) {
                                    // No date is made up for it; it stays in the backup only.
                                    entry = CSchedule{};
                                    ++m_loss.unreadable;
                                    AddUnreadableName(m_loss, line);
                                    return;
                                }
                                if (const std::size_t at = std::string_view(line).find(entry.title);
                                    at != std::string_view::npos)
                                    entry.fileTitle = file.RawOf(at, at + entry.title.size());
                                entry.asRead = {entry.year, entry.month, entry.day, entry.noticeWeeks};
                                current = &entry;
                                ++m_count;
                                noteAltered();
                            },
                        .onBlockLine =
                            [&](const char* line, bool faulty) {
                                strayText = strayText || beforeFirst;
                                if (!current)
                                    return;  // dropped with its entry, or before the first one
                                noteAltered();
                                if (faulty) {
                                    ++(file.LineHasNul(Comments::None) ? m_loss.nuls : m_loss.lines);
                                    currentLossy = true;
                                }
                                const std::string_view raw = file.RawOf(0, std::string_view(line).size());  // to a NUL
                                block.Append(line[0] == '\\' ? raw.substr(1) : raw);
                                block.Append("\n");
                            },
                        .onBlockEnd =
                            [&] {
                                if (current && !block.text.empty()) {
                                    if (!block.cut)
                                        block.text.pop_back();  // the body does not end with the block's last line feed
                                    // Further blocks are appended; the body holds 511 bytes of the file.
                                    std::string body = current->fileBody + block.text;
                                    if ((block.cut || body.size() >= kTextSize) && !currentCut) {
                                        ++m_loss.bodies;
                                        currentCut = true;
                                    }
                                    currentLossy = currentLossy || currentCut;
                                    if (body.size() >= kTextSize)
                                        body.resize(text.Fit(body, kTextSize - 1));
                                    current->fileBody = std::move(body);
                                    current->body = text.Decoded(current->fileBody);
                                } else if (beforeFirst && strayText) {
                                    ++m_loss.blocks;
                                }
                                block = {};
                                strayText = false;
                            },
                        .onLine =
                            [&](BlockedFileReader::LineKind kind) {
                                using Kind = BlockedFileReader::LineKind;
                                if (kind == Kind::Block && (!current || currentLossy || block.cut)) {
                                    if (current)
                                        current->fileLines.clear();  // its lines are not kept
                                    return;
                                }
                                const std::string raw = std::string(file.RawOf()) + std::string(file.LineEnd());
                                if (kind == Kind::Entry) {
                                    place();  // a line that was not taken is dropped with its blocks
                                    if (current) {
                                        pieceOf.push_back(static_cast<int>(m_pieces.size()));
                                        m_pieces.push_back({});
                                        current->fileLines = raw;
                                    }
                                } else if (kind == Kind::Block) {
                                    // Lines among its blocks stay its own; a body read with a loss
                                    // keeps none (and no more than its room is held).
                                    current->fileLines += between + raw;
                                    between.clear();
                                } else if (kind == Kind::Other) {
                                    between += raw;
                                }
                            },
                    });
    keep();
    place();
    m_backupDue = m_loss.Any();
    m_lastToday = today;
    for (int i = 0; i < m_count; ++i) {
        m_entries[i].uid = NewUid(m_entries[i]);
        m_pieces[static_cast<std::size_t>(pieceOf[static_cast<std::size_t>(i)])].uid = m_entries[i].uid;
    }
}

int ScheduleTable::Find(std::string_view uid) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].uid == uid && m_entries[i].day != 0)
            return i;
    }
    return -1;
}

std::string ScheduleTable::NewUid(const CSchedule& entry) const
{
    // FNV-1a over what the file holds of the entry; identical entries are told apart by their
    // order, "-2" on the second.
    std::uint64_t hash = 14695981039346656037ULL;
    char date[32];
    const int length =
        std::snprintf(date, sizeof date, "%04d/%02d/%02d\t%d", entry.year, entry.month, entry.day, entry.noticeWeeks);
    for (const std::string_view part : {std::string_view(date, static_cast<std::size_t>(length)),
                                        std::string_view(entry.title), std::string_view(entry.body)}) {
        for (const char c : part)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        hash = (hash ^ 0xFF) * 1099511628211ULL;  // a byte no text holds ends each part
    }
    char base[24];
    std::snprintf(base, sizeof base, "%016llx", static_cast<unsigned long long>(hash));
    std::string uid = base;
    for (int n = 2; std::any_of(m_entries, m_entries + m_count, [&](const CSchedule& e) { return e.uid == uid; }); ++n)
        uid = std::string(base) + "-" + std::to_string(n);
    return uid;
}

bool ScheduleTable::BackUp(const char* path, std::string& kept, ScheduleWriteFailure* failure)
{
    kept.clear();
    if (!m_backupDue)
        return true;
    struct stat info {};
    if (stat(path, &info) != 0 && errno == ENOENT) {
        m_backupDue = false;  // nothing left to keep
        return true;
    }
    if (!KeepBackup(path, kept, failure))
        return false;
    m_backupDue = false;
    return true;
}

void ScheduleTable::Write(const char* path, const DateTriple& today, ScheduleArchiveReport* report)
{
    ScheduleWriteFailure failure;
    if (!Save(path, today, report, &failure))
        Host().Fatal(failure.file == ScheduleWriteFailure::File::Schedule ? kScheduleFileError.data()
                                                                          : WriteFailureMessage(failure).c_str());
}

bool ScheduleTable::Save(const char* path, const DateTriple& today, ScheduleArchiveReport* report,
                         ScheduleWriteFailure* failure)
{
    std::string kept;
    if (!BackUp(path, kept, failure))
        return false;

    std::vector<const CSchedule*> past;
    std::vector<const CSchedule*> staying;  // in the table's order
    ScheduleArchiveReport moved;
    for (int i = 0; i < m_count && i < kTableCapacity; ++i) {
        const CSchedule& entry = m_entries[i];
        if (DayNumber(today.year, today.month, today.day) <= DayNumber(entry.year, entry.month, entry.day)) {
            staying.push_back(&entry);
        } else if (!entry.archived) {
            past.push_back(&entry);
            ++moved.moved;
            if (DayNumber(m_lastToday.year, m_lastToday.month, m_lastToday.day) <
                DayNumber(entry.year, entry.month, entry.day))
                ++moved.afterLastToday;
        }
    }

    // The past entries are safe in the archive before the file that no longer has them is written.
    if (!past.empty()) {
        const std::string archivePath = SiblingPath(path, kScheduleArchiveName);
        int error = 0;
        const auto entries = [&](cp932::FileEncoding encoding) {
            const FileText archiveText{
                encoding, (encoding == cp932::FileEncoding::Cp932) == (m_encoding == cp932::FileEncoding::Cp932)};
            std::string bytes;
            for (const CSchedule* entry : past)
                AppendEntry(bytes, *entry, archiveText);
            return bytes;
        };
        if (!AppendToArchive(archivePath, m_encoding, entries, error)) {
            if (failure)
                *failure = {ScheduleWriteFailure::File::Archive, archivePath, error};
            return false;
        }
        for (int i = 0; i < m_count && i < kTableCapacity; ++i) {
            CSchedule& entry = m_entries[i];
            if (DayNumber(today.year, today.month, today.day) > DayNumber(entry.year, entry.month, entry.day))
                entry.archived = true;
        }
    }
    if (report)
        *report = moved;
    if (!WriteFileAtomically(path, FileBytes(staying))) {
        if (failure)
            *failure = {ScheduleWriteFailure::File::Schedule, path, errno};
        return false;
    }
    m_lastToday = today;
    return true;
}

std::string ScheduleTable::FileBytes(const std::vector<const CSchedule*>& kept) const
{
    const FileText text{m_encoding};
    // A file read without a line gets the header, and so does one left without any; any other
    // keeps what it had.
    std::string file = m_pieces.empty() ? text.Of(ScheduleHeader()) : std::string();
    const auto add = [&file](std::string_view bytes) {
        if (!file.empty() && file.back() != '\n' && file.back() != '\r' && !bytes.empty())
            file += '\n';  // a last line without its end is followed by more
        file += bytes;
    };
    const auto addEntry = [&](const CSchedule& entry) {
        if (entry.AsRead(text)) {
            add(entry.fileLines);
        } else {
            std::string bytes;
            AppendEntry(bytes, entry, text);
            add(bytes);
        }
    };
    std::vector<bool> placed(kept.size(), false);
    for (const FilePiece& piece : m_pieces) {
        if (piece.uid.empty()) {
            add(piece.text);
            continue;
        }
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!placed[k] && kept[k]->uid == piece.uid) {
                addEntry(*kept[k]);
                placed[k] = true;
                break;
            }
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!placed[k])
            addEntry(*kept[k]);
    }
    if (file.empty())
        file = text.Of(ScheduleHeader());
    return (m_encoding == cp932::FileEncoding::Utf8WithBom ? std::string(cp932::kUtf8Bom) : std::string()) + file;
}

std::vector<std::string> ScheduleTable::ToUtf8()
{
    std::vector<std::string> odd;
    if (m_encoding != cp932::FileEncoding::Cp932)
        return odd;
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    for (FilePiece& piece : m_pieces)
        piece.text = cp932::ToUtf8(piece.text);
    for (int i = 0; i < m_count; ++i) {
        CSchedule& entry = m_entries[i];
        entry.fileLines = cp932::ToUtf8(entry.fileLines);
        entry.fileTitle = cp932::ToUtf8(entry.fileTitle);
        entry.fileBody = cp932::ToUtf8(entry.fileBody);
        if ((entry.title + entry.body).find(kReplacement) != std::string::npos) {
            char date[32];
            std::snprintf(date, sizeof date, "%04d/%02d/%02d ", entry.year, entry.month, entry.day);
            odd.push_back(date + entry.title);
        }
    }
    m_encoding = cp932::FileEncoding::Utf8WithBom;
    return odd;
}
