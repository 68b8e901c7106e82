#pragma once
// The list above a dashboard tab's chart or gauge panel: one row per parameter of the tab with
// its colour and name, value, display range and units. The rows follow the tab's parameters
// through the view messages; the chart and gauges write the readings. Any column sorts the
// rows; the context menu takes a parameter out of the tab. Each row keeps its log channel for as
// long as the log does.
#include "data/LogDataObserver.h"
#include "views/ParamViewBase.h"

#include <QTreeWidget>

#include <cstdint>

class CParamListView : public QTreeWidget, public CParamViewBase, public CLogDataObserver
{
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn, MinColumn, MaxColumn, UnitsColumn, ColumnCount };

    explicit CParamListView(QWidget* parent = nullptr);

    void ClearParams() override;
    void HandleViewMessage(const ViewMessage& message) override;
    void OnChannelsReset() override;
    void OnChannelAdded(CParamDescriptor& channel) override;

    int GetRowCount() const { return topLevelItemCount(); }
    QString GetRowText(int row, Column column) const;
    // The row's own copy of its parameter's address; none out of range.
    const CParamAddressBase* GetRowParam(int row) const;
    const CParamAddressBase* GetSelectedParam() const;
    // The first row of an equal address, or -1.
    int FindRow(const CParamAddressBase& address) const;
    // Selects and focuses the parameter's row; with none, nothing stays selected.
    void SelectRow(const CParamAddressBase* address);
    // A row at the end: the name, and the value at the document's position, the range and the
    // units when the parameter has a recorded channel with a record.
    void AddRow(const CParamAddressBase& address);
    // What clicking a column's header does.
    void SortRows(int column, Qt::SortOrder order);

    // The sample time nearest to time over the rows' channels, with that sample's parameter and
    // value; time itself when no row has one. A step (before or after) goes to the latest sample
    // time before time, or the earliest after it, over all rows, and stays at time when there
    // is none.
    int32_t FindNearestSampleTime(int32_t time, bool before, bool after, const CParamAddressBase** address,
                                  float* value) const;

    // "Deselect PID": takes the selected row's parameter out of the tab, only while stopped.
    void DeselectSelectedParam();
    // The properties dialog of the selected row's parameter, when the log has its channel.
    void EditSelectedParamProps();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The row's log channel, bound when the log has one.
    CParamDescriptor* BindChannel(const CParamAddressBase& address);
    void RemoveRow(const CParamAddressBase& address);
    void ShowParamValues(const CParamRowUpdate& update);
    void RebuildRowsFromTab();
    void RereadNames();
    void RefreshRow(int row);
    bool IsExtendedDescriptions() const;
};
