#pragma once
// The name cell of a row of the chart properties' grid: the parameter's name, and the address
// of the row's parameter, by which the row's colour goes to it. Rows sort by name, rows without
// a name after the named ones.
#include <QTableWidgetItem>

#include <cstdint>

class CPidNameCell : public QTableWidgetItem
{
public:
    CPidNameCell(const QString& name, uint64_t address);

    uint64_t GetAddress() const { return m_address; }

    bool operator<(const QTableWidgetItem& other) const override;

private:
    uint64_t m_address;
};
