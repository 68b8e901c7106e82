#include "util/OutputFile.h"

#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/FileStream.h"

COutputFile::COutputFile(const std::string& path, size_t bufferSize)
    : m_replacement(std::make_unique<CFileReplacement>(path))
    , m_stream(std::make_unique<CFileStream>(m_replacement->GetTempPath(), CFileStream::OpenCreateWrite, bufferSize))
{
}

COutputFile::~COutputFile() = default;

void COutputFile::Write(const char* bytes, size_t count)
{
    try {
        m_stream->Write(bytes, count);
    } catch (const CFileException& failure) {
        throw m_replacement->ForTarget(failure);
    }
}

void COutputFile::Commit()
{
    try {
        m_stream->Close();
    } catch (const CFileException& failure) {
        throw m_replacement->ForTarget(failure);
    }
    m_replacement->Commit();
}
