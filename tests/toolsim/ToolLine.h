#pragma once
// The tuner's end of a pseudo-terminal: the emulated tuner reads and writes the master side,
// the program opens the slave path as its serial port. The tuner keeps the slave open itself,
// so that the line stays up while the program closes and opens the port again; the slave's
// settings are left as the system makes them, so the program must set up the port itself.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CToolLine
{
public:
    CToolLine();
    ~CToolLine();

    CToolLine(const CToolLine&) = delete;
    CToolLine& operator=(const CToolLine&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    const std::string& GetPortPath() const { return m_slavePath; }
    // The line's own descriptor of the program's port, open since before the program took the
    // port for its own: the port's settings are read and changed through it, where opening the
    // path again is refused to all but root while the program holds the port exclusively.
    int GetPortDescriptor() const { return m_slave; }

    // A byte within the time-out, or -1 (time-out, or the line is stopped).
    int ReadByte(int timeoutMs);
    // Up to count bytes, each within the time-out.
    std::vector<uint8_t> ReadUpTo(size_t count, int timeoutMs);
    // The byte comes back at the next read.
    void Unread(uint8_t byte);
    // Drops what has arrived and not been read.
    void DropInput();
    bool Write(const uint8_t* bytes, size_t n);
    bool WriteByte(uint8_t byte) { return Write(&byte, 1); }

    // Bytes per second towards the program, as a serial line of that speed would carry them;
    // 0 for as fast as the pseudo-terminal goes.
    void SetPace(uint32_t bytesPerSecond) { m_pace = bytesPerSecond; }
    // Any thread: every wait ends at once from now on.
    void Stop();
    // The line's owner: both ends close, as when the device is unplugged; the program's port
    // then has no peer. Reads and writes fail from now on.
    void Close();
    bool IsStopped() const { return m_stopped; }

private:
    bool Fill(int timeoutMs);

    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    std::string m_slavePath;
    uint8_t m_buffer[4096];
    size_t m_start = 0;
    size_t m_end = 0;
    int m_pushedBack = -1;
    std::atomic<uint32_t> m_pace{0};
    std::atomic<bool> m_stopped{false};
};
