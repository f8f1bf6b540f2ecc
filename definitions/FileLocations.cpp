#include "FileLocations.h"

#include "io/AtomicFile.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* kEraFile = "元号.Def";
constexpr const char* kHolidayFile = "祝日.Def";
constexpr const char* kAlmanacFile = "暦日.Def";
constexpr const char* kUserFile = "Usr.Def";
constexpr const char* kScheduleFile = "Schedule.Def";
constexpr const char* kSettingsFile = "Tavrine.Ini";
constexpr const char* kSystemMark = "system-install";
constexpr const char* kPerUserInstall = "/.local/lib/tavrine/";

inline constexpr Cp932Literal kNoHome{
    "ホームフォルダーがわからないため、予定を保存するフォルダーを決められません（HOMEを設定してください）。"};
inline constexpr Cp932Literal kNoUserFolder{"予定を保存するフォルダーを作れません: "};
inline constexpr Cp932Literal kCopiedStart{"以前のフォルダー "};
inline constexpr Cp932Literal kCopiedMiddle{" の予定とユーザー定義を "};
inline constexpr Cp932Literal kCopiedEnd{
    " にコピーしました。これからはこちらを使います。元のファイルはそのまま残っています。"};

const FileLocations* g_installed = nullptr;

// Any entry of that name, a broken link included: what the user put there is read, or fails.
bool Present(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The value of an environment variable when it is an absolute path, otherwise empty.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// $XDG_DATA_HOME/tavrine/, else $HOME/.local/share/tavrine/; empty when neither is absolute.
std::string UserDataFolder()
{
    const std::string base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : base + (base == "/" ? "" : "/") + "tavrine/";
}

// Makes each missing folder on the way to folder with mode 0700, whatever the umask; true when
// folder is a folder at the end.
bool MakeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0)
            chmod(part.c_str(), 0700);
        else if (errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first files of a user's folder that holds no Schedule.Def yet: those of the per-user
// install when it holds a Schedule.Def, otherwise the shipped ones. Copies, never moves, and
// never replaces a file. The per-user install's folder when its appointments were copied.
std::string GiveFirstFiles(const FileLocations& files)
{
    const std::string home = AbsoluteFromEnvironment("HOME");
    const std::string old = home.empty() ? std::string() : home + kPerUserInstall;
    const bool fromOld = !old.empty() && old != files.userFolder && IsRegularFile(old + kScheduleFile);
    const auto source = [&](const char* name) {
        return fromOld && IsRegularFile(old + name) ? old + name : files.programFolder + name;
    };
    CopyFileIfMissing(source(kUserFile), files.userFolder + kUserFile);
    if (fromOld && IsRegularFile(old + kSettingsFile))
        CopyFileIfMissing(old + kSettingsFile, files.userFolder + kSettingsFile);
    // Last: a Schedule.Def says the folder has had its first files.
    const CopyResult schedule = CopyFileIfMissing(source(kScheduleFile), files.userFolder + kScheduleFile);
    return fromOld && schedule == CopyResult::Copied ? old : std::string();
}

std::string PathForMessage(const std::string& path)
{
    std::string cp932;
    return cp932::FromUtf8(path, cp932) ? cp932 : std::string("?");
}

}  // namespace

FileLocations FilesBeside(const std::string& folder)
{
    FileLocations files;
    files.programFolder = folder;
    files.userFolder = folder;
    files.eraPath = folder + kEraFile;
    files.holidayPath = folder + kHolidayFile;
    files.almanacPath = folder + kAlmanacFile;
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
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

LocationDecision DecideFileLocations(const std::string& programFolder, FileUse use)
{
    LocationDecision decision;
    FileLocations& files = decision.files;
    files = FilesBeside(programFolder);
    if (!Present(programFolder + kSystemMark) && access(programFolder.c_str(), W_OK) == 0)
        return decision;

    files.systemInstall = true;
    const std::string user = UserDataFolder();
    if (user.empty()) {
        // tavrine-cal reads the shipped files; the window has nowhere to write.
        if (use == FileUse::Window)
            decision.problem = LocationProblem::NoHome;
        return decision;
    }
    files.userFolder = user;
    files.settingsPath = user + kSettingsFile;
    if (use == FileUse::Window) {
        if (!MakeFolders(user)) {
            decision.problem = LocationProblem::NoUserFolder;
            return decision;
        }
        if (!Present(user + kScheduleFile))
            files.copiedFrom = GiveFirstFiles(files);
    }
    // What the user put in their folder is read from there, the rest from the program's.
    const auto pick = [&](const char* name) { return Present(user + name) ? user + name : programFolder + name; };
    files.eraPath = pick(kEraFile);
    files.holidayPath = pick(kHolidayFile);
    files.almanacPath = pick(kAlmanacFile);
    files.userPath = use == FileUse::Window ? user + kUserFile : pick(kUserFile);
    files.schedulePath = use == FileUse::Window ? user + kScheduleFile : pick(kScheduleFile);
    return decision;
}

void SetFileLocations(const FileLocations* files)
{
    g_installed = files;
}

FileLocations CurrentFileLocations()
{
    return g_installed ? *g_installed : FilesBeside(Host().ProgramFolder());
}

std::string LocationProblemMessage(const LocationDecision& decision)
{
    switch (decision.problem) {
    case LocationProblem::NoHome:
        return std::string(kNoHome.view());
    case LocationProblem::NoUserFolder:
        return std::string(kNoUserFolder.view()) + PathForMessage(UserDataFolder());
    case LocationProblem::None:
        break;
    }
    return {};
}

std::string CopiedFilesMessage(const FileLocations& files)
{
    return std::string(kCopiedStart.view()) + PathForMessage(files.copiedFrom) + std::string(kCopiedMiddle.view()) +
           PathForMessage(files.userFolder) + std::string(kCopiedEnd.view());
}
