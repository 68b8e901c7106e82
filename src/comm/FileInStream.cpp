/*
 * Streams received payload bytes into a COutputFile opened on the stream's path. Open creates the
 * file object and zeroes the running byte count, ConsumeData appends each block and adds its
 * length to that count, Commit passes through to the file's own commit, and Close destroys the
 * file object. Commit, Close and ConsumeData on a stream that is not open only log an error and
 * return.
 */
#include "comm/FileInStream.h"

#include "util/EventLog.h"
#include "util/OutputFile.h"

namespace {

// Passed to COutputFile as its buffer size.
const size_t kFileBufferSize = 8192;

} // namespace

CFileInStream::CFileInStream(std::string path, uint64_t byteLimit) : m_path(std::move(path)), m_byteLimit(byteLimit) {}

CFileInStream::~CFileInStream() = default;

bool CFileInStream::Open()
{
    if (m_file)
        g_EventLog.Assert(VLOG_PLACE, "CFileInStream::Open");
    if (m_path.empty())
        g_EventLog.Assert(VLOG_PLACE, "CFileInStream::Open");
    m_file = std::make_unique<COutputFile>(m_path, kFileBufferSize);
    m_byteTotal = 0;
    return true;
}

void CFileInStream::Commit()
{
    if (!m_file) {
        g_EventLog.Error(VLOG_PLACE, "CFileInStream::Commit", "CFileInStream::Commit called on NULL CFileStream");
        return;
    }
    m_file->Commit();
}

void CFileInStream::Close()
{
    if (!m_file) {
        g_EventLog.Error(VLOG_PLACE, "CFileInStream::Close", "CFileInStream::Close called on NULL CFileStream");
        return;
    }
    // Close does no commit of its own; destroying the file object is all it does.
    m_file.reset();
}

int CFileInStream::ConsumeData(const uint8_t* bytes, size_t n)
{
    if (!m_file) {
        g_EventLog.Error(VLOG_PLACE, "CFileInStream::ConsumeData",
                         "CFileInStream::ConsumeData called on NULL CFileStream");
        return 0;
    }
    m_file->Write(reinterpret_cast<const char*>(bytes), n);
    // Counts every byte handed to the file since the last Open.
    m_byteTotal += n;
    return 0;
}
