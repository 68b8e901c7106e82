#pragma once
// The program's settings: QSettings("Quorvex", "Velmora"), opened only when every file that
// store reads is a regular file that can be read, or missing. A named pipe in a settings file's
// place would hold the start until some other program writes to it, a device such as /dev/zero
// would never end, and a file QSettings cannot read it takes for an empty one without a word.
// When the program's own file is such a file, or something other than a folder stands where its
// folder should be, the run starts on the defaults and keeps none of its settings; when another
// one is (the organization's, the system's), the program's own file is read alone. The files in
// the way are left as they are.
//
// QSettings never writes a file of the user's: its own writer puts its new file in the old one's
// place even when it could not write it whole, which empties the settings on a full disk. The
// QSettings the program uses holds the settings in memory (its own file lies where no file can
// be made), and the store writes the user's file as every file the program saves is written: the
// text QSettings would write (SettingsIniText), through CFileReplacement, so that a link is
// followed and any failure keeps the old bytes. It does so whenever QSettings would have written
// (soon after a change, during the run) and at the end; a failure during the run is told in the
// event log, the one at the end to the caller.
#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

class QTemporaryDir;

class CSettingsStore : public QObject
{
public:
    // The program's own settings file, with the organization's file and the system's behind it.
    CSettingsStore();
    // One settings file, read and kept alone.
    explicit CSettingsStore(const QString& file);
    ~CSettingsStore() override;

    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QSettings& Settings() { return *m_settings; }
    // Empty when the user's settings were read as they are; else what this run does without
    // them, and why.
    const QString& GetRefusal() const { return m_refusal; }
    // Writes the settings: empty when they are kept (or when the start told that none are),
    // else why this run's settings are not kept.
    QString Keep();

protected:
    // QSettings asks itself to write its file soon after a change: the store writes instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenWithFallbacks(const QString& organizationFile);
    void OpenAlone();
    void ReadOwnFile();
    void NoteReadStatus(QSettings::Status status);
    QVariantMap OwnValues();
    QString Write();
    void Tell(const QString& lost);

    QString m_ownFile;
    std::unique_ptr<QTemporaryDir> m_userFolder;
    std::unique_ptr<QSettings> m_settings;
    QString m_refusal;
    // Whether the run keeps its settings in the own file at all.
    bool m_keeps = false;
    // The text the own file holds as far as this run knows: read at the start, or written last.
    QByteArray m_keptText;
    // The last failure told, so that each write that fails alike does not tell it again.
    QString m_toldFailure;
};
