#include "app/SettingsStore.h"

#include "app/SettingsIniText.h"
#include "app/SettingsLock.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/OutputFile.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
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
// How long the end of a run waits for another writer to end, in milliseconds, in all.
const int kLockWait = 2000;
// How soon a write during the run that found the lock held comes again, in milliseconds.
const int kLockRetry = 1000;

// The files QSettings("Quorvex", "Velmora") reads on Linux, first to last: the application's
// file and the organization's in the user's configuration folder, then the application's file
// in each system configuration folder ($XDG_CONFIG_DIRS), then the organization's file in each.
// A key takes the value of the first file that holds it, so the order decides which default
// wins. The first file is the program's own, the one it writes.
QStringList SettingsFiles()
{
    QStringList systemFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString userFolder = systemFolders.isEmpty() ? QString() : systemFolders.takeFirst();
    const QString applicationFile = QStringLiteral("%1/%2.conf").arg(kOrganization, kApplication);
    const QString organizationFile = QStringLiteral("%1.conf").arg(kOrganization);
    QStringList files{QDir(userFolder).filePath(applicationFile), QDir(userFolder).filePath(organizationFile)};
    for (const QString& name : {applicationFile, organizationFile}) {
        for (const QString& folder : systemFolders)
            files << QDir(folder).filePath(name);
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

// QSettings made the folders of its file when they were missing; so does the store.
void MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw CFileException("Cannot make the folder", folder, error.value());
}

// Whether a key is the other or lies below it; every key lies below the empty one.
bool IsAtOrBelow(const QString& key, const QString& other)
{
    return other.isEmpty() || key == other || key.startsWith(other + QLatin1Char('/'));
}

// Removes the key and the keys below it.
void RemoveAtOrBelow(const QString& key, QVariantMap& values)
{
    for (auto value = values.begin(); value != values.end();) {
        if (IsAtOrBelow(value.key(), key))
            value = values.erase(value);
        else
            ++value;
    }
}

} // namespace

CSettingsStore::CSettingsStore()
{
    WatchTheLock();
    const QStringList files = SettingsFiles();
    m_ownFile = files.first();
    QString inTheWay;
    const std::string problem = FileInTheWay(files, inTheWay);
    if (inTheWay == m_ownFile) {
        m_refusal = QString::fromStdString(problem) + QString::fromLatin1(kKeepsNone);
        return;
    }
    if (problem.empty())
        ReadFallbacks(files.mid(1));
    else
        m_refusal = QString::fromStdString(problem);
    if (!m_refusal.isEmpty()) {
        // Only a file that adds defaults is in the way: the program's own file is read alone.
        m_fallbacks.clear();
        m_formatError = false;
        m_refusal += QStringLiteral(" The program reads its settings from %1 alone.").arg(m_ownFile);
    }
    ReadOwnFile();
}

CSettingsStore::CSettingsStore(const QString& file) : m_ownFile(file)
{
    WatchTheLock();
    QString inTheWay;
    const std::string problem = FileInTheWay(QStringList{file}, inTheWay);
    if (problem.empty())
        ReadOwnFile();
    else
        m_refusal = QString::fromStdString(problem) + QString::fromLatin1(kKeepsNone);
}

// What changed since the last write is written before the settings go, as at the end of a run.
CSettingsStore::~CSettingsStore()
{
    try {
        Tell(WriteAtTheEnd());
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CSettingsStore::~CSettingsStore");
    }
}

// The files behind the program's own, first to last: a key takes the value of the first file
// that holds it, as QSettings' fallbacks do. One that QSettings could not read is told.
void CSettingsStore::ReadFallbacks(const QStringList& files)
{
    for (const QString& file : files) {
        QVariantMap values;
        const QSettings::Status status = CSettingsCopyReader::ReadNamed(file, values);
        if (status == QSettings::AccessError) {
            m_refusal = QStringLiteral("QSettings cannot read %1.").arg(file);
            return;
        }
        if (status == QSettings::FormatError)
            m_formatError = true;
        for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
            if (!m_fallbacks.contains(value.key()))
                m_fallbacks.insert(value.key(), value.value());
        }
    }
}

// The program's own file's settings become the store's. A file QSettings could not read is
// never written: what this run would write in its place would lose what it holds.
void CSettingsStore::ReadOwnFile()
{
    const QSettings::Status status = CSettingsCopyReader::ReadNamed(m_ownFile, m_own);
    if (status == QSettings::AccessError) {
        m_own.clear();
        m_fallbacks.clear();
        m_refusal = QStringLiteral("QSettings cannot read %1.").arg(m_ownFile) + QString::fromLatin1(kKeepsNone);
        return;
    }
    if (status == QSettings::FormatError || m_formatError) {
        if (!m_refusal.isEmpty())
            m_refusal += QLatin1Char(' ');
        m_refusal += QStringLiteral("The settings files hold text that is no setting; it is passed over.");
    }
    m_keeps = true;
}

QString CSettingsStore::FullKey(const QString& key) const
{
    // QSettings' own rules: no empty parts, so no slash at either end and none doubled.
    QStringList parts = m_groups;
    parts << key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

// What a key the own file lacks gave the caller is kept, so that setting it to that later is
// no change.
QVariant CSettingsStore::value(const QString& key, const QVariant& fallback) const
{
    const QString full = FullKey(key);
    const auto own = m_own.constFind(full);
    if (own != m_own.constEnd())
        return own.value();
    const QVariant read = m_fallbacks.value(full, fallback);
    m_readWithoutOwn.insert(full, read);
    return read;
}

// Setting a key to what this run read for it changes nothing: to the text the own file holds,
// or, for a key it lacks, to the value the store gave for it (a file's behind it, or the
// caller's default). The run that sets every setting at its end thus writes only what it
// changed: it neither takes back what another copy or the user changed meanwhile, nor copies a
// default or the organization's value into the user's file.
void CSettingsStore::setValue(const QString& key, const QVariant& value)
{
    const QString full = FullKey(key);
    const auto held = m_own.constFind(full);
    const auto read = m_readWithoutOwn.constFind(full);
    const bool changed = held != m_own.constEnd() ? SettingsValueText(held.value()) != SettingsValueText(value)
                                                  : read == m_readWithoutOwn.constEnd() ||
                                                        SettingsValueText(read.value()) != SettingsValueText(value);
    if (!changed) {
        if (held != m_own.constEnd())
            m_own.insert(full, value);
        return;
    }
    m_own.insert(full, value);
    // The last change of a key is the one that counts.
    m_changes.erase(std::remove_if(m_changes.begin(), m_changes.end(),
                                   [&full](const Change& change) { return !change.removed && change.key == full; }),
                    m_changes.end());
    Record(Change{full, false, value});
}

void CSettingsStore::remove(const QString& key)
{
    const QString full = FullKey(key);
    const auto held = std::find_if(m_own.keyBegin(), m_own.keyEnd(),
                                   [&full](const QString& ownKey) { return IsAtOrBelow(ownKey, full); });
    if (held == m_own.keyEnd())
        return;
    RemoveAtOrBelow(full, m_own);
    // A removal takes back every earlier change at or below the key.
    m_changes.erase(std::remove_if(m_changes.begin(), m_changes.end(),
                                   [&full](const Change& change) { return IsAtOrBelow(change.key, full); }),
                    m_changes.end());
    Record(Change{full, true, QVariant()});
}

void CSettingsStore::beginGroup(const QString& group)
{
    m_groups << group.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

void CSettingsStore::endGroup()
{
    if (!m_groups.isEmpty())
        m_groups.removeLast();
}

// A change kept is written at the next turn of the event loop, as QSettings wrote soon after a
// change; one write takes every change made until then.
void CSettingsStore::Record(Change change)
{
    if (!m_keeps)
        return;
    m_changes.push_back(std::move(change));
    if (!m_writeAsked) {
        m_writeAsked = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    }
}

// A write that found the lock held during the run comes again on its own.
void CSettingsStore::WatchTheLock()
{
    m_lockRetry.setSingleShot(true);
    m_lockRetry.setInterval(kLockRetry);
    connect(&m_lockRetry, &QTimer::timeout, this, &CSettingsStore::WriteDuringRun);
}

// A write during the run never holds the window: while another program holds the lock, the
// changes stay and the write comes again a moment later.
void CSettingsStore::WriteDuringRun()
{
    if (m_changes.empty())
        return;
    try {
        if (!WriteMerged(0)) {
            m_lockRetry.start();
            return;
        }
        m_changes.clear();
        Tell(QString());
    } catch (const CFileException& failure) {
        Tell(QString::fromLatin1(kNotKept) + QString::fromStdString(Sentence(failure)));
    }
}

// The end of the run waits for another writer once, however many writes it makes: its first
// write starts the one wait, and each write waits only for what is left of it. Empty when the
// changes are kept, else why not.
QString CSettingsStore::WriteAtTheEnd()
{
    if (!m_ending) {
        m_ending = true;
        m_endOfWait.setRemainingTime(kLockWait);
    }
    m_lockRetry.stop();
    if (m_changes.empty())
        return QString();
    try {
        if (!WriteMerged(static_cast<int>(std::max<qint64>(0, m_endOfWait.remainingTime()))))
            return HeldLockText();
    } catch (const CFileException& failure) {
        return QString::fromLatin1(kNotKept) + QString::fromStdString(Sentence(failure));
    }
    m_changes.clear();
    return QString();
}

QString CSettingsStore::HeldLockText() const
{
    return QString::fromLatin1(kNotKept) +
           QStringLiteral("Cannot write %1: another program holds its lock %1.lock.").arg(m_ownFile);
}

// The file as it stands now, with this run's changes, takes the file's place; the lock keeps
// every other writer out from the reading to the end of the writing. False, with the file left
// alone, when another program held the lock through the wait given.
bool CSettingsStore::WriteMerged(int lockWait)
{
    const std::string file = Native(m_ownFile);
    MakeFolder(FolderOf(file));
    CSettingsLock lock(m_ownFile);
    if (!lock.Take(lockWait))
        return false;
    const std::string problem = ReadProblem(file);
    if (!problem.empty())
        throw CFileException(problem, file);
    QVariantMap values;
    if (m_fileReader.Read(file, values) == QSettings::AccessError)
        throw CFileException(QStringLiteral("QSettings cannot read %1.").arg(m_ownFile).toStdString(), file);
    const QByteArray before = SettingsIniText(values);
    for (const Change& change : m_changes) {
        if (change.removed)
            RemoveAtOrBelow(change.key, values);
        else
            values.insert(change.key, change.value);
    }
    const QByteArray text = SettingsIniText(values);
    if (text == before)
        return true;
    COutputFile output(file, kWriteBuffer);
    output.Write(text.constData(), static_cast<size_t>(text.size()));
    output.Commit();
    return true;
}

// A failure is told once, until the settings are kept again or it changes.
void CSettingsStore::Tell(const QString& lost)
{
    if (!lost.isEmpty() && lost != m_toldFailure)
        g_EventLog.Error(VLOG_PLACE, "CSettingsStore::Write", lost.toStdString());
    m_toldFailure = lost;
}

bool CSettingsStore::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest)
        return QObject::event(event);
    m_writeAsked = false;
    WriteDuringRun();
    return true;
}

QString CSettingsStore::Keep()
{
    const QString lost = WriteAtTheEnd();
    Tell(lost);
    return lost;
}
