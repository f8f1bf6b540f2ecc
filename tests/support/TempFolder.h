#pragma once
// A temporary folder for one test, removed with everything in it at the end. Files are
// written from readable UTF-8 text converted to CP932, as the definition files are stored.

#include "io/Cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/", as the program's folder is given.
    std::string Folder() const { return m_path.string() + "/"; }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }

    // Writes bytes as they stand.
    std::string WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    // Writes UTF-8 text converted to CP932.
    std::string Write(const std::string& name, const std::string& utf8) const
    {
        std::string bytes;
        EXPECT_TRUE(cp932::FromUtf8(utf8, bytes)) << "not CP932: " << utf8;
        return WriteBytes(name, bytes);
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};

// CP932 bytes of UTF-8 text, for comparing with the engine's texts.
inline std::string Sjis(const std::string& utf8)
{
    std::string bytes;
    EXPECT_TRUE(cp932::FromUtf8(utf8, bytes)) << "not CP932: " << utf8;
    return bytes;
}

// The names in a folder.
inline std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
inline std::set<std::string> NamesIn(const TempFolder& folder)
{
    return NamesIn(folder.Folder());
}

// A file's permission bits.
inline mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}
