#include "app/SettingsStore.h"

#include "app/SettingsIniText.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/OutputFile.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kOrganization = "Quorvex";
const char* const kApplication = "Velmora";
const char* const kNotKept = "This run's settings are not kept: ";
const char* const kKeepsNone = " The program starts with its default settings and keeps none of this run.";
const size_t kWriteBuffer = 16 * 1024;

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
    const std::string reason = failure.what();
    return !reason.empty() && reason.back() == '.' ? reason : reason + ".";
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

// A folder below /dev/null, which is no folder: no file can be made there, so a QSettings whose
// file lies there keeps every change in memory and writes nothing. Each store has one of its own,
// since QSettings shares what it holds of a file among all its objects by the file's name.
QString NowhereFolder()
{
    static unsigned count = 0;
    return QStringLiteral("/dev/null/%1").arg(++count);
}

// QSettings made the folders of its file when they were missing; so does the store.
void MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw CFileException("Cannot make the folder", folder, error.value());
}

} // namespace

CSettingsStore::CSettingsStore()
{
    const QStringList files = SettingsFiles();
    m_ownFile = files.first();
    QString inTheWay;
    const std::string problem = FileInTheWay(files, inTheWay);
    if (problem.empty()) {
        OpenWithFallbacks(files.at(1));
        ReadOwnFile();
        return;
    }
    m_refusal = QString::fromStdString(problem);
    if (inTheWay != m_ownFile) {
        // Only a file that adds defaults is in the way: the program's own file is read alone.
        m_refusal += QStringLiteral(" The program reads its settings from %1 alone.").arg(m_ownFile);
        OpenAlone();
        ReadOwnFile();
        return;
    }
    m_refusal += QString::fromLatin1(kKeepsNone);
    OpenAlone();
}

CSettingsStore::CSettingsStore(const QString& file) : m_ownFile(file)
{
    QString inTheWay;
    const std::string problem = FileInTheWay(QStringList{file}, inTheWay);
    OpenAlone();
    if (problem.empty())
        ReadOwnFile();
    else
        m_refusal = QString::fromStdString(problem) + QString::fromLatin1(kKeepsNone);
}

// What changed since the last write is written before the settings go.
CSettingsStore::~CSettingsStore()
{
    try {
        Tell(Write());
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSettingsStore::~CSettingsStore");
    }
}

// QSettings reads the organization's file and the system's behind its own only when it finds
// them itself, through the folders set for its format. For this one object the user's folder lies
// where no file can be made; when the user has an organization's file, it is a private folder
// instead, whose "Quorvex.conf" links to that file and whose "Quorvex" is a file, no folder, so
// that QSettings' own file still cannot be made. Without the private folder the organization's
// file is passed over.
void CSettingsStore::OpenWithFallbacks(const QString& organizationFile)
{
    const QString organization = QString::fromLatin1(kOrganization);
    QString userFolder = NowhereFolder();
    if (QFileInfo::exists(organizationFile)) {
        m_userFolder = std::make_unique<QTemporaryDir>();
        if (m_userFolder->isValid() && QFile(m_userFolder->filePath(organization)).open(QIODevice::WriteOnly) &&
            QFile::link(organizationFile, m_userFolder->filePath(organization + QStringLiteral(".conf"))))
            userFolder = m_userFolder->path();
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userFolder);
    m_settings = std::make_unique<QSettings>(organization, QString::fromLatin1(kApplication));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void CSettingsStore::OpenAlone()
{
    m_settings = std::make_unique<QSettings>(NowhereFolder() + QLatin1Char('/') + QString::fromLatin1(kApplication) +
                                                 QStringLiteral(".conf"),
                                             QSettings::NativeFormat);
}

// The own file's settings become QSettings' own; from now on the store keeps them, and writes
// them whenever QSettings would.
void CSettingsStore::ReadOwnFile()
{
    QSettings::Status status = m_settings->status();
    {
        const QSettings own(m_ownFile, QSettings::NativeFormat);
        for (const QString& key : own.allKeys())
            m_settings->setValue(key, own.value(key));
        if (status == QSettings::NoError)
            status = own.status();
    }
    NoteReadStatus(status);
    m_keptText = SettingsIniText(OwnValues());
    m_keeps = true;
    m_settings->installEventFilter(this);
}

// The files were looked at before QSettings read them; what it still could not read is told.
void CSettingsStore::NoteReadStatus(QSettings::Status status)
{
    if (status == QSettings::NoError)
        return;
    if (!m_refusal.isEmpty())
        m_refusal += QLatin1Char(' ');
    m_refusal += status == QSettings::FormatError
                     ? QStringLiteral("The settings files hold text that is no setting; it is passed over.")
                     : QStringLiteral("QSettings cannot read all of the settings files; the program starts with "
                                      "what it read.");
}

// Without its fallbacks QSettings shows its first file alone: the one the store keeps.
QVariantMap CSettingsStore::OwnValues()
{
    m_settings->setFallbacksEnabled(false);
    QVariantMap values;
    for (const QString& key : m_settings->allKeys())
        values.insert(key, m_settings->value(key));
    m_settings->setFallbacksEnabled(true);
    return values;
}

// Writes the own file when its settings changed since they were read or written last; empty
// when they are kept, else why not.
QString CSettingsStore::Write()
{
    if (!m_keeps)
        return QString();
    const QByteArray text = SettingsIniText(OwnValues());
    if (text == m_keptText)
        return QString();
    try {
        const std::string file = Native(m_ownFile);
        MakeFolder(FolderOf(file));
        COutputFile output(file, kWriteBuffer);
        output.Write(text.constData(), static_cast<size_t>(text.size()));
        output.Commit();
    } catch (const CFileException& failure) {
        return QString::fromLatin1(kNotKept) + QString::fromStdString(Sentence(failure));
    }
    m_keptText = text;
    return QString();
}

// A failure is told once, until the settings are kept again or it changes.
void CSettingsStore::Tell(const QString& lost)
{
    if (!lost.isEmpty() && lost != m_toldFailure)
        g_EventLog.Error(VLOG_PLACE, "CSettingsStore::Write", lost.toStdString());
    m_toldFailure = lost;
}

bool CSettingsStore::eventFilter(QObject* watched, QEvent* event)
{
    // QSettings goes on to write its own file, which lies nowhere: nothing is written twice.
    if (watched == m_settings.get() && event->type() == QEvent::UpdateRequest)
        Tell(Write());
    return QObject::eventFilter(watched, event);
}

QString CSettingsStore::Keep()
{
    // The caller tells what is returned.
    m_toldFailure = Write();
    return m_toldFailure;
}
