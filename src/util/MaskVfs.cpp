#include "util/MaskVfs.h"

#include "util/EventLog.h"
#include "util/MaskIo.h"
#include "util/RegularFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

const char* const kMaskVfsName = "velmora-mask";

namespace {

const sqlite3_int64 kBlockMask = static_cast<sqlite3_int64>(kBlowfishBlockSize) - 1;

// SQLite allocates szOsFile bytes per open file: this record, then the default file
// system's own file record.
struct MaskFile
{
    sqlite3_file base;
    sqlite3_file* real;
    const StorageCipher* cipher;
};

MaskFile* AsMaskFile(sqlite3_file* file)
{
    return reinterpret_cast<MaskFile*>(file);
}

sqlite3_file* RealFile(sqlite3_file* file)
{
    return AsMaskFile(file)->real;
}

sqlite3_vfs* RealVfs(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Reads [offset, offset + amount) through whole blocks of the file: a block deciphers only as
// a whole, at its own offset.
int ReadDeciphered(MaskFile& file, uint8_t* out, int amount, sqlite3_int64 offset)
{
    const sqlite3_int64 start = offset & ~kBlockMask;
    const sqlite3_int64 end = (offset + amount + kBlockMask) & ~kBlockMask;
    const size_t lead = static_cast<size_t>(offset - start);
    const size_t span = static_cast<size_t>(end - start);

    const bool aligned = lead == 0 && span == static_cast<size_t>(amount);
    std::vector<uint8_t> widened;
    if (!aligned)
        widened.resize(span);
    uint8_t* work = aligned ? out : widened.data();

    const int rc = file.real->pMethods->xRead(file.real, work, static_cast<int>(span), start);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return SQLITE_IOERR_READ;
    size_t arrived = span;
    if (rc == SQLITE_IOERR_SHORT_READ) {
        sqlite3_int64 fileSize = 0;
        if (file.real->pMethods->xFileSize(file.real, &fileSize) != SQLITE_OK)
            return SQLITE_IOERR_READ;
        arrived = static_cast<size_t>(std::clamp<sqlite3_int64>(fileSize - start, 0, end - start));
    }

    mask_io_block(*file.cipher, MaskDirection::Decipher, work, arrived, static_cast<uint32_t>(start));
    if (!aligned)
        std::memcpy(out, work + lead, static_cast<size_t>(amount));

    // SQLite expects the bytes past the end of the file as zeros.
    const size_t valid = std::min(arrived > lead ? arrived - lead : 0, static_cast<size_t>(amount));
    if (valid == static_cast<size_t>(amount))
        return SQLITE_OK;
    std::memset(out + valid, 0, static_cast<size_t>(amount) - valid);
    return SQLITE_IOERR_SHORT_READ;
}

int MaskRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (amount < 0 || offset < 0)
        return SQLITE_IOERR_READ;
    try {
        return ReadDeciphered(*AsMaskFile(file), static_cast<uint8_t*>(buffer), amount, offset);
    } catch (const std::bad_alloc&) {
        return SQLITE_IOERR_NOMEM;
    }
}

int MaskWrite(sqlite3_file*, const void*, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int MaskTruncate(sqlite3_file*, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int MaskSync(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int MaskClose(sqlite3_file* file)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xClose(real);
}

int MaskFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xFileSize(real, size);
}

int MaskLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xLock(real, level);
}

int MaskUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xUnlock(real, level);
}

int MaskCheckReservedLock(sqlite3_file* file, int* reserved)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int MaskFileControl(sqlite3_file* file, int op, void* argument)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xFileControl(real, op, argument);
}

int MaskSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xSectorSize(real);
}

int MaskDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = RealFile(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: no shared memory and no memory mapping (xFetch), so SQLite reads every page
// through MaskRead.
const sqlite3_io_methods kMaskMethods = {
    1,
    MaskClose,
    MaskRead,
    MaskWrite,
    MaskTruncate,
    MaskSync,
    MaskFileSize,
    MaskLock,
    MaskUnlock,
    MaskCheckReservedLock,
    MaskFileControl,
    MaskSectorSize,
    MaskDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// A masked database deciphers to SQLite's magic text at offset 0. Checking it here turns a
// wrong file or key into a clear error instead of an empty or damaged database.
bool HasMaskedHeader(MaskFile& file)
{
    uint8_t header[sizeof kSqliteMagic];
    return ReadDeciphered(file, header, sizeof header, 0) == SQLITE_OK &&
           std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) == 0;
}

int FailOpen(sqlite3_filename name, const char* text, int result)
{
    g_EventLog.Error(VLOG_PLACE, "MaskOpen", std::string(name ? name : "(temporary file)") + ": " + text);
    return result;
}

int MaskOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    MaskFile* masked = AsMaskFile(file);
    masked->base.pMethods = nullptr;
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0)
        return FailOpen(name, "only the database file itself passes through the masking layer.", SQLITE_CANTOPEN);
    masked->cipher = GetStorageCipher();
    if (!masked->cipher)
        return FailOpen(name, "the storage keys are not loaded.", SQLITE_CANTOPEN);

    // The system's layer would wait in its open of a named pipe until something writes to it.
    // The database lies in the program's own folder, where nothing swaps it between this look
    // and that open.
    if (name) {
        const CRegularFile database(name);
        if (!database.IsOpen()) {
            g_EventLog.Error(VLOG_PLACE, "MaskOpen", database.GetError());
            return SQLITE_CANTOPEN;
        }
    }
    sqlite3_vfs* realVfs = RealVfs(vfs);
    masked->real = reinterpret_cast<sqlite3_file*>(masked + 1);
    std::memset(masked->real, 0, static_cast<size_t>(realVfs->szOsFile));
    const int readOnlyFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = realVfs->xOpen(realVfs, name, masked->real, readOnlyFlags, outFlags);
    const bool headerGood = rc == SQLITE_OK && HasMaskedHeader(*masked);
    if (headerGood) {
        masked->base.pMethods = &kMaskMethods;
        return SQLITE_OK;
    }
    if (masked->real->pMethods)
        masked->real->pMethods->xClose(masked->real);
    if (rc != SQLITE_OK)
        return rc;
    return FailOpen(name, "not a masked parameter database, or masked under other keys.", SQLITE_NOTADB);
}

int VfsDelete(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncFolder);
}

int VfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, result);
}

int VfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}

void* VfsDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}

void VfsDlError(sqlite3_vfs* vfs, int size, char* message)
{
    RealVfs(vfs)->xDlError(RealVfs(vfs), size, message);
}

void (*VfsDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void)
{
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), library, symbol);
}

void VfsDlClose(sqlite3_vfs* vfs, void* library)
{
    RealVfs(vfs)->xDlClose(RealVfs(vfs), library);
}

int VfsRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}

int VfsSleep(sqlite3_vfs* vfs, int microseconds)
{
    return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds);
}

int VfsCurrentTime(sqlite3_vfs* vfs, double* now)
{
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), now);
}

int VfsGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}

int VfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), now);
}

bool Register()
{
    sqlite3_vfs* real = sqlite3_vfs_find("unix");
    if (!real || real->iVersion < 2)
        return false;
    static sqlite3_vfs vfs = {};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(MaskFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kMaskVfsName;
    vfs.pAppData = real;
    vfs.xOpen = MaskOpen;
    vfs.xDelete = VfsDelete;
    vfs.xAccess = VfsAccess;
    vfs.xFullPathname = VfsFullPathname;
    vfs.xDlOpen = VfsDlOpen;
    vfs.xDlError = VfsDlError;
    vfs.xDlSym = VfsDlSym;
    vfs.xDlClose = VfsDlClose;
    vfs.xRandomness = VfsRandomness;
    vfs.xSleep = VfsSleep;
    vfs.xCurrentTime = VfsCurrentTime;
    vfs.xGetLastError = VfsGetLastError;
    vfs.xCurrentTimeInt64 = VfsCurrentTimeInt64;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

} // namespace

bool RegisterMaskVfs()
{
    static const bool registered = Register();
    return registered;
}
