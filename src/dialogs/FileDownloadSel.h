#pragma once
// "Choose A Log to Download / Playback": the logs stored on the tuner, by name without their
// extension, sorted; the user picks one or several. After OK the caller reads how many were
// chosen and walks through them with SelectFile.
#include <QDialog>
#include <QStringList>

class QListWidget;

class CFileDownloadSel : public QDialog
{
    Q_OBJECT

public:
    CFileDownloadSel(const QStringList& fileNames, QWidget* parent = nullptr);

    // A tool's file name as the list shows it: the part before its last "."; a name without
    // "." stays whole.
    static QString ListName(const QString& fileName);

    int GetSelectedCount() const { return m_selectedCount; }
    // The current name: the first chosen after OK, or the one SelectFile made current.
    QString GetSelectedName() const { return m_currentName; }
    // Makes the chosen name of that index (in list order) current.
    void SelectFile(int index);
    QListWidget* GetList() const { return m_list; }

public slots:
    void accept() override;

private:
    QListWidget* m_list;
    int m_selectedCount = 0;
    QStringList m_selectedNames;
    QString m_currentName;
};
