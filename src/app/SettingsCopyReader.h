#pragma once
// Reads a settings file with QSettings as its bytes stand at the moment of reading. QSettings
// keeps what it read of a file, by the file's name, for as long as the file keeps its size and
// its modification time to the millisecond, also after its QSettings object is gone: a version
// written in the same millisecond as the one it read, at the same size (a 0 that became a 1),
// would be taken for the older one. So the reader reads the file's bytes itself and hands
// QSettings a copy of them under a name this process never gave it before, in a private folder
// under the system's temporary folder; the copy goes once it is read, the folder with the
// reader. Nothing is made beside the file.
#include <QSettings>
#include <QVariantMap>

#include <memory>
#include <string>

class QTemporaryDir;

class CSettingsCopyReader
{
public:
    CSettingsCopyReader();
    ~CSettingsCopyReader();

    CSettingsCopyReader(const CSettingsCopyReader&) = delete;
    CSettingsCopyReader& operator=(const CSettingsCopyReader&) = delete;

    // The values of the file as QSettings reads them, none for a missing file; the status tells
    // whether QSettings could. Throws CFileException when the file cannot be read or the copy
    // cannot be made, with the reason.
    QSettings::Status Read(const std::string& file, QVariantMap& values);
    // The values of the file as QSettings reads it by its name, which may be what it kept of the
    // file before; the status tells whether QSettings could.
    static QSettings::Status ReadNamed(const QString& file, QVariantMap& values);

private:
    std::string MakeCopy(const std::string& file, const std::string& bytes);
    const std::string& CopiesFolder(const std::string& file);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::string m_folderPath;
};
