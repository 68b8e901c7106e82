/*
 * A read-only, selectable name cell that carries its parameter's address and sorts by name using
 * the locale's ordering.
 */
#include "dialogs/PidNameCell.h"

CPidNameCell::CPidNameCell(const QString& name, uint64_t address) : QTableWidgetItem(name), m_address(address)
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

bool CPidNameCell::operator<(const QTableWidgetItem& other) const
{
    const QString mine = text();
    const QString theirs = other.text();
    // An empty name is never less, so unnamed rows sort last; two empty names compare equal.
    if (mine.isEmpty())
        return false;
    if (theirs.isEmpty())
        return true;
    return QString::localeAwareCompare(mine, theirs) < 0;
}
