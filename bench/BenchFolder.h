#pragma once
// The setting of a benchmark: the tests' host (today 2024-01-01, a fatal message thrown) on a
// temporary folder of definition files, removed at the end.

#include "io/Cp932.h"
#include "tests/support/FakeHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class BenchFolder {
public:
    // The shipped definition files.
    BenchFolder() : BenchFolder(std::vector<std::pair<std::string, std::string>>{})
    {
        for (const auto& entry : std::filesystem::directory_iterator(TAVRINE_DATA_DIR)) {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), m_host.programFolder + entry.path().filename().string());
        }
    }
    // Files of the texts given, name and UTF-8 text, stored in CP932.
    explicit BenchFolder(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_host.programFolder = pattern + "/";
        for (const auto& [name, text] : files) {
            std::string bytes;
            cp932::FromUtf8(text, bytes);
            std::ofstream(m_host.programFolder + name, std::ios::binary) << bytes;
        }
    }
    ~BenchFolder() { std::filesystem::remove_all(m_host.programFolder); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    FakeHost m_host;
};
