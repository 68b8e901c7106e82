#pragma once
// The program's settings: QSettings("Quorvex", "Velmora"), opened only when every file that
// store reads is a regular file or missing. A named pipe in a settings file's place would hold
// the start until some other program writes to it, and a device such as /dev/zero would never
// end. When the program's own file is such a file, the run starts on the defaults, in a private
// file removed at exit; when another one is (the organization's, the system's), the program's
// own file is read alone. The files in the way are left as they are.
#include <QString>

#include <memory>

class QSettings;
class QTemporaryDir;

class CSettingsStore
{
public:
    CSettingsStore();
    ~CSettingsStore();

    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QSettings& Settings() { return *m_settings; }
    // Empty when the user's settings were opened; else why this run keeps none of its own.
    const QString& GetRefusal() const { return m_refusal; }

private:
    std::unique_ptr<QTemporaryDir> m_privateFolder;
    std::unique_ptr<QSettings> m_settings;
    QString m_refusal;
};
