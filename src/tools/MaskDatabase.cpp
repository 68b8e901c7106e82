// velmora-mask: writes the masked form of a plain SQLite parameter database, as the program
// reads it through its masking layer. The build uses it to produce the shipped "diags.dbe".
//
//     velmora-mask KEYFILE PLAIN.sqlite OUT.dbe
#include "util/MaskIo.h"
#include "util/StorageKeys.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: velmora-mask KEYFILE PLAIN.sqlite OUT.dbe\n");
        return 2;
    }
    CStorageKeys keys;
    std::string error;
    if (!LoadStorageKeys(argv[1], keys, error) || !MaskDatabaseFile(argv[2], argv[3], keys, error)) {
        std::fprintf(stderr, "velmora-mask: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
