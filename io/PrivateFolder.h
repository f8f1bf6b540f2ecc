#pragma once
// Whether a folder is the user's alone, as secure shells check theirs: it belongs to the user
// and neither group nor others may write it, nor any folder above it (up to the user's home
// for a folder inside it, else up to "/"). Above it, a folder may also belong to root, and a
// sticky folder that others may write (the system's temporary folder) passes: others cannot
// replace its entries.

#include <sys/types.h>

#include <string>

enum class FolderFault {
    None,
    Unreadable,  // stat or realpath failed: error says why
    NotAFolder,
    NotOwned,     // owner: who it belongs to
    OthersWrite,  // group or others may write it
};

struct FolderCheck {
    FolderFault fault = FolderFault::None;
    std::string folder;  // the folder at fault, without a trailing "/"
    bool above = false;  // it lies above the folder checked
    uid_t owner = 0;
    int error = 0;
    bool Passed() const { return fault == FolderFault::None; }
};

// folder with or without a trailing "/"; home: the user's home folder, empty when unknown.
// The folder's real path is checked, and the folders above the path as given when it is a link.
FolderCheck CheckPrivateFolder(const std::string& folder, const std::string& home);
// The same check for a folder that is about to be made inside folder: folder is checked as one
// above it (root may own it; sticky passes).
FolderCheck CheckFolderToMakeIn(const std::string& folder, const std::string& home);

// Makes each missing folder on the way to folder (with a trailing "/") with mode 0700, whatever
// the umask; true when folder is a folder at the end, otherwise error says why.
bool MakeFolders(const std::string& folder, int& error);
