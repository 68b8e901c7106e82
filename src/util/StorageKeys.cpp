#include "util/StorageKeys.h"

#include "util/KeyFile.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct InstalledKeys
{
    CStorageKeys keys;
    StorageCipher cipher;
};

std::once_flag g_installOnce;
InstalledKeys g_installed;
std::atomic<const InstalledKeys*> g_installedKeys{nullptr};

bool ReadMask(CKeyFile& file, const char* name, uint32_t& mask, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!file.GetBytes(name, 4, bytes)) {
        error = file.GetLastError();
        return false;
    }
    // Written as one reads a hexadecimal number: most significant digits first.
    mask = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

} // namespace

bool ReadStorageKeys(CKeyFile& file, CStorageKeys& keys, std::string& error)
{
    std::vector<uint8_t> key;
    if (!file.GetBytes("storage_key", kStorageKeyLength, key)) {
        error = file.GetLastError();
        return false;
    }
    if (std::find(key.begin(), key.end(), 0) != key.end()) {
        error = "The key file entry \"storage_key\" must not contain a zero byte.";
        return false;
    }
    if (!ReadMask(file, "storage_mask_left", keys.maskLeft, error) ||
        !ReadMask(file, "storage_mask_right", keys.maskRight, error))
        return false;
    std::copy(key.begin(), key.end(), keys.key.begin());
    return true;
}

bool LoadStorageKeys(const std::string& keyFilePath, CStorageKeys& keys, std::string& error)
{
    CKeyFile file;
    if (!file.Load(keyFilePath)) {
        error = file.GetLastError();
        return false;
    }
    return ReadStorageKeys(file, keys, error);
}

void MakeStorageCipher(const CStorageKeys& keys, StorageCipher& cipher)
{
    blowfish_key_setup(cipher.context, keys.key.data(), keys.key.size());
    cipher.maskLeft = keys.maskLeft;
    cipher.maskRight = keys.maskRight;
}

bool SetStorageKeys(const CStorageKeys& keys)
{
    std::call_once(g_installOnce, [&keys] {
        g_installed.keys = keys;
        MakeStorageCipher(keys, g_installed.cipher);
        g_installedKeys.store(&g_installed, std::memory_order_release);
    });
    return g_installed.keys == keys;
}

const StorageCipher* GetStorageCipher()
{
    const InstalledKeys* installed = g_installedKeys.load(std::memory_order_acquire);
    return installed ? &installed->cipher : nullptr;
}
