#include "dialogs/AboutDlg.h"

#include "data/DiagDB.h"
#include "util/StringTable.h"
#include "views/StoredText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(CDiagDB& database, QWidget* parent)
    : QDialog(parent)
    , m_version(new QLabel(QString::fromStdString(LoadResString(1)), this))
    , m_build(new QLabel(QStringLiteral("Build: " __DATE__ " @ " __TIME__), this))
    , m_paramDb(new QLabel(this))
{
    setWindowTitle(QStringLiteral("About Velmora"));
    std::string version;
    QString paramDb = QStringLiteral("ParamDb: ");
    if (database.IsOpen() && database.GetParamDbVersion(version))
        paramDb += CStoredText::Decode(version);
    m_paramDb->setText(paramDb);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_version);
    layout->addWidget(m_build);
    layout->addWidget(m_paramDb);
    layout->addWidget(buttons);
}

QString CAboutDlg::VersionText() const
{
    return m_version->text();
}

QString CAboutDlg::BuildText() const
{
    return m_build->text();
}

QString CAboutDlg::ParamDbText() const
{
    return m_paramDb->text();
}
