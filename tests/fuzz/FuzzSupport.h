#pragma once
// What the fuzz targets share: the program's data folder of this build (its key file and masked
// parameter database, set up as the program sets them up at start-up), and a scratch folder
// of this process for the readers that take a file, so parallel runs never share a path.
#include "data/DiagDB.h"
#include "data/ProgramDatabase.h"
#include "util/StorageKeys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

// The setup of a target failed: no input can be judged, so the run stops.
[[noreturn]] inline void StopFuzzing(const std::string& reason)
{
    std::fprintf(stderr, "fuzz target setup failed: %s\n", reason.c_str());
    std::exit(1);
}

// The program's data folder of the build tree, ending in "/".
inline std::string ProgramDataFolder()
{
    return VELMORA_PROGRAM_DIR;
}

inline void InstallProgramStorageKeys()
{
    CStorageKeys keys;
    std::string error;
    if (!LoadStorageKeys(ProgramDataFolder() + "velmora.keys", keys, error) || !SetStorageKeys(keys))
        StopFuzzing("storage keys: " + error);
}

// g_DiagDB opened from diags.dbe under the program's storage keys.
inline void OpenProgramDatabase()
{
    if (!OpenParameterDatabase(g_DiagDB, ProgramDataFolder()))
        StopFuzzing("the parameter database in " + ProgramDataFolder() + " does not open");
}

// A fresh folder under the temporary folder ($TMPDIR), removed with its files when the
// process ends normally; a crashed run leaves it for the inquiry.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            StopFuzzing("no scratch folder under " + std::filesystem::temp_directory_path().string());
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // A new empty file of the folder whose name ends in suffix (".log", ".xml" ...).
    std::string NewFile(const std::string& suffix) const
    {
        std::string pattern = m_path + "/inputXXXXXX" + suffix;
        const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
        if (fd < 0)
            StopFuzzing("no file in " + m_path);
        close(fd);
        return pattern;
    }

private:
    std::string m_path;
};

// The scratch folder of this process, made on first use.
inline const ScratchFolder& Scratch()
{
    static const ScratchFolder folder;
    return folder;
}

// Replaces the file's content by the input.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.flush())
        StopFuzzing("the input cannot be written to " + path);
}
