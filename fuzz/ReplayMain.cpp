// Without libFuzzer: runs the target on every file of the folders (or the files) given, in
// name order, as CTest does with the checked-in corpus.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        // With the error code a missing path yields false instead of throwing, and so ends at the
        // message below.
        if (std::filesystem::is_directory(argv[i], error)) {
            // Does not descend: files in subfolders are left out.
            for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else if (std::filesystem::is_regular_file(argv[i], error)) {
            inputs.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    // A folder without files ends here too, so a replay that would run nothing fails instead of
    // passing.
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s corpus-folder-or-file...\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }
    // Directory order is unspecified, and targets keep static objects from one input to the next;
    // sorting makes each replay run the same sequence.
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A broken invariant aborts inside this call, so the count below is printed only when
        // every input got through.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
