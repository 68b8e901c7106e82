#include "app/SettingsStore.h"

#include "util/FileException.h"
#include "util/FileReplacement.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kOrganization = "Quorvex";
const char* const kApplication = "Velmora";
// The least that the look for a full disk writes: about what the program's settings take.
const size_t kLeastWriteProbe = 1024;

// The files QSettings reads for an organization and an application on Linux: the
// application's file and the organization's, in the user's configuration folder and in the
// system's. The first is the program's own, the one it writes.
QStringList SettingsFiles()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders << QLibraryInfo::location(QLibraryInfo::SettingsPath);
    QStringList files;
    for (const QString& folder : folders) {
        files << QDir(folder).filePath(QStringLiteral("%1/%2.conf").arg(kOrganization, kApplication));
        files << QDir(folder).filePath(QStringLiteral("%1.conf").arg(kOrganization));
    }
    return files;
}

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The folder of a file named by its absolute path.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// A reason as a sentence of its own, as the other reasons are.
std::string Sentence(const CFileException& failure)
{
    return std::string(failure.what()) + ".";
}

// The nearest of the path and the folders above it that is there (a link is followed).
std::string NearestThere(std::string path, struct stat& info)
{
    while (::stat(path.c_str(), &info) != 0) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) {
            path = slash == 0 ? "/" : ".";
            ::stat(path.c_str(), &info);
            break;
        }
        path.resize(slash);
    }
    return path;
}

// Why the folder cannot hold a file: something else stands in its place or above it.
std::string NoFolder(const std::string& folder)
{
    struct stat info
    {
    };
    const std::string there = NearestThere(folder, info);
    return S_ISDIR(info.st_mode) ? std::string() : there + " is not a folder.";
}

// Why QSettings cannot read the file; empty when it can, or when there is none to read.
std::string ReadProblem(const std::string& file)
{
    struct stat info
    {
    };
    if (::stat(file.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string()
                                                   : Sentence(CFileException("Cannot read", file, errno));
    if (!S_ISREG(info.st_mode))
        return CRegularFile::NotRegularText(file);
    if (::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) != 0)
        return Sentence(CFileException("Cannot read", file, errno));
    return std::string();
}

// The first of the files that QSettings could not read as it should, with the reason; the
// program's own file cannot be read either when its folder cannot be there.
std::string FileInTheWay(const QStringList& files, QString& inTheWay)
{
    for (const QString& file : files) {
        std::string problem = file == files.first() ? NoFolder(FolderOf(Native(file))) : std::string();
        if (problem.empty())
            problem = ReadProblem(Native(file));
        if (!problem.empty()) {
            inTheWay = file;
            return problem;
        }
    }
    return std::string();
}

// Writes size bytes to the probe and onto the disk; throws, naming the file the probe stands
// for, when they do not fit.
void WriteProbe(const std::string& probe, const std::string& file, size_t size)
{
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException("Cannot write", file, errno);
    const std::string bytes(size, '\n');
    size_t written = 0;
    int error = 0;
    while (written < size && error == 0) {
        const ssize_t result = ::write(fd, bytes.data() + written, size - written);
        if (result > 0)
            written += static_cast<size_t>(result);
        else if (result == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error != 0)
        throw CFileException("Cannot write", file, error);
}

// Why the file cannot be written as QSettings writes it: a new file beside it, which takes the
// place of the old one, made in a folder it makes first when there is none. Found by doing as
// much, with a temporary file of the settings' size; empty when nothing is in the way.
std::string WriteProblem(const std::string& file)
{
    const std::string folder = FolderOf(file);
    std::string problem = NoFolder(folder);
    if (!problem.empty())
        return problem;
    struct stat info
    {
    };
    const std::string there = NearestThere(folder, info);
    if (there != folder) {
        if (::faccessat(AT_FDCWD, there.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return Sentence(CFileException("Cannot make the folder", folder, errno));
        return std::string();
    }
    try {
        const CFileReplacement probe(file);
        const size_t size = ::stat(file.c_str(), &info) == 0
                                ? std::max(static_cast<size_t>(info.st_size), kLeastWriteProbe)
                                : kLeastWriteProbe;
        WriteProbe(probe.GetTempPath(), file, size);
    } catch (const CFileException& failure) {
        problem = Sentence(failure);
    }
    return problem;
}

} // namespace

CSettingsStore::CSettingsStore()
{
    const QStringList files = SettingsFiles();
    m_ownFile = files.first();
    QString inTheWay;
    const std::string problem = FileInTheWay(files, inTheWay);
    if (problem.empty()) {
        m_settings = std::make_unique<QSettings>(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
        NoteReadStatus();
        return;
    }
    m_refusal = QString::fromStdString(problem);
    if (inTheWay != m_ownFile) {
        // Only a file that adds defaults is in the way: the program's own file is read alone.
        m_refusal += QStringLiteral(" The program reads its settings from %1 alone.").arg(m_ownFile);
        m_settings = std::make_unique<QSettings>(m_ownFile, QSettings::NativeFormat);
        NoteReadStatus();
        return;
    }
    m_refusal += QStringLiteral(" The program starts with its default settings and keeps none of this run.");
    m_privateFolder = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<QSettings>(
        m_privateFolder->filePath(QString::fromLatin1(kApplication) + QStringLiteral(".conf")),
        QSettings::NativeFormat);
}

// The settings are written before their private folder goes.
CSettingsStore::~CSettingsStore()
{
    m_settings.reset();
}

// The files were looked at before QSettings read them; what it still could not read is told.
void CSettingsStore::NoteReadStatus()
{
    m_readStatus = m_settings->status();
    if (m_readStatus == QSettings::NoError)
        return;
    if (!m_refusal.isEmpty())
        m_refusal += QLatin1Char(' ');
    m_refusal += m_readStatus == QSettings::FormatError
                     ? QStringLiteral("The settings files hold text that is no setting; it is passed over.")
                     : QStringLiteral("QSettings cannot read all of the settings files; the program starts with "
                                      "what it read.");
}

QString CSettingsStore::Keep()
{
    m_settings->sync();
    if (m_privateFolder || m_settings->status() == QSettings::NoError)
        return QString();
    std::string reason = WriteProblem(Native(m_ownFile));
    if (reason.empty()) {
        // Nothing is in the way now: only an error that QSettings met after the start tells
        // that some of the settings were not written.
        if (m_settings->status() == m_readStatus)
            return QString();
        reason = "QSettings cannot write " + Native(m_ownFile) + ".";
    }
    return QStringLiteral("This run's settings are not kept: ") + QString::fromStdString(reason);
}
