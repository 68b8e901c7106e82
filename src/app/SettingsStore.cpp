#include "app/SettingsStore.h"

#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const char* const kOrganization = "Quorvex";
const char* const kApplication = "Velmora";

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

// The first of the files that is there and no regular file (a link is followed); empty if none.
QString FileOfAnotherKind(const QStringList& files)
{
    for (const QString& file : files) {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(file).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return file;
    }
    return QString();
}

} // namespace

CSettingsStore::CSettingsStore()
{
    const QStringList files = SettingsFiles();
    const QString inTheWay = FileOfAnotherKind(files);
    if (inTheWay.isEmpty()) {
        m_settings = std::make_unique<QSettings>(QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
        return;
    }
    m_refusal = QString::fromStdString(CRegularFile::NotRegularText(QFile::encodeName(inTheWay).toStdString()));
    const QString& ownFile = files.first();
    if (inTheWay != ownFile) {
        // Only a file that adds defaults is in the way: the program's own file is read alone.
        m_refusal += QStringLiteral(" The program reads its settings from %1 alone.").arg(ownFile);
        m_settings = std::make_unique<QSettings>(ownFile, QSettings::NativeFormat);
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
