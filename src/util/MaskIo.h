#pragma once
// The block transform of the masked parameter database: Blowfish under the storage key, with
// each 8-byte block bound to its position in the file, so that equal blocks at different
// places mask differently. SQLite reads the masked file through MaskVfs; the build masks the
// plain database file with MaskDatabaseFile (tool velmora-mask).
#include "util/StorageKeys.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class MaskDirection { Encipher, Decipher };

// The first 16 bytes of every SQLite database file, its terminator included.
const char kSqliteMagic[] = "SQLite format 3";

// Binds a block to its file offset (32 bits, wrapping): each word is XORed with the offset
// XOR its mask.
inline void mask_io_tweak(const StorageCipher& cipher, uint32_t& left, uint32_t& right, uint32_t blockOffset)
{
    left ^= blockOffset ^ cipher.maskLeft;
    right ^= blockOffset ^ cipher.maskRight;
}

// Transforms a buffer in place whose first byte lies at startOffset in the file. Blocks are
// counted from the start of the buffer, so only buffers that start on a block boundary of the
// file match what was masked there. A final part shorter than 8 bytes is transformed as a
// blank-padded block and cut back, which cannot be undone: masked files are whole blocks.
void mask_io_block(const StorageCipher& cipher, MaskDirection direction, uint8_t* buffer, size_t length,
                   uint32_t startOffset);

// Writes the masked form of a plain SQLite database file, page by page, under the given keys.
// The previous masked file stays until the new one is complete. False with a reason when the
// input is not a whole database file in rollback-journal mode or a file cannot be read or written.
bool MaskDatabaseFile(const std::string& plainPath, const std::string& maskedPath, const CStorageKeys& keys,
                      std::string& error);
