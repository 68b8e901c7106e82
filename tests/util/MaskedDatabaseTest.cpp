/*
 * Tests the masking layer for SQLite parameter databases, which has three parts. mask_io_block
 * enciphers or deciphers bytes as a function of their file offset. MaskDatabaseFile writes a
 * masked copy of a plain database. A VFS registered under kMaskVfsName lets SQLite read such a
 * copy. The fixture installs test keys, registers the VFS and builds a plain 400-row database with
 * 1024-byte pages; each test then masks it and opens the copy with sqlite3_open_v2, or directly
 * through the VFS's xOpen and file methods. The last test runs the separate masking tool as a
 * process, with a key file it writes.
 */
#include "TestStorageKeys.h"
#include "TestSupport.h"
#include "util/MaskIo.h"
#include "util/MaskVfs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

const int kRows = 400;

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string text = ReadFileBytes(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool Exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A small parameter table over several 1024-byte pages.
void MakePlainDatabase(const std::string& path, const char* journalMode = "DELETE")
{
    sqlite3* db = nullptr;
    // ASSERT in a void helper returns only from the helper, while the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // page_size takes effect only when set before the first table is created.
    ASSERT_TRUE(Exec(db, "PRAGMA page_size = 1024"));
    ASSERT_TRUE(Exec(db, std::string("PRAGMA journal_mode = ") + journalMode));
    ASSERT_TRUE(Exec(db, "CREATE TABLE params (id INTEGER PRIMARY KEY, name TEXT, scale REAL)"));
    ASSERT_TRUE(Exec(db, "BEGIN"));
    // All 400 inserts run in one transaction.
    for (int i = 1; i <= kRows; ++i)
        ASSERT_TRUE(Exec(db, "INSERT INTO params VALUES (" + std::to_string(i) + ", 'Engine parameter " +
                                 std::to_string(i) + "', " + std::to_string(i) + ".25)"));
    ASSERT_TRUE(Exec(db, "COMMIT"));
    sqlite3_close(db);
}

// Opens through the masking layer as the parameter database class does.
int OpenMasked(const std::string& path, sqlite3** db, int flags = SQLITE_OPEN_READONLY)
{
    // Naming the VFS sends every file operation of this connection through the masking layer.
    const int rc = sqlite3_open_v2(path.c_str(), db, flags, kMaskVfsName);
    if (rc == SQLITE_OK) {
        // Temporary data stays in memory, and mmap_size 0 keeps SQLite reading pages through the
        // VFS read method instead of a memory map.
        Exec(*db, "PRAGMA temp_store = MEMORY");
        Exec(*db, "PRAGMA mmap_size = 0");
    }
    return rc;
}

std::string QueryText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::string("error: ") + sqlite3_errmsg(db);
    std::string text;
    // Only the first column of the first row is returned. Getting no row gives "error: " plus the
    // connection's message, so a failed query shows up in the comparison.
    if (sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    else
        text = std::string("error: ") + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return text;
}

std::string HexOf(const uint8_t* bytes, size_t count)
{
    std::string hex;
    char digits[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        hex += digits;
    }
    return hex;
}

std::string KeyFileText(const CStorageKeys& keys)
{
    // Each 32-bit mask is split into four bytes, most significant first, the order in which the
    // key file parser reads them back.
    const uint8_t left[4] = {uint8_t(keys.maskLeft >> 24), uint8_t(keys.maskLeft >> 16), uint8_t(keys.maskLeft >> 8),
                             uint8_t(keys.maskLeft)};
    const uint8_t right[4] = {uint8_t(keys.maskRight >> 24), uint8_t(keys.maskRight >> 16),
                              uint8_t(keys.maskRight >> 8), uint8_t(keys.maskRight)};
    return "storage_key = " + HexOf(keys.key.data(), keys.key.size()) + "\nstorage_mask_left = " + HexOf(left, 4) +
           "\nstorage_mask_right = " + HexOf(right, 4) + "\n";
}

// One file opened through the layer's own file methods, for reads that SQLite would not make.
class RawMaskedFile
{
public:
    // The file object's memory is sized from szOsFile. Its uint64_t elements give 8-byte
    // alignment, and szOsFile of them is at least szOsFile bytes.
    explicit RawMaskedFile(const std::string& path)
        : m_vfs(sqlite3_vfs_find(kMaskVfsName))
        , m_memory(static_cast<size_t>(m_vfs->szOsFile))
        , m_path(path)
    {
        int outFlags = 0;
        // Opened as a read-only main database. The result is kept for OpenResult rather than
        // asserted here.
        m_rc = m_vfs->xOpen(m_vfs, m_path.c_str(), File(), SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &outFlags);
    }
    ~RawMaskedFile()
    {
        // The memory starts zeroed, so a null pMethods means no file is open, and xClose is not
        // called.
        if (File()->pMethods)
            File()->pMethods->xClose(File());
    }
    int OpenResult() const { return m_rc; }
    int Read(std::vector<uint8_t>& out, int amount, sqlite3_int64 offset)
    {
        // Prefilling with 0xEE shows whether the read overwrote every byte, including the zero
        // fill of a short read.
        out.assign(static_cast<size_t>(amount), 0xEE);
        return File()->pMethods->xRead(File(), out.data(), amount, offset);
    }
    // The sqlite3_file header sits at the start of the memory block.
    sqlite3_file* File() { return reinterpret_cast<sqlite3_file*>(m_memory.data()); }

private:
    sqlite3_vfs* m_vfs;
    std::vector<uint64_t> m_memory;
    std::string m_path;
    int m_rc = SQLITE_ERROR;
};

class MaskedDatabase : public testing::Test
{
protected:
    void SetUp() override
    {
        // Keys are installed before the VFS is registered and before any masked file is opened.
        InstallTestStorageKeys();
        ASSERT_TRUE(RegisterMaskVfs());
        m_plain = m_folder.Path() + "/diags.sqlite";
        m_masked = m_folder.Path() + "/diags.dbe";
        // Only the plain database is made here; each test masks it with the keys it needs.
        MakePlainDatabase(m_plain);
    }

    void Mask(const CStorageKeys& keys)
    {
        std::string error;
        ASSERT_TRUE(MaskDatabaseFile(m_plain, m_masked, keys, error)) << error;
    }

    ScopedTempDir m_folder;
    std::string m_plain;
    std::string m_masked;
};

// Builds the cipher from the test keys without installing anything.
StorageCipher TestCipher()
{
    StorageCipher cipher;
    MakeStorageCipher(TestStorageKeys(), cipher);
    return cipher;
}

} // namespace

TEST(MaskIo, APageComesBackOnlyAtItsOwnOffset)
{
    const StorageCipher cipher = TestCipher();
    std::vector<uint8_t> page(1024);
    // Every seventh byte is zero, mixing zero bytes with varied ones.
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : i);
    const std::vector<uint8_t> original = page;

    mask_io_block(cipher, MaskDirection::Encipher, page.data(), page.size(), 2048);
    EXPECT_NE(page, original);
    // 2040 and 2056 are one 8-byte block before and after the right offset, while 0 and 3072
    // belong to other pages. Deciphering at any of them must not restore the page.
    for (const uint32_t offset : {0u, 2040u, 2056u, 3072u}) {
        std::vector<uint8_t> copy = page;
        mask_io_block(cipher, MaskDirection::Decipher, copy.data(), copy.size(), offset);
        EXPECT_NE(copy, original) << "deciphered at " << offset;
    }
    mask_io_block(cipher, MaskDirection::Decipher, page.data(), page.size(), 2048);
    EXPECT_EQ(page, original);
}

TEST(MaskIo, EqualBlocksAtDifferentOffsetsMaskDifferently)
{
    const StorageCipher cipher = TestCipher();
    std::vector<uint8_t> buffer(16, 0x42);
    mask_io_block(cipher, MaskDirection::Encipher, buffer.data(), buffer.size(), 0);
    // The two 8-byte halves hold equal bytes yet mask differently, so each block's offset enters
    // the transform.
    EXPECT_NE(std::memcmp(buffer.data(), buffer.data() + 8, 8), 0);

    // The masks take part too: other masks, other cipher blocks.
    StorageCipher otherMasks = cipher;
    // Flipping the lowest bit of one mask is enough to change the output.
    otherMasks.maskRight ^= 1;
    std::vector<uint8_t> other(16, 0x42);
    mask_io_block(otherMasks, MaskDirection::Encipher, other.data(), other.size(), 0);
    EXPECT_NE(other, buffer);
}

TEST(MaskIo, AShortTailIsTransformedAsABlankPaddedBlock)
{
    const StorageCipher cipher = TestCipher();
    uint8_t tail[5] = {1, 2, 3, 4, 5};
    uint8_t padded[8] = {1, 2, 3, 4, 5, ' ', ' ', ' '};
    // A 5-byte tail at offset 16 must mask to the first 5 bytes of the same block padded with
    // three spaces.
    mask_io_block(cipher, MaskDirection::Encipher, tail, sizeof tail, 16);
    mask_io_block(cipher, MaskDirection::Encipher, padded, sizeof padded, 16);
    EXPECT_EQ(std::memcmp(tail, padded, sizeof tail), 0);
}

TEST_F(MaskedDatabase, SqliteReadsTheMaskedFileThroughTheLayer)
{
    Mask(TestStorageKeys());
    EXPECT_NE(FileBytes(m_masked), FileBytes(m_plain));
    EXPECT_EQ(ReadFileBytes(m_masked).find("Engine parameter"), std::string::npos) << "no clear text on disk";

    sqlite3* db = nullptr;
    ASSERT_EQ(OpenMasked(m_masked, &db), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM params"), std::to_string(kRows));
    EXPECT_EQ(QueryText(db, "SELECT name FROM params WHERE id = 377"), "Engine parameter 377");
    // Row i has scale i + 0.25, so the sum is 400·401/2 + 400·0.25 = 80200 + 100 = 80300.
    EXPECT_EQ(QueryText(db, "SELECT sum(scale) FROM params"), "80300.0");
    // integrity_check reads every page, so any page deciphered wrongly would show up here.
    EXPECT_EQ(QueryText(db, "PRAGMA integrity_check"), "ok");
    sqlite3_close(db);
}

TEST_F(MaskedDatabase, AReadWriteRequestOpensReadOnly)
{
    Mask(TestStorageKeys());
    const std::vector<uint8_t> before = FileBytes(m_masked);
    sqlite3* db = nullptr;
    ASSERT_EQ(OpenMasked(m_masked, &db, SQLITE_OPEN_READWRITE), SQLITE_OK) << sqlite3_errmsg(db);
    // The connection reports main as read-only even though read-write was requested.
    EXPECT_EQ(sqlite3_db_readonly(db, "main"), 1);
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO params VALUES (9999, 'x', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The refused insert must leave the masked bytes unchanged.
    EXPECT_EQ(FileBytes(m_masked), before);
}

namespace {

// The masked test database opened through the layer's own file methods, beside its plain bytes.
class MaskedFileReads : public MaskedDatabase
{
protected:
    void SetUp() override
    {
        MaskedDatabase::SetUp();
        Mask(TestStorageKeys());
        m_plainBytes = FileBytes(m_plain);
        // The raw file is opened after masking, so it reads the same masked copy that the plain
        // bytes are compared with.
        m_file = std::make_unique<RawMaskedFile>(m_masked);
        ASSERT_EQ(m_file->OpenResult(), SQLITE_OK);
    }

    std::vector<uint8_t> m_plainBytes;
    std::unique_ptr<RawMaskedFile> m_file;
};

} // namespace

TEST_F(MaskedFileReads, ReadsAnywhereInTheFileGiveThePlainBytes)
{
    const std::vector<uint8_t>& plain = m_plainBytes;
    const sqlite3_int64 size = static_cast<sqlite3_int64>(plain.size());
    struct Case
    {
        sqlite3_int64 offset;
        int amount;
    };
    // Offsets and lengths start and end inside 8-byte blocks, cross page boundaries such as 1021 +
    // 9 over 1024, and reach the last byte of the file.
    const Case cases[] = {
        {0, 100}, {0, 1024},   {1, 1},    {3, 5},       {7, 2},        {5, 16},
        {8, 8},   {100, 1000}, {1021, 9}, {2048, 1024}, {size - 3, 3}, {size - 1024, 1024},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(m_file->Read(bytes, c.amount, c.offset), SQLITE_OK) << c.offset << "+" << c.amount;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin() + c.offset)) << c.offset << "+" << c.amount;
    }
}

TEST_F(MaskedFileReads, ReadsPastTheEndAreShortAndZeroFilled)
{
    const std::vector<uint8_t>& plain = m_plainBytes;
    const sqlite3_int64 size = static_cast<sqlite3_int64>(plain.size());
    struct Case
    {
        sqlite3_int64 offset;
        int amount;
        int present;
    };
    // A read overlapping the end returns the bytes present, zeroes the rest and reports
    // SQLITE_IOERR_SHORT_READ. A read starting at or after the end returns only zeros.
    const Case cases[] = {{size - 10, 20, 10}, {size - 13, 1024, 13}, {size, 8, 0}, {size + 5, 7, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(m_file->Read(bytes, c.amount, c.offset), SQLITE_IOERR_SHORT_READ) << c.offset;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + c.present, plain.begin() + c.offset)) << c.offset;
        EXPECT_TRUE(std::all_of(bytes.begin() + c.present, bytes.end(), [](uint8_t b) { return b == 0; })) << c.offset;
    }
}

TEST_F(MaskedDatabase, FilesThatAreNotMaskedUnderTheKeysAreClearErrors)
{
    // This masked copy is made with keys other than the installed test keys.
    Mask(OtherStorageKeys());
    const std::string empty = m_folder.Path() + "/empty.dbe";
    // Creates a file of zero length.
    std::ofstream(empty).close();
    struct Case
    {
        std::string path;
        const char* what;
    };
    const Case cases[] = {{m_masked, "masked under other keys"}, {m_plain, "plain database"}, {empty, "empty file"}};
    for (const Case& c : cases) {
        CapturedLog log;
        sqlite3* db = nullptr;
        // All three must end in SQLITE_NOTADB with SQLite's usual message, and the layer must log
        // exactly one line naming the path.
        EXPECT_EQ(OpenMasked(c.path, &db), SQLITE_NOTADB) << c.what;
        EXPECT_STREQ(sqlite3_errmsg(db), "file is not a database") << c.what;
        sqlite3_close(db);
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].find(c.path + ": not a masked parameter database"), std::string::npos)
            << log.Lines()[0];
    }

    sqlite3* db = nullptr;
    // A missing file is a plain open failure, SQLITE_CANTOPEN, not a masking error.
    EXPECT_EQ(OpenMasked(m_folder.Path() + "/missing.dbe", &db), SQLITE_CANTOPEN);
    sqlite3_close(db);
}

TEST_F(MaskedDatabase, MaskingRefusesFilesThatAreNotWholeRollbackDatabases)
{
    const std::string text = m_folder.Path() + "/notes.txt";
    std::ofstream(text) << "not a database";
    const std::string cut = m_folder.Path() + "/cut.sqlite";
    std::vector<uint8_t> bytes = FileBytes(m_plain);
    // Dropping 100 bytes leaves a size that is not a multiple of the 1024-byte page.
    bytes.resize(bytes.size() - 100);
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string wal = m_folder.Path() + "/wal.sqlite";
    // The same contents, but in WAL journal mode.
    MakePlainDatabase(wal, "WAL");

    struct Case
    {
        std::string path;
        const char* expected;
    };
    const Case cases[] = {
        {text, "is not an SQLite database"},
        {cut, "is not a whole number of database pages"},
        {wal, "is in WAL mode"},
        {m_folder.Path() + "/missing.sqlite", "No such file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MaskDatabaseFile(c.path, m_masked, TestStorageKeys(), error)) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // Nothing earlier in this test masked a file, so the missing output shows that none of the
    // refusals wrote it.
    EXPECT_FALSE(std::ifstream(m_masked).good()) << "nothing is written for a refused file";
}

TEST_F(MaskedDatabase, TheMaskingToolMasksWithTheKeysOfItsKeyFile)
{
    const std::string keyFile = m_folder.Path() + "/velmora.keys";
    std::ofstream(keyFile) << KeyFileText(TestStorageKeys());
    // Paths are single-quoted for the shell. The tool takes the key file, the plain input and the
    // masked output, in that order.
    const std::string command =
        std::string(VELMORA_MASK_TOOL) + " '" + keyFile + "' '" + m_plain + "' '" + m_masked + "'";
    // std::system returns 0 only when the tool exits normally with status 0.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    sqlite3* db = nullptr;
    ASSERT_EQ(OpenMasked(m_masked, &db), SQLITE_OK) << sqlite3_errmsg(db);
    // The layer reads with the installed test keys, so a readable row shows that the tool used the
    // keys from its file.
    EXPECT_EQ(QueryText(db, "SELECT name FROM params WHERE id = 1"), "Engine parameter 1");
    sqlite3_close(db);

    // Wrong use ends with a failure status and a reason on the error stream.
    const std::string output = m_folder.Path() + "/tool-output.txt";
    // The tool's error stream goes to a file so that its message can be checked.
    const std::string bad = std::string(VELMORA_MASK_TOOL) + " '" + m_folder.Path() + "/missing.keys' '" + m_plain +
                            "' '" + m_masked + "' 2>'" + output + "'";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_NE(ReadFileBytes(output).find("missing.keys cannot be read"), std::string::npos);
    // Running with no arguments must also fail; its message is discarded.
    const std::string usage = std::string(VELMORA_MASK_TOOL) + " 2>/dev/null";
    EXPECT_NE(std::system(usage.c_str()), 0);
}
