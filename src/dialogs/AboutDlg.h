#pragma once
// "About Velmora": the version, the build stamp and the date of the parameter database.
#include <QDialog>

class QLabel;
class CDiagDB;

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    CAboutDlg(CDiagDB& database, QWidget* parent = nullptr);

    QString VersionText() const;
    QString BuildText() const;
    QString ParamDbText() const;

private:
    QLabel* m_version;
    QLabel* m_build;
    QLabel* m_paramDb;
};
