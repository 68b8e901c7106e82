#include "app/LogPreread.h"

#include "data/BinaryLogFile.h"
#include "data/LogDocumentReader.h"
#include "util/RegularFile.h"

#include <utility>

CLogPreread::CLogPreread(const std::string& path)
{
    // The document refuses anything but a regular file, and tells a legacy binary log by its
    // header, before it reads anything else: those it does not read here either.
    if (path.empty() || CRegularFile(path).IsOtherKind())
        return;
    CBinaryLogFile probe;
    if (probe.ReadHeader(path))
        return;
    m_path = path;
    m_reader = std::make_unique<CLogDocumentReader>();
    m_thread = std::thread([this] {
        try {
            m_parsed = m_reader->ReadFile(m_path, nullptr);
        } catch (...) {
            m_thrown = std::current_exception();
        }
    });
}

CLogPreread::~CLogPreread()
{
    Join();
}

bool CLogPreread::Reads(const std::string& path) const
{
    return m_reader && !m_path.empty() && path == m_path;
}

std::unique_ptr<CLogDocumentReader> CLogPreread::Take(bool& parsed)
{
    Join();
    parsed = m_parsed;
    m_path.clear();
    if (m_thrown)
        std::rethrow_exception(std::exchange(m_thrown, nullptr));
    return std::move(m_reader);
}

void CLogPreread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}
