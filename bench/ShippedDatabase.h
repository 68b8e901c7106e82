#pragma once
// The program's parameter database, as the build ships it next to the program, for benchmarks
// that read logs of real vehicles' parameters. VELMORA_PROGRAM_DIR names the build's folder.
#include "data/DiagDB.h"
#include "util/MaskVfs.h"
#include "util/StorageKeys.h"

#include <cstdio>
#include <cstdlib>
#include <string>

inline void OpenShippedDatabase()
{
    CStorageKeys keys;
    std::string error;
    if (!LoadStorageKeys(std::string(VELMORA_PROGRAM_DIR) + "/velmora.keys", keys, error) || !SetStorageKeys(keys) ||
        !RegisterMaskVfs() || !g_DiagDB.Open(std::string(VELMORA_PROGRAM_DIR) + "/diags.dbe", kMaskVfsName)) {
        std::fprintf(stderr, "The shipped parameter database does not open: %s\n", error.c_str());
        std::exit(1);
    }
}
