// The main of a fuzz target outside libFuzzer: runs the target once over every file of the
// folders (and every file) named on the command line, so the normal build replays each
// target's corpus as a test and an input that once crashed a reader keeps being tried.
//
//     fuzz_NAME FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The files named, with those of each folder named in the order of their names.
std::vector<fs::path> InputFiles(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int n = 1; n < argc; ++n) {
        const fs::path path = argv[n];
        if (!fs::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            if (entry.is_regular_file())
                folder.push_back(entry.path());
        }
        std::sort(folder.begin(), folder.end());
        files.insert(files.end(), folder.begin(), folder.end());
    }
    return files;
}

bool ReadInput(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && file.is_open();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<fs::path> files = InputFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE... (no input found)\n", argv[0]);
        return 2;
    }
    for (const fs::path& path : files) {
        std::vector<uint8_t> bytes;
        if (!ReadInput(path, bytes)) {
            std::fprintf(stderr, "%s cannot be read\n", path.c_str());
            return 1;
        }
        // The input in a block of its own size, so a sanitizer sees a read past its end.
        const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
