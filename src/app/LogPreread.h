#pragma once
// Reads the log the program was started with on a thread of its own while the program builds
// its window, so that start-up and the read of a large log overlap; the document takes the
// reader when it opens that log, as if it had read the file itself at that moment.
#include "util/Progress.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CLogDocumentReader;

class CLogPreread
{
public:
    // Starts reading path, a regular file that is a log document by its header (a legacy
    // binary log is read by the document itself); nothing is read for any other file.
    explicit CLogPreread(const std::string& path);
    // Waits for a read still running; its reader goes unused.
    ~CLogPreread();
    CLogPreread(const CLogPreread&) = delete;
    CLogPreread& operator=(const CLogPreread&) = delete;

    // Whether the file at path is being read, or was.
    bool Reads(const std::string& path) const;
    // The reader once the read has ended, and whether it read the file (CLogDocumentReader::
    // ReadFile); what the read threw is thrown here instead. Once only. While the read goes on,
    // progress is told how far it is, as often as a read on this thread would tell it.
    std::unique_ptr<CLogDocumentReader> Take(bool& parsed, IProgress* progress);

private:
    // How far the read is, as the reading thread tells it, for the thread that waits.
    class ReadProgress : public IProgress
    {
    public:
        void Advance(int64_t done, int64_t total) override;
        // Tells progress how far the read is, once it has begun.
        void TellTo(IProgress& progress) const;

    private:
        std::atomic<int64_t> m_done{0};
        std::atomic<int64_t> m_total{0};
    };

    void Read();
    void Join();

    std::string m_path;
    std::unique_ptr<CLogDocumentReader> m_reader;
    bool m_parsed = false;
    std::exception_ptr m_thrown;
    ReadProgress m_progress;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_readEnded = false;
    std::thread m_thread;
};
