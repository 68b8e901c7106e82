#include "app/LogPreread.h"

#include "data/BinaryLogFile.h"
#include "data/LogDocumentReader.h"
#include "util/RegularFile.h"

#include <algorithm>
#include <chrono>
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
    m_thread = std::thread([this] { Read(); });
}

void CLogPreread::Read()
{
    try {
        m_parsed = m_reader->ReadFile(m_path, &m_progress);
    } catch (...) {
        m_thrown = std::current_exception();
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    m_readEnded = true;
    m_ended.notify_all();
}

CLogPreread::~CLogPreread()
{
    Join();
}

bool CLogPreread::Reads(const std::string& path) const
{
    return m_reader && !m_path.empty() && path == m_path;
}

std::unique_ptr<CLogDocumentReader> CLogPreread::Take(bool& parsed, IProgress* progress)
{
    // The progress moves as the read goes on; a progress window answers meanwhile as it would
    // for a read on this thread.
    const auto kProgressInterval = std::chrono::milliseconds(50);
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_ended.wait_for(lock, kProgressInterval, [this] { return m_readEnded; })) {
        lock.unlock();
        if (progress)
            m_progress.TellTo(*progress);
        lock.lock();
    }
    lock.unlock();
    if (progress)
        m_progress.TellTo(*progress);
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

void CLogPreread::ReadProgress::Advance(int64_t done, int64_t total)
{
    m_total.store(total, std::memory_order_relaxed);
    m_done.store(done, std::memory_order_relaxed);
}

void CLogPreread::ReadProgress::TellTo(IProgress& progress) const
{
    const int64_t total = m_total.load(std::memory_order_relaxed);
    const int64_t done = m_done.load(std::memory_order_relaxed);
    if (total > 0)
        progress.Advance(std::min(done, total), total);
}
