#pragma once
// The program's settings: those of QSettings("Quorvex", "Velmora"), read once at the start with
// QSettings into values the store holds, and written back by the store itself. The files are
// read only when each is a regular file that can be read, or missing: a named pipe in a settings
// file's place would hold the start until some other program writes to it, a device such as
// /dev/zero would never end, and a file QSettings cannot read it takes for an empty one without
// a word. When the program's own file is such a file, or QSettings could not read it all the
// same (no file descriptor left, an I/O error), or something other than a folder stands where
// its folder should be, the run starts on the defaults and keeps none of its settings; when
// another one is (the organization's, the system's), the program's own file is read alone. The
// files in the way are left as they are.
//
// The user's file may be written by another copy of the program, or by the user, while this one
// runs. A write therefore changes only the keys this run changed since its last write, in the
// file as it stands at that moment, under the lock file QSettings uses ("<file>.lock"), so that
// two writers never write at once. QSettings keeps what it read of a file while the file keeps
// its size and time, so the store reads the file's bytes itself and hands QSettings a copy of
// them that lives for that read only (CSettingsCopyReader), in the system's temporary folder or,
// where that cannot hold it, beside the file, where QSettings makes its own temporary file.
// Setting a key to what this run read for it is no change: the value the own file held, or for a
// key it lacked, the value of a file behind it or the caller's default. The file is written as every
// file the program saves is: the text QSettings writes (SettingsIniText), through
// CFileReplacement, so that a link is followed and any failure keeps the old bytes.
//
// A write follows a change at the next turn of the event loop. During the run it never waits for
// the lock: while another program holds it, the write comes again a second later, the changes
// kept meanwhile. A lock file that no wait would free (CSettingsLock) fails the write with what
// is wrong with it. The end of the run (Keep, and the store's going) waits for the lock once: one
// wait of two seconds starts with it, and every write from then on waits only for what is left
// of it. A failure is told in the event log once for each new reason, whether during the run or
// at its end, and the changes stay for the next write.
#include "app/SettingsCopyReader.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <vector>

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

    // A key below the current group: the program's own file's value first, then the files
    // behind it, else the fallback. Setting the key to the value given is no change.
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    // The key and every key below it; an empty key is the whole current group.
    void remove(const QString& key);
    // The keys read and set until endGroup lie below the group.
    void beginGroup(const QString& group);
    void endGroup();

    // Empty when the user's settings were read as they are; else what this run does without
    // them, and why.
    const QString& GetRefusal() const { return m_refusal; }
    // The end of the run: writes the settings, waiting for another writer's lock for what is left
    // of the end's one wait. Empty when they are kept (or when the start told that none are),
    // else why this run's settings are not kept, which the event log has been told too.
    QString Keep();

protected:
    // The write asked for after a change.
    bool event(QEvent* event) override;

private:
    // A key this run set, or removed with every key below it.
    struct Change
    {
        QString key;
        bool removed;
        QVariant value;
    };

    void ReadFallbacks(const QStringList& files);
    void ReadOwnFile();
    QString FullKey(const QString& key) const;
    void Record(Change change);
    void WatchTheLock();
    void WriteDuringRun();
    QString WriteAtTheEnd();
    bool WriteMerged(int lockWait);
    QString HeldLockText() const;
    void Tell(const QString& lost);

    QString m_ownFile;
    // The program's own file's values as this run sees them: as read, with its changes.
    QVariantMap m_own;
    // The values of the files behind it, the first file's first.
    QVariantMap m_fallbacks;
    // What the store gave for the keys the own file lacks when they were read.
    mutable QVariantMap m_readWithoutOwn;
    // The changes not written yet, in the order they were made.
    std::vector<Change> m_changes;
    QStringList m_groups;
    QString m_refusal;
    // Whether the run keeps its settings in the own file at all.
    bool m_keeps = false;
    // Whether a file behind the own one holds text that is no setting.
    bool m_formatError = false;
    bool m_writeAsked = false;
    // The last failure told, so that each write that fails alike does not tell it again.
    QString m_toldFailure;
    // The next try of a write that found the lock held during the run.
    QTimer m_lockRetry;
    // Whether the end of the run has begun, and when its one wait for the lock ends.
    bool m_ending = false;
    QDeadlineTimer m_endOfWait;
    // Reads the file as it stands for each write.
    CSettingsCopyReader m_fileReader;
};
