#include "util/SecureFile.h"

#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/FileStream.h"
#include "util/LzfDecoder.h"
#include "util/LzfEncoder.h"
#include "util/Progress.h"
#include "util/RegularFile.h"
#include "util/StorageKeys.h"
#include "util/UiInterfaces.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

const char kSignature[] = "SecureFile:V1.00:";
const size_t kStreamBufferSize = 512;
const uint8_t kStored = 0;
const uint8_t kCompressed = 1;
// The most LZF can expand: a 3-byte back reference yields at most 264 bytes.
const int64_t kLzfMaxExpansion = 88;
// The payload is enciphered and written, or read and deciphered, this much at a time (a
// multiple of the block size).
const size_t kEncipherSlice = size_t(1) << 20;
// The longest data a container holds: its enciphered length, rounded up to whole blocks, is a
// 32-bit integer too.
const int64_t kMaxOriginal = INT32_MAX - static_cast<int64_t>(kBlowfishBlockSize - 1);
// A plain text file is handed on this much at a time.
const size_t kPlainTextSlice = size_t(1) << 20;
// A damaged signature is quoted in the log only this far.
const size_t kQuotedSignatureLength = 64;

struct ContainerHeader
{
    uint8_t flag = 0;
    int32_t enciphered = 0; // E
    int32_t payload = 0; // C
    int32_t original = 0; // N
};

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsPlainTextName(const std::string& path)
{
    return EndsWith(path, ".xml") && !EndsWith(path, ".veh.xml");
}

// Whether the file begins with the container's signature (its length, little-endian, then the
// text). Logs are always saved as containers, also under names ending ".xml", so such a name is
// read by what the file holds.
bool HasContainerSignature(const std::string& path)
{
    const size_t length = sizeof kSignature - 1;
    CRegularFile file(path);
    unsigned char header[4 + sizeof kSignature] = {};
    size_t arrived = 0;
    if (!file.IsOpen() || !file.Read(header, 4 + length, arrived) || arrived != 4 + length)
        return false;
    const uint32_t stored = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
    return stored == length && std::memcmp(header + 4, kSignature, length) == 0;
}

bool LogLoadError(const std::string& text)
{
    g_EventLog.Error(VLOG_PLACE, "CSecureFile::LoadData", text);
    return false;
}

// The reason follows the text: a file that is missing, not readable or no regular file.
bool LogOpenError(const std::string& text, const CFileException& failure)
{
    return LogLoadError(text + ": " + failure.what());
}

// False when the file ends inside the header.
bool ReadHeader(CFileStream& stream, ContainerHeader& header)
{
    return stream.ReadByte(header.flag) && stream.ReadInt(header.enciphered) && stream.ReadInt(header.payload) &&
           stream.ReadInt(header.original);
}

// Every length is checked against the others and against the file before anything is
// allocated from it.
bool CheckHeader(const ContainerHeader& header, int64_t bytesAfterHeader, const std::string& path)
{
    const int32_t blockSize = static_cast<int32_t>(kBlowfishBlockSize);
    if (header.enciphered < 0 || header.payload < 0 || header.original < 0 ||
        (header.flag != kStored && header.flag != kCompressed))
        return LogLoadError("Damaged secure file header in " + path);
    if (header.payload > header.enciphered) {
        g_EventLog.Assert(VLOG_PLACE, "CSecureFile::LoadData");
        return false;
    }
    if (header.enciphered % blockSize != 0 || (header.flag == kStored && header.original > header.payload) ||
        (header.flag == kCompressed && header.original > header.payload * kLzfMaxExpansion))
        return LogLoadError("Damaged secure file header in " + path);
    // What follows the payload is not the container's: it is left unread.
    if (header.enciphered > bytesAfterHeader)
        return LogLoadError("Secure file is shorter than its header says: " + path);
    return true;
}

void WriteHeader(CFileStream& stream, const ContainerHeader& header)
{
    stream.WriteByte(header.flag);
    stream.WriteInt(header.enciphered);
    stream.WriteInt(header.payload);
    stream.WriteInt(header.original);
}

// The payload as it comes: each slice enciphered and written once it is full, the last block
// padded with zeros.
struct PayloadWriter
{
    PayloadWriter(const BlowfishContext& context, CFileStream& stream)
        : context(context)
        , stream(stream)
        , slice(new uint8_t[kEncipherSlice])
    {
    }

    void Add(const uint8_t* data, size_t size)
    {
        length += static_cast<int64_t>(size);
        while (size > 0) {
            const size_t part = std::min(size, kEncipherSlice - fill);
            std::memcpy(slice.get() + fill, data, part);
            fill += part;
            data += part;
            size -= part;
            if (fill == kEncipherSlice)
                Flush();
        }
    }

    // Returns the enciphered length.
    int64_t Finish()
    {
        const size_t padded = (fill + kBlowfishBlockSize - 1) / kBlowfishBlockSize * kBlowfishBlockSize;
        std::fill(slice.get() + fill, slice.get() + padded, 0);
        fill = padded;
        Flush();
        return written;
    }

    void Flush()
    {
        blowfish_encrypt_blocks(context, slice.get(), fill);
        stream.Write(slice.get(), fill);
        written += static_cast<int64_t>(fill);
        fill = 0;
    }

    const BlowfishContext& context;
    CFileStream& stream;
    std::unique_ptr<uint8_t[]> slice;
    size_t fill = 0;
    int64_t length = 0;
    int64_t written = 0;
};

enum class WriteResult { Written, NotShorter, Empty, TooLong };

// Writes the container of the text, compressed or stored, into a new file at the path. The
// lengths in the header are known only at the end: it is written again then.
WriteResult WriteContainer(const CSecureFile::TextWriter& write, bool compress, const BlowfishContext& context,
                           const std::string& path)
{
    CFileStream stream(path, CFileStream::OpenCreateWrite, kStreamBufferSize);
    stream.WriteString(kSignature);
    const int64_t headerPosition = stream.GetPosition();
    ContainerHeader header;
    WriteHeader(stream, header);
    PayloadWriter payload(context, stream);
    int64_t original = 0;
    bool fits = true;
    if (compress) {
        CLzfEncoder encoder([&payload](const uint8_t* data, size_t size) { payload.Add(data, size); });
        write([&encoder, &original](const char* data, size_t size) {
            encoder.Write(data, size);
            original += static_cast<int64_t>(size);
        });
        encoder.Finish();
        fits = encoder.FitsInInputSize();
    } else {
        write([&payload, &original](const char* data, size_t size) {
            payload.Add(reinterpret_cast<const uint8_t*>(data), size);
            original += static_cast<int64_t>(size);
        });
    }
    if (original == 0)
        return WriteResult::Empty;
    if (original > kMaxOriginal)
        return WriteResult::TooLong;
    if (!fits)
        return WriteResult::NotShorter;
    header.flag = compress ? kCompressed : kStored;
    header.payload = static_cast<int32_t>(payload.length);
    header.enciphered = static_cast<int32_t>(payload.Finish());
    header.original = static_cast<int32_t>(original);
    stream.Seek(headerPosition, CFileStream::SeekBegin);
    WriteHeader(stream, header);
    stream.Close();
    return WriteResult::Written;
}

// The reason goes to the event log and to the caller.
bool LogSaveError(const std::string& text, std::string& error)
{
    g_EventLog.Error(VLOG_PLACE, "CSecureFile::SaveData", text);
    error = text;
    return false;
}

// Compressed whenever LZF's output is no longer than the text, else stored.
bool SaveContainer(const CSecureFile::TextWriter& write, const std::string& path, std::string& error)
{
    error.clear();
    const StorageCipher* cipher = GetStorageCipher();
    if (!cipher)
        return LogSaveError("The storage keys are not loaded.", error);
    try {
        CFileReplacement replacement(path);
        try {
            WriteResult result = WriteContainer(write, true, cipher->context, replacement.GetTempPath());
            if (result == WriteResult::NotShorter)
                result = WriteContainer(write, false, cipher->context, replacement.GetTempPath());
            if (result == WriteResult::Empty)
                return LogSaveError("bad param", error);
            if (result == WriteResult::TooLong)
                return LogSaveError("The data is too long for a container: " + path, error);
        } catch (const CFileException& failure) {
            return LogSaveError(replacement.ForTarget(failure).what(), error);
        }
        replacement.Commit();
        return true;
    } catch (const CFileException& failure) {
        return LogSaveError(failure.what(), error);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSecureFile::SaveData");
        error = "An unknown exception occurred.";
        return false;
    }
}

void ReportReadError(const std::string& path, const CFileException& error)
{
    g_EventLog.Info(VLOG_PLACE, "CSecureFile::LoadData", path + " not found.");
    if (g_FileErrorPrompter)
        g_FileErrorPrompter->ShowFileError(error.what());
}

} // namespace

void CSecureFile::Clear()
{
    m_data.reset();
    m_size = 0;
}

void CSecureFile::Keep(std::unique_ptr<char[]> data, int32_t size)
{
    m_data = std::move(data);
    m_size = size;
}

bool CSecureFile::SaveData(const void* data, int32_t size, const std::string& path, IProgress* progress)
{
    Clear();
    if (!data || size <= 0 || path.empty())
        return LogSaveError("bad param", m_saveError);
    const char* const bytes = static_cast<const char*>(data);
    const size_t length = static_cast<size_t>(size);
    const auto write = [bytes, length, progress](const std::function<void(const char*, size_t)>& receiver) {
        for (size_t done = 0; done < length;) {
            const size_t slice = std::min(kEncipherSlice, length - done);
            receiver(bytes + done, slice);
            done += slice;
            if (progress)
                progress->Advance(static_cast<int64_t>(done), static_cast<int64_t>(length));
        }
    };
    return SaveContainer(write, path, m_saveError);
}

bool CSecureFile::SaveText(const TextWriter& write, const std::string& path)
{
    Clear();
    if (!write || path.empty())
        return LogSaveError("bad param", m_saveError);
    return SaveContainer(write, path, m_saveError);
}

bool CSecureFile::IsPlainText(const std::string& path)
{
    return IsPlainTextName(path) && !HasContainerSignature(path);
}

bool CSecureFile::ReadPlainText(const std::string& path, const SliceSink& sink)
{
    try {
        CFileStream file(0);
        try {
            file.Open(path, CFileStream::OpenRead);
        } catch (const CFileException& failure) {
            return LogOpenError("Xml file open failed", failure);
        }
        const int64_t length = file.GetLength();
        // One slice stays in the cache while it is parsed.
        std::unique_ptr<char[]> slice(new char[kPlainTextSlice]);
        for (int64_t done = 0; done < length;) {
            const size_t wanted = static_cast<size_t>(std::min<int64_t>(kPlainTextSlice, length - done));
            if (file.Read(slice.get(), wanted) != wanted)
                return LogLoadError("File changed while it was read: " + path);
            done += static_cast<int64_t>(wanted);
            if (!sink(slice.get(), wanted, length))
                return false;
        }
        file.Close();
        return true;
    } catch (const CFileException& error) {
        ReportReadError(path, error);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSecureFile::LoadData");
    }
    return false;
}

bool CSecureFile::LoadData(const std::string& path)
{
    Clear();
    if (path.empty())
        return LogLoadError("bad file name");
    try {
        const bool plainText = IsPlainTextName(path) && !HasContainerSignature(path);
        return plainText ? LoadPlainText(path) : LoadContainer(path);
    } catch (const CFileException& error) {
        ReportReadError(path, error);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSecureFile::LoadData");
    }
    Clear();
    return false;
}

bool CSecureFile::LoadPlainText(const std::string& path)
{
    CFileStream file(0);
    try {
        file.Open(path, CFileStream::OpenRead);
    } catch (const CFileException& failure) {
        return LogOpenError("Xml file open failed", failure);
    }
    const int64_t length = file.GetLength();
    if (length >= INT32_MAX)
        return LogLoadError("File too large: " + path);
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]);
    if (file.Read(text.get(), static_cast<size_t>(length)) != static_cast<size_t>(length))
        return LogLoadError("File changed while it was read: " + path);
    text[static_cast<size_t>(length)] = 0;
    file.Close();
    Keep(std::move(text), static_cast<int32_t>(length));
    return true;
}

bool CSecureFile::ReadText(const std::string& path, const SliceSink& sink)
{
    if (path.empty())
        return LogLoadError("bad file name");
    try {
        if (IsPlainText(path))
            return ReadPlainText(path, sink);
        return ReadContainer(path, sink);
    } catch (const CFileException& error) {
        ReportReadError(path, error);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSecureFile::LoadData");
    }
    return false;
}

bool CSecureFile::LoadContainer(const std::string& path)
{
    std::unique_ptr<char[]> result;
    size_t filled = 0;
    const bool read = ReadContainer(path, [&result, &filled](const char* data, size_t size, int64_t total) {
        if (!result)
            result.reset(new char[static_cast<size_t>(total) + 1]);
        std::memcpy(result.get() + filled, data, size);
        filled += size;
        return true;
    });
    if (!read)
        return false;
    if (!result)
        result.reset(new char[1]);
    result[filled] = 0;
    Keep(std::move(result), static_cast<int32_t>(filled));
    return true;
}

// The payload is read, deciphered and decompressed a slice at a time; the decompressed text
// (or the stored one) goes on as it comes.
bool CSecureFile::ReadContainer(const std::string& path, const SliceSink& sink)
{
    const StorageCipher* cipher = GetStorageCipher();
    if (!cipher)
        return LogLoadError("The storage keys are not loaded.");
    std::unique_ptr<CFileStream> stream;
    try {
        stream = std::make_unique<CFileStream>(path, CFileStream::OpenRead, kStreamBufferSize);
    } catch (const CFileException& failure) {
        return LogOpenError("Log file open failed", failure);
    }

    std::string signature;
    stream->ReadString(signature);
    if (signature != kSignature)
        return LogLoadError("Not a secure file header: " + signature.substr(0, kQuotedSignatureLength));
    ContainerHeader header;
    if (!ReadHeader(*stream, header))
        return LogLoadError("Damaged secure file header in " + path);
    if (!CheckHeader(header, stream->GetLength() - stream->GetPosition(), path))
        return false;
    const std::string damaged = "Uncompressed size not the same as the original size for " + path;
    const bool compressed = header.flag == kCompressed;
    // Compressed, nothing comes of an empty payload or an empty text.
    if (compressed && (header.original == 0 || header.payload == 0))
        return header.original == 0 || LogLoadError(damaged);

    const int64_t total = header.original;
    CLzfDecoder decoder(static_cast<uint64_t>(total),
                        [&sink, total](const char* data, size_t size) { return sink(data, size, total); });
    const size_t enciphered = static_cast<size_t>(header.enciphered);
    // Stored, the data is the payload's first N bytes; the rest of it carries no meaning.
    const size_t payload = static_cast<size_t>(compressed ? header.payload : header.original);
    std::unique_ptr<uint8_t[]> slice(new uint8_t[kEncipherSlice]);
    for (size_t done = 0; done < payload;) {
        const size_t wanted = std::min(kEncipherSlice, enciphered - done);
        if (stream->Read(slice.get(), wanted) != wanted)
            return LogLoadError("File changed while it was read: " + path);
        blowfish_decrypt_blocks(cipher->context, slice.get(), wanted);
        const size_t data = std::min(wanted, payload - done);
        done += wanted;
        const bool taken = compressed ? decoder.Write(slice.get(), data)
                                      : sink(reinterpret_cast<const char*>(slice.get()), data, total);
        if (!taken)
            return !compressed || decoder.WasStopped() ? false : LogLoadError(damaged);
    }
    if (compressed && !decoder.Finish())
        return decoder.WasStopped() ? false : LogLoadError(damaged);
    stream->Close();
    return true;
}
