#include "frame/LayoutComboBox.h"

#include "util/AppFolders.h"

#include <QDir>

const QString CLayoutComboBox::kNewDashboard = QStringLiteral("<new dashboard>");
const QString CLayoutComboBox::kExtension = QStringLiteral(".dsh");

CLayoutComboBox::CLayoutComboBox(QWidget* parent) : QComboBox(parent)
{
    setMinimumWidth(150);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void CLayoutComboBox::FillList()
{
    clear();
    addItem(kNewDashboard);
    // The folder is made when missing; the current folder stays the logs folder.
    const QString folder = QString::fromStdString(g_AppFolders.GetDataPath("", "dashboards"));
    const QStringList files =
        QDir(folder).entryList(QStringList{QStringLiteral("*") + kExtension}, QDir::Files, QDir::Unsorted);
    for (const QString& file : files)
        addItem(file.left(file.size() - kExtension.size()));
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
    const int index = findText(name, Qt::MatchStartsWith);
    if (index >= 0)
        setCurrentIndex(index);
}
