#pragma once
// The lock QSettings takes to write a settings file ("<file>.lock"), taken by the store for one
// write so that no other writer writes the file meanwhile. Another writer holds it for a moment
// only, and one that ended without letting it go left it stale, which QLockFile takes over. A
// lock file that no wait would free is no other program's doing and is told for what it is:
// something other than a regular file in its place, a lock file that cannot be read (QLockFile
// cannot tell whether its program still runs), or the stale lock of a program that has ended
// that cannot be removed. Nothing is removed here but what QLockFile takes over as a stale lock.
#include <QLockFile>
#include <QString>

#include <string>

class CSettingsLock
{
public:
    explicit CSettingsLock(const QString& file);

    CSettingsLock(const CSettingsLock&) = delete;
    CSettingsLock& operator=(const CSettingsLock&) = delete;

    // Takes the lock, waiting up to the milliseconds given for another program to let it go;
    // false when one still holds it. Throws CFileException, naming the settings file, when the
    // lock file cannot be made or cannot be taken whatever the wait; the lock goes with the object.
    bool Take(int wait);

private:
    bool TryLock(int wait);
    void ThrowUnlessHeld() const;

    std::string m_file;
    std::string m_lockFile;
    QLockFile m_lock;
};
