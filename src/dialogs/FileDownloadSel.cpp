/*
 * Offers a list of file names shown without their extensions. The user can select several, the
 * list is sorted, and nothing is selected at the start. accept stores the selected names in list
 * order, their count, and the first of them as the current name. The caller can then move the
 * current name to another selected one with SelectFile.
 */
#include "dialogs/FileDownloadSel.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CFileDownloadSel::CFileDownloadSel(const QStringList& fileNames, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Choose A Log to Download / Playback"));
    // A click adds an entry to the choice or takes it out, as a list of several choices does.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setSortingEnabled(true);
    for (const QString& name : fileNames)
        m_list->addItem(ListName(name));
    m_list->sortItems();
    // No row is current, so no entry looks focused before the user clicks.
    m_list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    m_list->clearSelection();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFileDownloadSel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QString CFileDownloadSel::ListName(const QString& fileName)
{
    // Only the last extension is cut off: "a.b.txt" shows as "a.b", and a name with no dot stays
    // as it is.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

void CFileDownloadSel::SelectFile(int index)
{
    // An index outside the selected names leaves the current name unchanged.
    if (index >= 0 && index < m_selectedNames.size())
        m_currentName = m_selectedNames[index];
}

void CFileDownloadSel::accept()
{
    m_selectedNames.clear();
    m_currentName.clear();
    // Rows are read in the sorted display order, so that order sets which selected name comes
    // first.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            m_selectedNames << m_list->item(row)->text();
    }
    m_selectedCount = m_selectedNames.size();
    if (m_selectedCount > 0)
        m_currentName = m_selectedNames.first();
    QDialog::accept();
}
