#include "PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string RealPath(const std::string& path, int& error)
{
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    error = real ? 0 : errno;
    return real ? std::string(real.get()) : std::string();
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

bool Inside(const std::string& path, const std::string& folder)
{
    return path == folder || folder == "/" ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// Checks path, then each folder above it up to stop (or "/"); the first is the folder itself
// unless onlyAbove.
FolderCheck CheckChain(std::string path, const std::string& stop, bool onlyAbove)
{
    const uid_t me = geteuid();
    FolderCheck check;
    for (bool itself = !onlyAbove;; itself = false) {
        check.folder = path;
        check.above = !itself;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            check.fault = FolderFault::Unreadable;
            check.error = errno;
            return check;
        }
        check.owner = st.st_uid;
        const bool sticky = !itself && (st.st_mode & S_ISVTX) != 0;
        if (!S_ISDIR(st.st_mode))
            check.fault = FolderFault::NotAFolder;
        else if (st.st_uid != me && (itself || st.st_uid != 0))
            check.fault = FolderFault::NotOwned;
        else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
            check.fault = FolderFault::OthersWrite;
        if (check.fault != FolderFault::None || path == stop || path == "/")
            return check;
        path = Parent(path);
    }
}

}  // namespace

namespace {

FolderCheck Check(const std::string& folder, const std::string& home, bool itself)
{
    const std::string given = WithoutTrailingSlash(folder);
    int error = 0;
    const std::string real = RealPath(given, error);
    if (real.empty()) {
        FolderCheck check;
        check.fault = FolderFault::Unreadable;
        check.folder = given;
        check.error = error;
        return check;
    }
    const std::string realHome = home.empty() ? std::string() : RealPath(home, error);
    const auto stopFor = [&](const std::string& path) {
        return !realHome.empty() && Inside(path, realHome) ? realHome : std::string("/");
    };
    FolderCheck check = CheckChain(real, stopFor(real), !itself);
    // A link: whoever may replace it may point it elsewhere.
    if (check.Passed() && given != real && given.front() == '/' && given != "/")
        check = CheckChain(Parent(given), stopFor(Parent(given)), true);
    return check;
}

}  // namespace

FolderCheck CheckPrivateFolder(const std::string& folder, const std::string& home)
{
    return Check(folder, home, true);
}

FolderCheck CheckFolderToMakeIn(const std::string& folder, const std::string& home)
{
    return Check(folder, home, false);
}

bool MakeFolders(const std::string& folder, int& error)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            chmod(part.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    struct stat st;
    error = stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error == 0;
}
