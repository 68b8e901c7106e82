#pragma once
// Records which running copy of the program started first: a lock file in the user's runtime
// folder, held while the program runs. A second copy is not refused; it simply does not own
// the lock.
#include <string>

class CRunningInstanceLock
{
public:
    CRunningInstanceLock() = default;
    CRunningInstanceLock(const CRunningInstanceLock&) = delete;
    CRunningInstanceLock& operator=(const CRunningInstanceLock&) = delete;
    ~CRunningInstanceLock() { Release(); }

    // Takes the lock of that name; false when another running copy holds it or the lock file
    // cannot be made.
    bool Acquire(const std::string& name);
    void Release();
    bool IsOwner() const { return m_file >= 0; }

    // The lock file of a name: in $XDG_RUNTIME_DIR, else in the system's temporary folder with
    // the user id in its name.
    static std::string LockFilePath(const std::string& name);

private:
    int m_file = -1;
};
