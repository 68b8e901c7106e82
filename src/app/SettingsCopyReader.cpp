#include "app/SettingsCopyReader.h"

#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/RegularFile.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings reads a file whole, however long it is; so does the reader.
const size_t kWholeFile = std::numeric_limits<size_t>::max();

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

// The system's temporary folder, TMPDIR or else /tmp, as the user named it (QDir::tempPath would
// make a relative one absolute, and a missing one empty); empty, with the reason, when it is no
// absolute path: a relative one would put the copy in whatever folder the program runs in.
std::string TemporaryFolder(std::string& passedOver)
{
    const char* named = std::getenv("TMPDIR");
    const std::string folder = named != nullptr && *named != '\0' ? named : "/tmp";
    if (folder[0] == '/')
        return folder;
    passedOver = "The temporary folder " + folder + " is no absolute path";
    return std::string();
}

// Writes all the bytes; 0, or the system's reason.
int WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done >= 0)
            written += static_cast<size_t>(done);
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The bytes in a new file of the folder (a path ending in "/", or empty for the current folder)
// that only this user may read, under a name this process never used before: mkostemp makes it
// only where nothing, not even a link, has that name. Its path, or empty with the system's reason;
// a copy that could not be written whole is removed again. The folder is never made.
std::string WriteCopy(const std::string& folder, const std::string& bytes, int& error)
{
    // For the whole process, as QSettings' memory of files is.
    static std::atomic<unsigned long long> copies{0};
    std::string copy = folder + "velmora-settings-" + std::to_string(++copies) + "-XXXXXX";
    const int fd = ::mkostemp(copy.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return std::string();
    }
    error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0)
        return copy;
    ::unlink(copy.c_str());
    return std::string();
}

// The copy goes by its exact name as soon as QSettings has read it, whatever happens meanwhile:
// a link someone put in its place goes, not what it points to.
class CopyRemoval
{
public:
    explicit CopyRemoval(const std::string& copy) : m_copy(copy) {}
    ~CopyRemoval() { ::unlink(m_copy.c_str()); }
    CopyRemoval(const CopyRemoval&) = delete;
    CopyRemoval& operator=(const CopyRemoval&) = delete;

private:
    const std::string& m_copy;
};

} // namespace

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
    const CopyRemoval removal(copy);
    return ReadNamed(QFile::decodeName(copy.c_str()), values);
}

// In the temporary folder, else beside the file: the store writes the file through a temporary
// file in that folder anyway, so a copy that does not fit there either means the settings could
// not have been written, and is told as that.
std::string CSettingsCopyReader::MakeCopy(const std::string& file, const std::string& bytes)
{
    std::string passedOver;
    const std::string temporary = TemporaryFolder(passedOver);
    int error = 0;
    if (!temporary.empty()) {
        std::string copy = WriteCopy(temporary.back() == '/' ? temporary : temporary + "/", bytes, error);
        if (!copy.empty()) {
            m_toldPassedOver.clear();
            return copy;
        }
        passedOver = "The temporary folder " + temporary +
                     " cannot hold a copy of the settings: " + std::system_category().message(error);
    }
    std::string copy = WriteCopy(CFileReplacement::TemporaryFolder(file), bytes, error);
    if (copy.empty())
        throw CFileException("Cannot write", file, error);
    TellPassedOver(passedOver + ". The settings file " + file + " is read through a copy beside it.");
    return copy;
}

void CSettingsCopyReader::TellPassedOver(const std::string& passedOver)
{
    if (passedOver != m_toldPassedOver)
        g_EventLog.Warning(VLOG_PLACE, "CSettingsCopyReader::Read", passedOver);
    m_toldPassedOver = passedOver;
}
