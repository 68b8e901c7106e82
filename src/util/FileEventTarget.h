#pragma once
// The event log's only output: "runtime.txt" in the program's documents folder, emptied at
// every start. Writers only queue lines in memory; the UI thread writes them to disk when it
// is idle and at exit, so no worker ever waits for the disk.
#include "util/EventLog.h"

#include <mutex>
#include <string>
#include <vector>

class CFileEventTarget : public CEventTarget
{
public:
    // Opens (creating or emptying) the file in the data folder; a named pipe is refused. A
    // failure leaves the target silent for the whole run; nothing is reported.
    explicit CFileEventTarget(const std::string& fileName);
    ~CFileEventTarget();

    CFileEventTarget(const CFileEventTarget&) = delete;
    CFileEventTarget& operator=(const CFileEventTarget&) = delete;

    void Write(std::string line) override;
    // Writes the pending lines, each ending in CR LF. A write failure stops logging for the
    // rest of the run.
    void Flush();

    bool IsOpen() const;
    const std::string& GetPath() const { return m_path; }

private:
    std::vector<std::string> m_pending;
    int m_file = -1;
    std::string m_path;
    mutable std::mutex m_lock;
    bool m_open = false;
};
