#pragma once
// The program's settings: QSettings("Quorvex", "Velmora"), opened only when every file that
// store reads is a regular file that can be read, or missing. A named pipe in a settings file's
// place would hold the start until some other program writes to it, a device such as /dev/zero
// would never end, and a file QSettings cannot read it takes for an empty one without a word.
// When the program's own file is such a file, or something other than a folder stands where its
// folder should be, the run starts on the defaults, in a private file removed at exit; when
// another one is (the organization's, the system's), the program's own file is read alone. The
// files in the way are left as they are.
//
// QSettings tells only that it failed (QSettings::status()), never why: the reason is found on
// the file and its folder, and both the start and the end of the run tell it.
#include <QSettings>
#include <QString>

#include <memory>

class QTemporaryDir;

class CSettingsStore
{
public:
    CSettingsStore();
    ~CSettingsStore();

    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QSettings& Settings() { return *m_settings; }
    // Empty when the user's settings were read as they are; else what this run does without
    // them, and why.
    const QString& GetRefusal() const { return m_refusal; }
    // Writes the settings: empty when they are kept (or kept in the private file, as the start
    // told), else why this run's settings are not kept.
    QString Keep();

private:
    void NoteReadStatus();

    QString m_ownFile;
    std::unique_ptr<QTemporaryDir> m_privateFolder;
    std::unique_ptr<QSettings> m_settings;
    QString m_refusal;
    // QSettings keeps the first error it meets: one at the start, told then, stays.
    QSettings::Status m_readStatus = QSettings::NoError;
};
