/*
 * Puts together the Japanese messages about the schedule file from counts, names and failure
 * records, joining the fixed UTF-8 fragments below and touching no file itself. A read's loss
 * becomes one sentence by walking a table of its counters, followed by what became of the original
 * file. A failed write becomes a sentence with the path and the reason, and that finished sentence
 * can in turn be handed to the loss message in place of a backup name. The list of quoted entry
 * names is built in one place for both the loss message and the one about the change to UTF-8.
 */
#include "ScheduleNotices.h"

#include "io/AtomicFile.h"
#include "io/MessageText.h"

#include <string_view>

namespace {

// The text ends with an open bracket, which kLossEnd closes after the list of losses.
inline constexpr std::string_view kLossStart{"スケジュール定義ファイルの一部を読み込めませんでした（"};
inline constexpr std::string_view kLossEnd{"）。"};
inline constexpr std::string_view kComma{"、"};
// The 513 is part of the text and does not follow kTableCapacity; a new capacity needs new words
// here and in the store's kTableFull.
inline constexpr std::string_view kEntries{"513件目からの予定"};
inline constexpr std::string_view kBodies{"長すぎる備考"};
inline constexpr std::string_view kBlocks{"最初の予定より前の備考"};
inline constexpr std::string_view kLines{"長すぎる行"};
inline constexpr std::string_view kNuls{"NUL文字で切れた行"};
inline constexpr std::string_view kUnreadable{"読めない予定"};
inline constexpr std::string_view kAltered{"UTF-8として読めないバイトを含む予定"};
inline constexpr std::string_view kNameStart{"「"};
inline constexpr std::string_view kNameEnd{"」"};
inline constexpr std::string_view kMoreNames{"など"};
inline constexpr std::string_view kCount{"件"};
inline constexpr std::string_view kLineCount{"行"};
inline constexpr std::string_view kKeptAs{"元のファイルは"};
inline constexpr std::string_view kKeptAsEnd{"に残しました。"};
inline constexpr std::string_view kNotKept{"元のファイルを残せないため、スケジュール定義ファイルには書き込みません。"};
inline constexpr std::string_view kUntouched{"ファイルは変更していません。"};
inline constexpr std::string_view kMovedStart{"日付の過ぎた予定"};
inline constexpr std::string_view kMovedEnd{
    "件をScheduleArchive.Defに移しました。時計が合っているか確かめてください。"};

using Names = char[kTextSize];

// One kind of loss: the counter to read, its wording, the counting word after the number and,
// where the read keeps names, the list of them. A null `names` means a number alone.
struct LossPart {
    int ScheduleReadLoss::*count;
    std::string_view what;
    std::string_view unit;
    Names ScheduleReadLoss::*names = nullptr;
};

// The rows stand in the order the message lists them. A counter added to ScheduleReadLoss needs a
// row here as well as a place in Any(), or the message would leave it out.
constexpr LossPart kLossParts[] = {
    {&ScheduleReadLoss::unreadable, kUnreadable, kCount, &ScheduleReadLoss::unreadableNames},
    {&ScheduleReadLoss::entries, kEntries, kCount},
    {&ScheduleReadLoss::bodies, kBodies, kCount},
    {&ScheduleReadLoss::blocks, kBlocks, kCount},
    {&ScheduleReadLoss::lines, kLines, kLineCount},
    {&ScheduleReadLoss::nuls, kNuls, kLineCount},
    {&ScheduleReadLoss::altered, kAltered, kCount, &ScheduleReadLoss::alteredNames},
};

// 「2030/01/01 会議」「…」 for the names kept, and "など" when not all of them are.
std::string NamesOf(std::string_view names, int count)
{
    std::string text;
    int named = 0;
    // Each name ends with a line feed, and text after the last one is not used. "2030/01/01 会議\n"
    // with a count of 3 gives 「2030/01/01 会議」など, as one name stands for three entries.
    for (std::size_t end; (end = names.find('\n')) != std::string_view::npos; names.remove_prefix(end + 1)) {
        text += kNameStart;
        text += names.substr(0, end);
        text += kNameEnd;
        ++named;
    }
    if (named < count)
        text += kMoreNames;
    return text;
}

}  // namespace

std::string ReadLossMessage(const ScheduleReadLoss& loss, ReadLossKept kept, const std::string& backupName)
{
    std::string text(kLossStart);
    bool first = true;
    // With 1 unreadable entry and 2 cut lines this gives "読めない予定1件", its names, then "、長すぎる行2行"; a
    // counter at 0 adds neither words nor a comma.
    for (const LossPart& part : kLossParts) {
        if (loss.*part.count <= 0)
            continue;
        if (!first)
            text += kComma;
        first = false;
        text += part.what;
        text += std::to_string(loss.*part.count);
        text += part.unit;
        if (part.names)
            text += NamesOf(loss.*part.names, loss.*part.count);
    }
    text += kLossEnd;
    switch (kept) {
    case ReadLossKept::Backup:
        text += kKeptAs;
        text += backupName;
        text += kKeptAsEnd;
        break;
    case ReadLossKept::NoBackup:
        // Here `backupName` holds a whole sentence that says why no copy was made, so it stands
        // alone without kKeptAs around it; an empty one falls back to the general wording.
        text += backupName.empty() ? std::string(kNotKept) : backupName;
        break;
    case ReadLossKept::Untouched:
        text += kUntouched;
        break;
    }
    return text;
}

std::string ArchiveMessage(int moved)
{
    return std::string(kMovedStart) + std::to_string(moved) + std::string(kMovedEnd);
}

namespace {

// The two openings that take a reason end with an open bracket closed by kReasonEnd;
// kNamesTakenStart has its closing bracket inside kNamesTakenEnd.
inline constexpr std::string_view kArchiveFailed{
    "日付の過ぎた予定をScheduleArchive.Defに移せないため、スケジュール定義ファイルに書き込みません（"};
inline constexpr std::string_view kBackupFailed{
    "元のファイルを残せないため、スケジュール定義ファイルに書き込みません（"};
inline constexpr std::string_view kNamesTakenStart{"元のファイルを残す名前が空いていないため（"};
inline constexpr std::string_view kNamesTakenMiddle{"から"};
inline constexpr std::string_view kNamesTakenEnd{
    "9999まで使われています）、スケジュール定義ファイルに書き込みません。要らないものを消してください。"};
inline constexpr std::string_view kNotRegular{"普通のファイルではありません"};
inline constexpr std::string_view kReasonEnd{"）。"};

}  // namespace

std::string WriteFailureMessage(const ScheduleWriteFailure& failure)
{
    using File = ScheduleWriteFailure::File;
    const std::string path = PathText(failure.path);
    // This case has no system error to tell. The path is named twice to show the range of taken
    // names, from the plain ".bak" one to the one ending in 9999.
    if (failure.file == File::BackupNamesTaken)
        return std::string(kNamesTakenStart) + path + std::string(kNamesTakenMiddle) + path +
               std::string(kNamesTakenEnd);
    // kNotARegularFile is a value of its own beside the errno ones, so it gets its own words
    // instead of the system's.
    const std::string reason =
        path + ": " + (failure.error == kNotARegularFile ? std::string(kNotRegular) : SystemErrorText(failure.error));
    // Whatever is not the archive is worded as a failed backup; ScheduleStore answers a failure of
    // the schedule file itself with its own text before it comes here.
    const std::string_view start = failure.file == File::Archive ? kArchiveFailed : kBackupFailed;
    return std::string(start) + reason + std::string(kReasonEnd);
}

std::string Utf8SavedMessage(const std::string& backupName, const std::vector<std::string>& odd)
{
    std::string text = "Schedule.DefをUTF-8で保存しました。";
    if (!backupName.empty())
        text += std::string(kKeptAs) + backupName + std::string(kKeptAsEnd);
    if (odd.empty())
        return text;
    text += "Shift_JISとして読めないバイトを含む予定" + std::to_string(odd.size()) + std::string(kCount);
    std::string names;
    // NamesOf expects a line feed after every name. Since the count passed is the number of names,
    // "など" is not added here.
    for (const std::string& name : odd)
        names += name + "\n";
    return text + NamesOf(names, static_cast<int>(odd.size())) + "は、読めない所を「\xEF\xBF\xBD」にしました。";
}
