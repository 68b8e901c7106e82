#pragma once
// Reads the log the program was started with on a thread of its own while the program builds
// its window, so that start-up and the read of a large log overlap; the document takes the
// reader when it opens that log, as if it had read the file itself at that moment.
#include <exception>
#include <memory>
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
    // ReadFile); what the read threw is thrown here instead. Once only.
    std::unique_ptr<CLogDocumentReader> Take(bool& parsed);

private:
    void Join();

    std::string m_path;
    std::unique_ptr<CLogDocumentReader> m_reader;
    bool m_parsed = false;
    std::exception_ptr m_thrown;
    std::thread m_thread;
};
