#pragma once
// Whether a folder is the user's alone, as secure shells check theirs: it belongs to the user
// and neither group nor others may write it, nor any folder above it (up to the user's home
// for a folder inside it, else up to "/"). Above it, a folder may also belong to root, and a
// sticky folder that others may write (the system's temporary folder) passes: others cannot
// replace its entries. A symbolic link on the way must belong to the user or to root unless
// it lies in a folder that no one else may write: anyone else could point it elsewhere.
//
// The path is walked from "/" one name at a time by descriptor (links resolved on the way),
// and each folder is checked by what was opened: no one else can change what the path names
// once it has passed.

#include <sys/types.h>

#include <string>

enum class FolderFault {
    None,
    Unreadable,  // a name on the way cannot be looked at: error says why
    NotAFolder,
    NotOwned,     // owner: who it belongs to
    OthersWrite,  // group or others may write it
    ForeignLink,  // a link on the way that another user may replace (owner)
    Unmade,       // a missing folder cannot be made: error says why
};

struct FolderCheck {
    FolderFault fault = FolderFault::None;
    std::string folder;  // the folder (or link) at fault, without a trailing "/"
    bool above = false;  // it lies above the folder checked
    uid_t owner = 0;
    int error = 0;
    bool Passed() const { return fault == FolderFault::None; }
};

// folder with or without a trailing "/"; home: the user's home folder, empty when unknown.
FolderCheck CheckPrivateFolder(const std::string& folder, const std::string& home);
// The same check, making each missing folder on the way (mode 0700) as it is reached: a folder
// is made only inside one that passed, and what is found at its name, made by whoever, is what
// is checked.
FolderCheck MakePrivateFolder(const std::string& folder, const std::string& home);

// Makes each missing folder on the way to folder (with a trailing "/") with mode 0700, whatever
// the umask, without checking whose they are; true when folder is a folder at the end,
// otherwise error says why.
bool MakeFolders(const std::string& folder, int& error);
