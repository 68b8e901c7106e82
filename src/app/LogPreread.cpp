/*
 * Reads a log document on a thread started in the constructor. Read keeps the reader's result or
 * exception, then sets m_readEnded under the mutex and wakes the waiter. Take waits on that flag,
 * relaying the shared atomic progress every 50 ms, joins the thread and hands over the reader; the
 * destructor only joins.
 */
#include "app/LogPreread.h"

#include "data/LogDocumentReader.h"
#include "data/LogFileKind.h"
#include "util/EventLog.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>
#include <utility>

CLogPreread::CLogPreread(const std::string& path)
{
    // Only what the document reads as a log document.
    std::string notRegular;
    // An empty path or one that is no log document leaves m_reader null, so no thread runs and
    // Reads answers false.
    if (path.empty() || KindOfLogFile(path, notRegular) != LogFileKind::Document)
        return;
    m_path = path;
    m_reader = std::make_unique<CLogDocumentReader>();
    try {
        // m_path and m_reader are set before the thread starts, since Read uses both.
        m_thread = std::thread([this] { Read(); });
    } catch (const std::system_error& error) {
        // The open reads the log on its own thread, as it reads any other.
        g_EventLog.Info(VLOG_PLACE, "CLogPreread::CLogPreread",
                        std::string("The log is read when it opens: no thread can start (") + error.what() + ").");
        // After a failed start the object holds nothing, so Reads is false for every path.
        m_reader.reset();
        m_path.clear();
    }
}

void CLogPreread::Read()
{
    try {
        m_parsed = m_reader->ReadFile(m_path, &m_progress);
    } catch (...) {
        // Any exception is kept, to be rethrown on the thread that calls Take.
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
    // The lock is dropped while progress is told, so the reading thread can set the flag
    // meanwhile.
    while (!m_ended.wait_for(lock, kProgressInterval, [this] { return m_readEnded; })) {
        lock.unlock();
        if (progress)
            m_progress.TellTo(*progress);
        lock.lock();
    }
    lock.unlock();
    // Told once more after the end, so the last state the read reached is shown.
    if (progress)
        m_progress.TellTo(*progress);
    Join();
    parsed = m_parsed;
    // Clearing the path makes Reads false from here on, as the reader is moved out below.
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
    // Nothing is told until the reader gives a total; done is capped at total, so 120 of 100 is
    // told as 100 of 100.
    if (total > 0)
        progress.Advance(std::min(done, total), total);
}
