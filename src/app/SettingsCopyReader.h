#pragma once
// Reads a settings file with QSettings as its bytes stand at the moment of reading. QSettings
// keeps what it read of a file, by the file's name, for as long as the file keeps its size and
// its modification time to the millisecond, also after its QSettings object is gone: a version
// written in the same millisecond as the one it read, at the same size (a 0 that became a 1),
// would be taken for the older one. So the reader reads the file's bytes itself and hands
// QSettings a copy of them under a name this process never gave it before.
//
// A copy lives for one read only: it is made anew under a fresh name (never through a link, never
// over a file that is there), read, and removed at once by its exact name. It is made in the
// system's temporary folder when that is an absolute path to a folder that takes it; else (a
// relative or missing folder, a regular file, a read-only or full file system, the file size
// limit) beside the settings file, where QSettings writes its own temporary file, and where the
// store's write of the file needs room anyway. Why the temporary folder was passed over is told in
// the event log once, until it takes a copy again. A copy that cannot be made beside the file
// either is told as a failure to write the settings file: the copy is no file the user knows.
#include <QSettings>
#include <QVariantMap>

#include <string>

class CSettingsCopyReader
{
public:
    // The values of the file as QSettings reads them, none for a missing file; the status tells
    // whether QSettings could. Throws CFileException when the file cannot be read or the copy
    // cannot be made, with the reason, naming the file.
    QSettings::Status Read(const std::string& file, QVariantMap& values);
    // The values of the file as QSettings reads it by its name, which may be what it kept of the
    // file before; the status tells whether QSettings could.
    static QSettings::Status ReadNamed(const QString& file, QVariantMap& values);

private:
    std::string MakeCopy(const std::string& file, const std::string& bytes);
    void TellPassedOver(const std::string& passedOver);

    // Why the temporary folder was last passed over, as told; empty while it takes the copies.
    std::string m_toldPassedOver;
};
