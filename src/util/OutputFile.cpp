#include "util/OutputFile.h"

#include "util/FileReplacement.h"
#include "util/FileStream.h"

#include <sys/stat.h>

namespace {

bool IsWrittenInPlace(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace

COutputFile::COutputFile(const std::string& path, size_t bufferSize)
{
    if (IsWrittenInPlace(path)) {
        m_stream = std::make_unique<CFileStream>(path, CFileStream::OpenCreateWrite, bufferSize);
        return;
    }
    m_replacement = std::make_unique<CFileReplacement>(path);
    m_stream = std::make_unique<CFileStream>(m_replacement->GetTempPath(), CFileStream::OpenCreateWrite, bufferSize);
}

COutputFile::~COutputFile() = default;

void COutputFile::Write(const char* bytes, size_t count)
{
    m_stream->Write(bytes, count);
}

void COutputFile::Commit()
{
    m_stream->Close();
    if (m_replacement)
        m_replacement->Commit();
}
