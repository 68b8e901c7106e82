#include "frame/LayoutComboBox.h"

#include "app/DashboardFolder.h"
#include "app/VelmoraDoc.h"

#include <QDir>

const QString CLayoutComboBox::kNewDashboard = QStringLiteral("<new dashboard>");
const QString CLayoutComboBox::kExtension = QStringLiteral(".dsh");

CLayoutComboBox::CLayoutComboBox(QWidget* parent) : QComboBox(parent)
{
    setMinimumWidth(150);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Only the user's choice opens a dashboard; the document's own selections do not.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CLayoutComboBox::OnSelChange);
}

void CLayoutComboBox::FillList()
{
    clear();
    addItem(kNewDashboard);
    const QString folder = QString::fromStdString(CDashboardFolder::Prepare());
    const QStringList files =
        QDir(folder).entryList(QStringList{QStringLiteral("*") + kExtension}, QDir::Files, QDir::Unsorted);
    QStringList names;
    for (const QString& file : files)
        names << file.left(file.size() - kExtension.size());
    // By name, capitals or not, whatever order the file system keeps the folder in.
    names.sort(Qt::CaseInsensitive);
    addItems(names);
    SelectNewDashboard();
}

QString CLayoutComboBox::GetSaveFileName() const
{
    return (IsNewDashboard() ? QStringLiteral("user_dashboard") : currentText()) + kExtension;
}

void CLayoutComboBox::SelectNewDashboard()
{
    setCurrentIndex(findText(kNewDashboard, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CLayoutComboBox::SelectDashboard(const QString& name)
{
    // Exactly the name: a Save overwrites the shown dashboard without a question, so "Boost"
    // must never show as "Boost Old".
    const int index = findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

void CLayoutComboBox::OnSelChange(int index)
{
    const QString name = itemText(index);
    const QString folder = QString::fromStdString(CDashboardFolder::Prepare());
    if (name == kNewDashboard)
        return;
    if (CVelmoraDoc* document = CVelmoraDoc::GetCurrentDocument())
        document->OpenLayoutFile(folder + name + kExtension);
}
