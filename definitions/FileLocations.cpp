/*
 * Settles, from the program's folder and the environment, the path of each definition, schedule
 * and settings file, and words the messages for when that fails. DecideFileLocations starts with
 * every file beside the program; if that folder will not do, it checks or makes the user's folder,
 * has first files copied there, and then picks each path by what exists. Failures travel in the
 * LocationDecision rather than as exceptions raised here, and the message functions turn that same
 * record into text. The one shared state is a borrowed pointer to the installed locations, which
 * CurrentFileLocations reads.
 */
#include "FileLocations.h"

#include "ScheduleReports.h"

#include "io/AtomicFile.h"
#include "io/EngineHost.h"
#include "io/MessageText.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

// The same bare name is used in the program's folder and the user's, so swapping the folder in
// front is all it takes to choose between two copies.
constexpr const char* kEraFile = "元号.Def";
constexpr const char* kHolidayFile = "祝日.Def";
constexpr const char* kAlmanacFile = "暦日.Def";
constexpr const char* kSelectedFile = "暦注.Def";
constexpr const char* kUserFile = "Usr.Def";
constexpr const char* kScheduleFile = "Schedule.Def";
constexpr const char* kSettingsFile = "Tavrine.Ini";
constexpr const char* kSystemMark = "system-install";
// Joined straight onto HOME, hence the leading slash: /home/a gives /home/a/.local/lib/tavrine/.
constexpr const char* kPerUserInstall = "/.local/lib/tavrine/";

inline constexpr std::string_view kNoHome{
    "ホームフォルダーがわからないため、予定を保存するフォルダーを決められません（HOMEを設定してください）。"};
inline constexpr std::string_view kNoUserFolder{"予定を保存するフォルダーを作れません: "};
inline constexpr std::string_view kNoFirstFile{"予定を保存するフォルダーに最初のファイルを作れません: "};
inline constexpr std::string_view kFolderStart{"予定を保存するフォルダー "};
inline constexpr std::string_view kAbove{" の上のフォルダー "};
inline constexpr std::string_view kOthersWrite{
    " は他のユーザーも書き込めるため安全ではありません。自分だけが書き込めるようにしてください: chmod "};
inline constexpr std::string_view kNotOwned{" の持ち主が自分ではないため安全ではありません（uid "};
inline constexpr std::string_view kNotOwnedItself{"）。自分のフォルダーを作り直してください: mv "};
inline constexpr std::string_view kNotOwnedAbove{"）。自分のフォルダーの中に置いてください（XDG_DATA_HOME）。"};
inline constexpr std::string_view kNotAFolder{" はフォルダーではありません。"};
inline constexpr std::string_view kUnreadable{" を調べられません: "};
inline constexpr std::string_view kForeignLink{" への途中のリンク "};
inline constexpr std::string_view kForeignLinkOwner{" は他のユーザー（uid "};
inline constexpr std::string_view kForeignLinkEnd{
    "）のもので、向きを変えられるため安全ではありません。自分のリンクにするか、リンクを通らない場所にしてください。"};
inline constexpr std::string_view kCopiedStart{"以前のフォルダー "};
inline constexpr std::string_view kCopiedMiddle{" の予定とユーザー定義を "};
inline constexpr std::string_view kCopiedEnd{
    " にコピーしました。これからはこちらを使います。元のファイルはそのまま残っています。"};

// Borrowed, not owned: the object behind it must outlive every call of CurrentFileLocations, or be
// uninstalled first with nullptr.
const FileLocations* g_installed = nullptr;

// Any entry of that name, a broken link included: what the user put there is read, or fails.
bool Present(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Follows links, unlike Present: a link to a regular file counts, a broken link or a folder does
// not.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The value of an environment variable when it is an absolute path, otherwise empty.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives null, so that is tested before the first character; an empty value
    // fails the '/' test.
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// $XDG_DATA_HOME/tavrine/, else $HOME/.local/share/tavrine/; empty when neither is absolute.
std::string UserDataFolder()
{
    const std::string base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    // XdgBaseFolder leaves a trailing slash only on the root, so "/" gives "/tavrine/" and "/data"
    // gives "/data/tavrine/".
    return base.empty() ? base : base + (base == "/" ? "" : "/") + "tavrine/";
}

// The first files of a user's folder that holds no Schedule.Def yet: those of the per-user
// install when it holds a Schedule.Def, otherwise the shipped ones. Copies, never moves, and
// never replaces a file. The per-user install's folder when its appointments were copied; a
// copy that fails is a problem of the decision.
std::string GiveFirstFiles(LocationDecision& decision)
{
    const FileLocations& files = decision.files;
    const std::string home = AbsoluteFromEnvironment("HOME");
    const std::string old = home.empty() ? std::string() : home + kPerUserInstall;
    // The two folders can be one: XDG_DATA_HOME set to $HOME/.local/lib makes the user's folder
    // the per-user install itself, and there is then nothing to copy from it.
    const bool fromOld = !old.empty() && old != files.userFolder && IsRegularFile(old + kScheduleFile);
    // Chosen file by file: a per-user install with a Schedule.Def but no Usr.Def still yields the
    // shipped Usr.Def.
    const auto source = [&](const char* name) {
        return fromOld && IsRegularFile(old + name) ? old + name : files.programFolder + name;
    };
    const auto copy = [&](const std::string& from, const char* name) {
        // Cleared so that a value left by an earlier call is not reported as the reason for this
        // failure; if the copy fails without setting errno, EIO stands in.
        errno = 0;
        const CopyResult result = CopyFileIfMissing(from, files.userFolder + name);
        // Only the first failure is recorded, so failedPath and error belong to the same file.
        if (result == CopyResult::Failed && decision.problem == LocationProblem::None) {
            decision.problem = LocationProblem::NoFirstFiles;
            decision.failedPath = files.userFolder + name;
            decision.error = errno ? errno : EIO;
        }
        return result;
    };
    copy(source(kUserFile), kUserFile);
    // Settings have no shipped fallback here: without a Tavrine.Ini in the per-user install, none
    // is copied.
    if (fromOld && IsRegularFile(old + kSettingsFile))
        copy(old + kSettingsFile, kSettingsFile);
    // Last: a Schedule.Def says the folder has had its first files.
    const CopyResult schedule = copy(source(kScheduleFile), kScheduleFile);
    // Another result than Copied, such as a Schedule.Def that turned up meanwhile, gives an empty
    // string, so no copying of appointments is announced.
    return fromOld && schedule == CopyResult::Copied ? old : std::string();
}

}  // namespace

// Plain joining of strings: without its trailing "/", "/opt/x" would give "/opt/xSchedule.Def".
FileLocations FilesBeside(const std::string& folder)
{
    FileLocations files;
    files.programFolder = folder;
    files.userFolder = folder;
    files.eraPath = folder + kEraFile;
    files.holidayPath = folder + kHolidayFile;
    files.almanacPath = folder + kAlmanacFile;
    files.selectedPath = folder + kSelectedFile;
    files.userPath = folder + kUserFile;
    files.schedulePath = folder + kScheduleFile;
    files.settingsPath = folder + kSettingsFile;
    return files;
}

std::string XdgBaseFolder(const char* variable, const char* underHome)
{
    std::string base = AbsoluteFromEnvironment(variable);
    if (base.empty()) {
        const std::string home = AbsoluteFromEnvironment("HOME");
        if (home.empty())
            return {};
        base = home + "/" + underHome;
    }
    // "/data//" becomes "/data"; the size test keeps "/" from shrinking to nothing.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

LocationDecision DecideFileLocations(const std::string& programFolder, FileUse use)
{
    LocationDecision decision;
    FileLocations& files = decision.files;
    files = FilesBeside(programFolder);
    const std::string home = AbsoluteFromEnvironment("HOME");
    // All three conditions must hold to keep everything beside the program. The result of this
    // check is not stored, so decision.folder speaks only of the user's folder.
    if (!Present(programFolder + kSystemMark) && access(programFolder.c_str(), W_OK) == 0 &&
        CheckPrivateFolder(programFolder, home).Passed())
        return decision;

    files.systemInstall = true;
    const std::string user = UserDataFolder();
    if (user.empty()) {
        // tavrine-cal reads the shipped files; the window has nowhere to write.
        if (use == FileUse::Window)
            decision.problem = LocationProblem::NoHome;
        return decision;
    }
    // Set before the folder is checked, because UnsafeFolderMessage needs userFolder when the
    // decision ends early. The settings path has no fallback to the program's folder, even when
    // the file does not exist yet.
    files.userFolder = user;
    files.settingsPath = user + kSettingsFile;
    if (use == FileUse::ReadOnly) {
        // Nothing is read from a folder that is not there.
        if (Present(user))
            decision.folder = CheckPrivateFolder(user, home);
    } else {
        // Made and checked in one walk: a folder others may write is never written, nor made
        // inside such a folder.
        decision.folder = MakePrivateFolder(user, home);
        // Tested ahead of the general check so that a folder that could not be made is reported
        // with its system error, not as an unsafe one.
        if (decision.folder.fault == FolderFault::Unmade) {
            decision.problem = LocationProblem::NoUserFolder;
            decision.error = decision.folder.error;
            return decision;
        }
        if (!decision.folder.Passed()) {
            decision.problem = LocationProblem::UnsafeFolder;
            return decision;
        }
        if (!Present(user + kScheduleFile))
            files.copiedFrom = GiveFirstFiles(decision);
        // GiveFirstFiles reports a failed copy through the decision it was handed, not through its
        // return value.
        if (decision.problem != LocationProblem::None)
            return decision;
    }
    // What the user put in their folder is read from there, the rest from the program's.
    const auto pick = [&](const char* name) { return Present(user + name) ? user + name : programFolder + name; };
    files.eraPath = pick(kEraFile);
    files.holidayPath = pick(kHolidayFile);
    files.almanacPath = pick(kAlmanacFile);
    files.selectedPath = pick(kSelectedFile);
    files.userPath = pick(kUserFile);  // the shipped one when the user removed theirs
    // The window's path stays in the user's folder whether or not the file exists, so its
    // appointments never go to the shipped file; a reader may fall back to that one.
    files.schedulePath = use == FileUse::Window ? user + kScheduleFile : pick(kScheduleFile);
    return decision;
}

void RemoveLeftoversOfWrites(const FileLocations& files)
{
    // Keeps the slash. With no slash in the path, rfind gives npos, adding 1 wraps to 0, and the
    // folder is empty, which leaves a relative name.
    const std::string scheduleFolder = files.schedulePath.substr(0, files.schedulePath.rfind('/') + 1);
    // Usr.Def is built from userFolder because userPath may point at the shipped file.
    const std::string written[] = {
        files.schedulePath,
        files.schedulePath + kScheduleBackupSuffix,
        scheduleFolder + kScheduleArchiveName,  // written whole by earlier versions
        files.settingsPath,
        files.userFolder + kUserFile,  // a first file's copy
    };
    for (const std::string& path : written)
        RemoveLeftoverTemporaries(path);
}

void SetFileLocations(const FileLocations* files)
{
    g_installed = files;
}

// Returns a copy, so a later SetFileLocations does not alter what a caller already holds.
FileLocations CurrentFileLocations()
{
    return g_installed ? *g_installed : FilesBeside(Host().ProgramFolder());
}

std::string LocationProblemMessage(const LocationDecision& decision)
{
    switch (decision.problem) {
    case LocationProblem::NoHome:
        return std::string(kNoHome);
    case LocationProblem::NoUserFolder:
        // The folder is worked out afresh from the environment, so it matches the decision only
        // while those variables are unchanged.
        return std::string(kNoUserFolder) + PathText(UserDataFolder()) + ": " + SystemErrorText(decision.error);
    case LocationProblem::UnsafeFolder:
        return UnsafeFolderMessage(decision.files.userFolder, decision.folder);
    case LocationProblem::NoFirstFiles:
        return std::string(kNoFirstFile) + PathText(decision.failedPath) + ": " + SystemErrorText(decision.error);
    case LocationProblem::None:
        break;
    }
    return {};
}

std::string CopiedFilesMessage(const FileLocations& files)
{
    return std::string(kCopiedStart) + PathText(files.copiedFrom) + std::string(kCopiedMiddle) +
           PathText(files.userFolder) + std::string(kCopiedEnd);
}

std::string UnsafeFolderMessage(const std::string& userFolder, const FolderCheck& check)
{
    std::string folder = userFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string at = PathText(check.folder);
    std::string message = std::string(kFolderStart) + PathText(folder);
    // Returns before the "folder above" wording is added, since here check.folder names the link.
    if (check.fault == FolderFault::ForeignLink)
        return message + std::string(kForeignLink) + at + std::string(kForeignLinkOwner) + std::to_string(check.owner) +
               std::string(kForeignLinkEnd);
    if (check.above)
        message += std::string(kAbove) + at;
    switch (check.fault) {
    case FolderFault::OthersWrite:
        // A folder above only loses write access for group and others, keeping its other rights;
        // the user's own folder is closed to everyone else with 700.
        return message + std::string(kOthersWrite) + (check.above ? "go-w " : "700 ") + at;
    case FolderFault::NotOwned:
        message += std::string(kNotOwned) + std::to_string(check.owner);
        // Moving aside is suggested only for the user's own folder, giving "mv X X.old"; for one
        // above, the advice is another place.
        return message +
               (check.above ? std::string(kNotOwnedAbove) : std::string(kNotOwnedItself) + at + " " + at + ".old");
    case FolderFault::NotAFolder:
        return message + std::string(kNotAFolder);
    case FolderFault::Unreadable:
    case FolderFault::Unmade:
        return message + std::string(kUnreadable) + SystemErrorText(check.error);
    // ForeignLink has already returned above; None drops the text begun so far and gives an empty
    // string.
    case FolderFault::ForeignLink:
    case FolderFault::None:
        break;
    }
    return {};
}
