#pragma once
// The key material of the program's stored files: one 40-byte Blowfish key shared by the
// masking layer of the parameter database and the enciphered container, and the two 32-bit
// masks that bind each masked block to its place in the file. The values are settings read
// from the key file in the program's data folder (entries "storage_key", "storage_mask_left"
// and "storage_mask_right"); tests install their own. No key is ever logged.
#include "util/Blowfish.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CKeyFile;

const size_t kStorageKeyLength = 40;

struct CStorageKeys
{
    std::array<uint8_t, kStorageKeyLength> key{};
    uint32_t maskLeft = 0;
    uint32_t maskRight = 0;

    bool operator==(const CStorageKeys& other) const
    {
        return key == other.key && maskLeft == other.maskLeft && maskRight == other.maskRight;
    }
};

// The key schedule of a key, ready for use, with the masks.
struct StorageCipher
{
    BlowfishContext context;
    uint32_t maskLeft = 0;
    uint32_t maskRight = 0;
};

// The three storage entries of a loaded key file. The key is used as a terminated byte
// string of full length, so it must not contain a zero byte.
bool ReadStorageKeys(CKeyFile& file, CStorageKeys& keys, std::string& error);
// Loads the key file and reads the storage entries from it.
bool LoadStorageKeys(const std::string& keyFilePath, CStorageKeys& keys, std::string& error);

void MakeStorageCipher(const CStorageKeys& keys, StorageCipher& cipher);

// Makes these keys the program's storage keys. The key schedule is computed once, by the first
// call, from any thread; later calls change nothing and return whether they named the same keys.
bool SetStorageKeys(const CStorageKeys& keys);
// The installed key schedule, shared read-only by every user; null before SetStorageKeys.
const StorageCipher* GetStorageCipher();
