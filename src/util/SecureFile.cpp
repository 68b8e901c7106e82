#include "util/SecureFile.h"

#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/FileStream.h"
#include "util/Progress.h"
#include "util/StorageKeys.h"
#include "util/UiInterfaces.h"

#include <liblzf/lzf.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

const char kSignature[] = "SecureFile:V1.00:";
const size_t kStreamBufferSize = 512;
const uint8_t kStored = 0;
const uint8_t kCompressed = 1;
// The most LZF can expand: a 3-byte back reference yields at most 264 bytes.
const int64_t kLzfMaxExpansion = 88;
// The payload is enciphered and written this much at a time (a multiple of the block size).
const size_t kEncipherSlice = size_t(1) << 20;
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
    std::ifstream file(path, std::ios::binary);
    unsigned char header[4 + sizeof kSignature] = {};
    if (!file.read(reinterpret_cast<char*>(header), static_cast<std::streamsize>(4 + length)))
        return false;
    const uint32_t stored = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
    return stored == length && std::memcmp(header + 4, kSignature, length) == 0;
}

int32_t RoundUpToBlock(int32_t length)
{
    const int32_t block = static_cast<int32_t>(kBlowfishBlockSize);
    return (length + block - 1) / block * block;
}

bool LogLoadError(const std::string& text)
{
    g_EventLog.Error(VLOG_PLACE, "CSecureFile::LoadData", text);
    return false;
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
    if (header.enciphered != bytesAfterHeader)
        return LogLoadError("Secure file length does not match its header: " + path);
    return true;
}

// The data of a container, LZF-decompressed or copied out of the deciphered payload; returns
// the length produced, which differs from N when the container is damaged.
uint32_t Unpack(const ContainerHeader& header, const uint8_t* payload, char* result)
{
    const uint32_t original = static_cast<uint32_t>(header.original);
    if (header.flag == kCompressed) {
        // LZF reads a control byte before it looks at the input length, so an empty payload
        // never reaches it; empty data has nothing to decompress.
        if (original == 0 || header.payload == 0)
            return 0;
        return lzf_decompress(payload, static_cast<unsigned>(header.payload), result, original);
    }
    // Stored data is C bytes long; a shorter N means a damaged header.
    if (header.payload != header.original)
        return static_cast<uint32_t>(header.payload);
    std::copy_n(payload, original, result);
    return original;
}

// Enciphers and writes the payload a slice at a time, so the progress moves as it goes.
void EncipherAndWrite(const BlowfishContext& context, uint8_t* payload, size_t length, CFileStream& stream,
                      IProgress* progress)
{
    for (size_t done = 0; done < length;) {
        const size_t slice = std::min(kEncipherSlice, length - done);
        blowfish_encrypt_blocks(context, payload + done, slice);
        stream.Write(payload + done, slice);
        done += slice;
        if (progress)
            progress->Advance(static_cast<int64_t>(done), static_cast<int64_t>(length));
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
    if (!data || size <= 0 || path.empty()) {
        g_EventLog.Error(VLOG_PLACE, "CSecureFile::SaveData", "bad param");
        return false;
    }
    const StorageCipher* cipher = GetStorageCipher();
    if (!cipher) {
        g_EventLog.Error(VLOG_PLACE, "CSecureFile::SaveData", "The storage keys are not loaded.");
        return false;
    }

    try {
        // Room for the padding of the last block. Left uninitialised: the compressed payload is
        // mostly far shorter than the data, and room never written takes no memory.
        const std::unique_ptr<uint8_t[]> work(new uint8_t[static_cast<size_t>(size) + kBlowfishBlockSize]);
        // Compressed whenever the output is no longer than the data; 0 means it did not fit.
        const unsigned compressed =
            lzf_compress(data, static_cast<unsigned>(size), work.get(), static_cast<unsigned>(size));
        const uint8_t flag = compressed > 0 ? kCompressed : kStored;
        const int32_t payload = flag == kCompressed ? static_cast<int32_t>(compressed) : size;
        if (flag == kStored)
            std::memcpy(work.get(), data, static_cast<size_t>(size));
        const int32_t enciphered = RoundUpToBlock(payload);
        std::fill(work.get() + payload, work.get() + enciphered, 0);

        CFileReplacement replacement(path);
        CFileStream stream(replacement.GetTempPath(), CFileStream::OpenCreateWrite, kStreamBufferSize);
        stream.WriteString(kSignature);
        stream.WriteByte(flag);
        stream.WriteInt(enciphered);
        stream.WriteInt(payload);
        stream.WriteInt(size);
        EncipherAndWrite(cipher->context, work.get(), static_cast<size_t>(enciphered), stream, progress);
        stream.Close();
        replacement.Commit();
        return true;
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSecureFile::SaveData");
        return false;
    }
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
        } catch (const CFileException&) {
            return LogLoadError("Xml file open failed");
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
    } catch (const CFileException&) {
        return LogLoadError("Xml file open failed");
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

bool CSecureFile::LoadContainer(const std::string& path)
{
    const StorageCipher* cipher = GetStorageCipher();
    if (!cipher)
        return LogLoadError("The storage keys are not loaded.");
    std::unique_ptr<CFileStream> stream;
    try {
        stream = std::make_unique<CFileStream>(path, CFileStream::OpenRead, kStreamBufferSize);
    } catch (const CFileException&) {
        return LogLoadError("Log file open failed");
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

    const size_t enciphered = static_cast<size_t>(header.enciphered);
    std::unique_ptr<uint8_t[]> payload(new uint8_t[enciphered]);
    if (stream->Read(payload.get(), enciphered) != enciphered)
        return LogLoadError("File changed while it was read: " + path);
    blowfish_decrypt_blocks(cipher->context, payload.get(), enciphered);

    const size_t original = static_cast<size_t>(header.original);
    std::unique_ptr<char[]> result(new char[original + 1]);
    if (Unpack(header, payload.get(), result.get()) != static_cast<uint32_t>(header.original))
        return LogLoadError("Uncompressed size not the same as the original size for " + path);
    // The payload goes before the data is handed on: the two are held together only this long.
    payload.reset();
    result[original] = 0;
    stream->Close();
    Keep(std::move(result), header.original);
    return true;
}
