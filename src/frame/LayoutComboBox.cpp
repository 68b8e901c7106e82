#include "frame/LayoutComboBox.h"

#include "app/DashboardFolder.h"
#include "app/VelmoraDoc.h"

#include <QDir>

#include <algorithm>

const QString CLayoutComboBox::kNewDashboard = QStringLiteral("<new dashboard>");
const QString CLayoutComboBox::kExtension = QStringLiteral(".dsh");

namespace {

// A file as the box shows it: its name without the suffix.
QString ShownName(const QString& file)
{
    return file.left(file.size() - CLayoutComboBox::kExtension.size());
}

} // namespace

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
    // The filter takes the suffix in any capitals ("A.DSH"), so each entry keeps its file's own
    // name: that file is the one it opens, saves and deletes.
    QStringList files =
        QDir(folder).entryList(QStringList{QStringLiteral("*") + kExtension}, QDir::Files, QDir::Unsorted);
    // By name, capitals or not, whatever order the file system keeps the folder in.
    std::sort(files.begin(), files.end(), [](const QString& left, const QString& right) {
        const int byName = QString::compare(ShownName(left), ShownName(right), Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : left < right;
    });
    for (const QString& file : files)
        addItem(ShownName(file), file);
    SelectNewDashboard();
}

QString CLayoutComboBox::GetSelectedFileName() const
{
    return currentData().toString();
}

QString CLayoutComboBox::GetSaveFileName() const
{
    return IsNewDashboard() ? QStringLiteral("user_dashboard") + kExtension : GetSelectedFileName();
}

void CLayoutComboBox::SelectNewDashboard()
{
    setCurrentIndex(findText(kNewDashboard, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CLayoutComboBox::SelectDashboard(const QString& fileName)
{
    // Exactly the file: a Save overwrites the shown dashboard without a question, so "Boost.dsh"
    // must never show as "Boost Old", nor as the "Boost" of "Boost.DSH".
    const int index = findData(fileName, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

void CLayoutComboBox::OnSelChange(int index)
{
    const QString file = itemData(index).toString();
    const QString folder = QString::fromStdString(CDashboardFolder::Prepare());
    if (file.isEmpty())
        return;
    if (CVelmoraDoc* document = CVelmoraDoc::GetCurrentDocument())
        document->OpenLayoutFile(folder + file);
}
