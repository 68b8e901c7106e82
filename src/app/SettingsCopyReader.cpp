#include "app/SettingsCopyReader.h"

#include "util/FileException.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings reads a file whole, however long it is; so does the reader.
const size_t kWholeFile = std::numeric_limits<size_t>::max();

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsMissing(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The file's bytes; false when there is no file. A named pipe or a device is refused unread, and
// the open never waits.
bool ReadBytes(const std::string& file, std::string& bytes)
{
    CRegularFile opened(file);
    if (!opened.IsOpen()) {
        if (!opened.IsOtherKind() && IsMissing(file))
            return false;
        throw CFileException(opened.GetError(), file);
    }
    if (!opened.ReadAll(kWholeFile, bytes))
        throw CFileException(opened.GetError(), file);
    return true;
}

// A new file that only this user may read holds the bytes; a file that could not be written
// whole is taken away again. Throws with the operation and the system's reason.
void WriteNewFile(const std::string& path, const std::string& bytes, const std::string& operation)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw CFileException(operation, path, errno);
    size_t written = 0;
    int error = 0;
    while (written < bytes.size() && error == 0) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done >= 0)
            written += static_cast<size_t>(done);
        else if (errno != EINTR)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(path.c_str());
        throw CFileException(operation, path, error);
    }
}

} // namespace

CSettingsCopyReader::CSettingsCopyReader() = default;

CSettingsCopyReader::~CSettingsCopyReader() = default;

QSettings::Status CSettingsCopyReader::ReadNamed(const QString& file, QVariantMap& values)
{
    const QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return settings.status();
}

QSettings::Status CSettingsCopyReader::Read(const std::string& file, QVariantMap& values)
{
    std::string bytes;
    if (!ReadBytes(file, bytes))
        return QSettings::NoError;
    const std::string copy = MakeCopy(file, bytes);
    const QSettings::Status status = ReadNamed(QFile::decodeName(copy.c_str()), values);
    ::unlink(copy.c_str());
    return status;
}

std::string CSettingsCopyReader::MakeCopy(const std::string& file, const std::string& bytes)
{
    // For the whole process, as QSettings' memory of files is: no two readers ever hand it the
    // same name, whatever their folders are called.
    static std::atomic<unsigned long long> copies{0};
    const std::string copy = CopiesFolder(file) + "/read-" + std::to_string(++copies) + ".conf";
    WriteNewFile(copy, bytes, "Cannot copy " + file + " to");
    return copy;
}

// Made on first need; a folder that the system's cleaning of old temporary files took away
// during a long run is made anew.
const std::string& CSettingsCopyReader::CopiesFolder(const std::string& file)
{
    if (m_folder && IsFolder(m_folderPath))
        return m_folderPath;
    const QString temporary = QDir::tempPath();
    auto folder = std::make_unique<QTemporaryDir>(QDir(temporary).filePath(QStringLiteral("velmora-settings-XXXXXX")));
    if (!folder->isValid())
        throw CFileException("Cannot make a private folder in " + Native(temporary) + " to read " + file + ": " +
                                 folder->errorString().toStdString(),
                             file);
    m_folderPath = Native(folder->path());
    m_folder = std::move(folder);
    return m_folderPath;
}
