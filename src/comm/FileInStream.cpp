#include "comm/FileInStream.h"

#include "util/EventLog.h"
#include "util/FileStream.h"

namespace {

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
    m_file = std::make_unique<CFileStream>(m_path, CFileStream::OpenCreateWrite, kFileBufferSize);
    m_byteTotal = 0;
    return true;
}

void CFileInStream::Close()
{
    if (!m_file) {
        g_EventLog.Error(VLOG_PLACE, "CFileInStream::Close", "CFileInStream::Close called on NULL CFileStream");
        return;
    }
    std::unique_ptr<CFileStream> file = std::move(m_file);
    file->Close();
}

int CFileInStream::ConsumeData(const uint8_t* bytes, size_t n)
{
    if (!m_file) {
        g_EventLog.Error(VLOG_PLACE, "CFileInStream::ConsumeData",
                         "CFileInStream::ConsumeData called on NULL CFileStream");
        return 0;
    }
    m_file->Write(bytes, n);
    m_byteTotal += n;
    return 0;
}
