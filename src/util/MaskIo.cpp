#include "util/MaskIo.h"

#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/FileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const size_t kSqliteHeaderSize = 100;
const uint8_t kWalFormat = 2;

// Binds each whole block of the buffer to its file offset.
void TweakBlocks(const StorageCipher& cipher, uint8_t* buffer, size_t length, uint32_t startOffset)
{
    for (size_t k = 0; k + kBlowfishBlockSize <= length; k += kBlowfishBlockSize) {
        uint32_t left = LoadLittleEndian32(buffer + k);
        uint32_t right = LoadLittleEndian32(buffer + k + 4);
        mask_io_tweak(cipher, left, right, startOffset + static_cast<uint32_t>(k));
        StoreLittleEndian32(buffer + k, left);
        StoreLittleEndian32(buffer + k + 4, right);
    }
}

// Whole blocks: the tweak and the cipher as two passes, so the cipher runs over the whole
// buffer at its best speed.
void TransformWholeBlocks(const StorageCipher& cipher, MaskDirection direction, uint8_t* buffer, size_t length,
                          uint32_t startOffset)
{
    if (direction == MaskDirection::Encipher) {
        TweakBlocks(cipher, buffer, length, startOffset);
        blowfish_encrypt_blocks(cipher.context, buffer, length);
    } else {
        blowfish_decrypt_blocks(cipher.context, buffer, length);
        TweakBlocks(cipher, buffer, length, startOffset);
    }
}

// The page size of a plain database file from its header, 0 when the header is not one.
uint32_t PageSizeOf(const uint8_t* header)
{
    if (std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
        return 0;
    const uint32_t stored = uint32_t(header[16]) << 8 | header[17];
    const uint32_t pageSize = stored == 1 ? 65536 : stored;
    const bool powerOfTwo = pageSize != 0 && (pageSize & (pageSize - 1)) == 0;
    return powerOfTwo && pageSize >= 512 && pageSize <= 65536 ? pageSize : 0;
}

bool CheckPlainDatabase(CFileStream& plain, uint32_t& pageSize, std::string& error)
{
    uint8_t header[kSqliteHeaderSize];
    const int64_t length = plain.GetLength();
    pageSize = plain.Read(header, sizeof header) == sizeof header ? PageSizeOf(header) : 0;
    if (pageSize == 0) {
        error = "is not an SQLite database";
        return false;
    }
    // The masking layer offers SQLite no shared memory, so a database in WAL mode cannot open.
    if (header[18] == kWalFormat || header[19] == kWalFormat) {
        error = "is in WAL mode; switch it to a rollback journal first (PRAGMA journal_mode = DELETE)";
        return false;
    }
    if (length % pageSize != 0) {
        error = "is not a whole number of database pages";
        return false;
    }
    plain.Seek(0, CFileStream::SeekBegin);
    return true;
}

} // namespace

void mask_io_block(const StorageCipher& cipher, MaskDirection direction, uint8_t* buffer, size_t length,
                   uint32_t startOffset)
{
    const size_t whole = length - length % kBlowfishBlockSize;
    TransformWholeBlocks(cipher, direction, buffer, whole, startOffset);
    if (whole == length)
        return;

    uint8_t block[kBlowfishBlockSize];
    std::memset(block, ' ', sizeof block);
    std::memcpy(block, buffer + whole, length - whole);
    TransformWholeBlocks(cipher, direction, block, sizeof block, startOffset + static_cast<uint32_t>(whole));
    std::memcpy(buffer + whole, block, length - whole);
}

bool MaskDatabaseFile(const std::string& plainPath, const std::string& maskedPath, const CStorageKeys& keys,
                      std::string& error)
{
    StorageCipher cipher;
    MakeStorageCipher(keys, cipher);
    try {
        CFileStream plain(plainPath, CFileStream::OpenRead, 0);
        uint32_t pageSize = 0;
        std::string problem;
        if (!CheckPlainDatabase(plain, pageSize, problem)) {
            error = plainPath + " " + problem + ".";
            return false;
        }

        CFileReplacement replacement(maskedPath);
        try {
            CFileStream masked(replacement.GetTempPath(), CFileStream::OpenCreateWrite, 0);
            std::vector<uint8_t> page(pageSize);
            uint32_t offset = 0;
            while (plain.Read(page.data(), page.size()) == page.size()) {
                mask_io_block(cipher, MaskDirection::Encipher, page.data(), page.size(), offset);
                masked.Write(page.data(), page.size());
                offset += pageSize;
            }
            masked.Close();
        } catch (const CFileException& failure) {
            throw replacement.ForTarget(failure);
        }
        replacement.Commit();
        return true;
    } catch (const CFileException& fileError) {
        error = fileError.what();
        return false;
    }
}
