/*
 * Keeps one tree row per parameter address, each a CParamListRow that owns a cloned address and a
 * channel pointer bound through the observed log. View messages drive the rows: additions and
 * removals find them by IsEqual on addresses, property and description changes rewrite names and
 * swatches, and ShowParamValues writes the numbers the chart and gauges report, seeking playback
 * when asked. OnChannelsReset drops every channel pointer, and OnChannelAdded rebinds rows whose
 * parameter the log now maps to the new channel. Sorting takes every row out, stable-sorts them on
 * one column and puts them back; FindNearestSampleTime binary-searches the bound channels' sample
 * times.
 */
#include "views/list/ParamListView.h"

#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "dialogs/PidPropsDlg.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/tabs/ParamTabView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A row owns a copy of its parameter's address: the row outlives whichever plot, gauge or
// tree item first named the parameter. Its channel is the log's while the log keeps it.
class CParamListRow : public QTreeWidgetItem
{
public:
    // UserType marks the item as one of these rows; RowOf's unchecked cast depends on every item
    // this file puts in the tree coming from AddRow.
    CParamListRow(std::unique_ptr<CParamAddressBase> address, CParamDescriptor* channel)
        : QTreeWidgetItem(UserType)
        , m_address(std::move(address))
        , m_channel(channel)
    {
    }
    // A reference into the owned copy, valid for the row's lifetime; GetRowParam and
    // GetSelectedParam hand out pointers into it.
    const CParamAddressBase& Address() const { return *m_address; }
    // Null when the log had no channel for the address at AddRow, and after OnChannelsReset until
    // OnChannelAdded rebinds it.
    CParamDescriptor* Channel() const { return m_channel; }
    void SetChannel(CParamDescriptor* channel) { m_channel = channel; }

private:
    std::unique_ptr<CParamAddressBase> m_address;
    // Not owned; the log holds the channel.
    CParamDescriptor* m_channel;
};

// No type check: this is correct only for items this file created.
CParamListRow* RowOf(QTreeWidgetItem* item)
{
    return static_cast<CParamListRow*>(item);
}

const CParamListRow* RowOf(const QTreeWidgetItem* item)
{
    return static_cast<const CParamListRow*>(item);
}

// Header texts (string ids) and widths in average characters of the list's font.
struct ColumnLayout
{
    // A string id passed to LoadResString.
    unsigned header;
    int width;
};
// Indexed by the Column enum, so the entries follow NameColumn to UnitsColumn. With an average
// character width of 7 pixels, the name column is 32 × 7 = 224 pixels and each other column 84.
const ColumnLayout kColumns[CParamListView::ColumnCount] = {{19, 32}, {20, 12}, {21, 12}, {22, 12}, {23, 12}};

// Sorting looks at no more of a cell's text than this.
const int kSortTextLength = 100;

// Column widths follow their texts: a long text is cut before anything measures it.
QString ToText(const std::string& text)
{
    // Every stored std::string the list shows passes through here.
    return CStoredText::DecodeShown(text);
}

QString NumberText(double value)
{
    return ToText(FormatSignificant(value));
}

// The first sample later than the time, or -1; the samples are in time order.
int32_t FirstSampleAfter(const CParamDescriptor& channel, int32_t time)
{
    // An upper-bound search. For sample times {10, 20, 30} and time 20 it ends at index 2 (time
    // 30); for time 30, low reaches the count and the result is -1.
    int32_t low = 0;
    int32_t high = channel.GetCount();
    while (low < high) {
        // Halving the gap rather than the sum keeps low + high from overflowing.
        const int32_t middle = low + (high - low) / 2;
        if (int64_t(channel.GetSampleTime(middle)) <= time)
            low = middle + 1;
        else
            high = middle;
    }
    // low equals the count when every sample is at or before the time, including an empty channel.
    return low < channel.GetCount() ? low : -1;
}

// The last sample earlier than the time, or -1.
int32_t LastSampleBefore(const CParamDescriptor& channel, int32_t time)
{
    // A lower-bound search. For {10, 20, 30} and time 20, low stops at 1 and index 0 (time 10) is
    // returned; for time 10, or an empty channel, low stays 0 and the result is -1.
    int32_t low = 0;
    int32_t high = channel.GetCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (int64_t(channel.GetSampleTime(middle)) < time)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}

// Names and units compare as texts, the numbers by value (a text that is no number counts as
// 0); negative, 0 or positive.
int CompareCells(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)
{
    // Both texts are cut to 100 characters, so two names equal in those characters compare equal
    // and keep their order under the stable sort.
    const std::string textA = a.text(column).left(kSortTextLength).toStdString();
    const std::string textB = b.text(column).left(kSortTextLength).toStdString();
    // Byte-wise and case-sensitive, so "Z" sorts before "a".
    if (column == CParamListView::NameColumn || column == CParamListView::UnitsColumn)
        return textA.compare(textB);
    // Parsing as numbers orders "3" before "12.5", which a text comparison would reverse.
    const double valueA = ParseLeadingDouble(textA.c_str());
    const double valueB = ParseLeadingDouble(textB.c_str());
    return valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
}

} // namespace

CParamListView::CParamListView(QWidget* parent) : QTreeWidget(parent), CParamViewBase(this)
{
    // A flat list: no branch decoration or expansion, and every row is the same height.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The swatch is a square one text line high, so it fits the row.
    const int swatchSize = fontMetrics().height();
    setIconSize(QSize(swatchSize, swatchSize));

    setColumnCount(ColumnCount);
    QStringList headers;
    for (const ColumnLayout& column : kColumns)
        headers << ToText(LoadResString(column.header));
    setHeaderLabels(headers);
    // Widths scale with the font rather than being fixed in pixels.
    const int charWidth = fontMetrics().averageCharWidth();
    for (int column = 0; column < ColumnCount; ++column)
        setColumnWidth(column, kColumns[column].width * charWidth);

    // A click on a header sorts once; rows added later go to the end.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Set before the connect below, so no SortRows call follows from it.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    // A header click reaches SortRows, which sets the indicator again with the header's signals
    // blocked.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, &CParamListView::SortRows);
}

void CParamListView::ClearParams()
{
    // QTreeWidget::clear deletes the items, and with them each row's owned address.
    clear();
}

void CParamListView::HandleViewMessage(const ViewMessage& message)
{
    // Both add messages make a row; messages with a null address are ignored, except SelectParam,
    // where null clears the selection. Any other message type falls to the catch-all.
    std::visit(Overloaded{
                   [this](const ViewMsg::AddParam& add) {
                       // AddRow does not look for an existing row, so a second add of an equal
                       // address makes a second row, and FindRow-based updates reach only the
                       // first.
                       if (add.address)
                           AddRow(*add.address);
                   },
                   [this](const ViewMsg::AddTabParam& add) {
                       if (add.address)
                           AddRow(*add.address);
                   },
                   [this](const ViewMsg::RemoveParam& remove) {
                       if (remove.address)
                           RemoveRow(*remove.address);
                   },
                   [this](const ViewMsg::SelectParam& select) { SelectRow(select.address); },
                   [this](const ViewMsg::ParamPropsChanged& changed) {
                       // An unknown address gives -1, which RefreshRow ignores.
                       if (changed.address)
                           RefreshRow(FindRow(*changed.address));
                   },
                   [this](const ViewMsg::ShowParamValues& show) { ShowParamValues(show.update); },
                   [this](const ViewMsg::TabParamsRestored&) { RebuildRowsFromTab(); },
                   [this](const ViewMsg::DescriptionsChanged&) { RereadNames(); },
                   [](const auto&) {},
               },
               message);
}

void CParamListView::OnChannelsReset()
{
    // Only the pointers are cleared; names, numbers and swatches stay until the next RefreshRow.
    for (int row = 0; row < topLevelItemCount(); ++row)
        RowOf(topLevelItem(row))->SetChannel(nullptr);
}

// A row whose parameter had no channel gets the new one when it is the parameter's.
void CParamListView::OnChannelAdded(CParamDescriptor& channel)
{
    CLogData* log = GetObservedLog();
    for (int row = 0; row < topLevelItemCount(); ++row) {
        CParamListRow* item = RowOf(topLevelItem(row));
        // Rows that already have a channel are skipped, and with no observed log no row rebinds.
        // The pointer comparison binds only rows whose parameter the log maps to this very
        // channel.
        if (!item->Channel() && log && log->FindParam(item->Address()) == &channel) {
            item->SetChannel(&channel);
            RefreshRow(row);
        }
    }
}

CParamDescriptor* CParamListView::BindChannel(const CParamAddressBase& address)
{
    IViewHost* host = GetDataDocument();
    // Without a document the row stays unbound, and the log is not observed.
    if (!host)
        return nullptr;
    // Observing the log lets channel resets and additions reach OnChannelsReset and
    // OnChannelAdded.
    ObserveLog(&host->GetLogData());
    return host->GetLogData().FindParam(address);
}

QString CParamListView::GetRowText(int row, Column column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // topLevelItem returns null for an out-of-range row, giving an empty string.
    return item ? item->text(column) : QString();
}

const CParamAddressBase* CParamListView::GetRowParam(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? &RowOf(item)->Address() : nullptr;
}

const CParamAddressBase* CParamListView::GetSelectedParam() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection mode leaves at most one selected item.
    return selected.isEmpty() ? nullptr : &RowOf(selected.front())->Address();
}

int CParamListView::FindRow(const CParamAddressBase& address) const
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        // A linear scan, so the first equal row wins.
        if (RowOf(topLevelItem(row))->Address().IsEqual(address))
            return row;
    }
    return -1;
}

void CParamListView::SelectRow(const CParamAddressBase* address)
{
    const int row = address ? FindRow(*address) : -1;
    // A null address clears the selection; an address with no row leaves the selection as it was.
    if (row < 0) {
        if (!address)
            clearSelection();
        return;
    }
    // In single selection mode, making the item current also selects it.
    setCurrentItem(topLevelItem(row));
}

bool CParamListView::IsExtendedDescriptions() const
{
    const IViewHost* host = GetDataDocument();
    // Without a document, extended descriptions are the default.
    return host ? host->IsExtendedDescriptions() : true;
}

void CParamListView::AddRow(const CParamAddressBase& address)
{
    // The channel is bound before RefreshRow runs, so the new row gets its swatch at once.
    CParamDescriptor* channel = BindChannel(address);
    auto* row = new CParamListRow(address.Clone(), channel);
    addTopLevelItem(row);
    RefreshRow(indexOfTopLevelItem(row));

    CPidRecord* record = channel ? channel->GetPidRecord() : nullptr;
    // Without a channel or a record, only the name is filled; the numbers stay empty until
    // ShowParamValues writes them.
    if (!record)
        return;
    // The value at the document's position, as the chart or gauges will report it.
    row->setText(ValueColumn, NumberText(channel->GetValue(channel->GetCurrentIndex())));
    row->setText(UnitsColumn, ToText(record->GetDisplayUnits()));
    row->setText(MinColumn, NumberText(channel->GetDisplayMin()));
    row->setText(MaxColumn, NumberText(channel->GetDisplayMax()));
}

void CParamListView::RemoveRow(const CParamAddressBase& address)
{
    const int row = FindRow(address);
    // takeTopLevelItem detaches the item and delete frees it with its address. Only the first
    // equal row is removed.
    if (row >= 0)
        delete takeTopLevelItem(row);
}

// The name, and the colour swatch when the parameter has a channel.
void CParamListView::RefreshRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // Also covers -1 from FindRow.
    if (!item)
        return;
    const CParamAddressBase& address = RowOf(item)->Address();
    item->setText(NameColumn, ToText(GetParamLabel(address, IsExtendedDescriptions())));

    const CParamDescriptor* channel = RowOf(item)->Channel();
    // An unbound row loses any earlier swatch, for instance after OnChannelsReset.
    if (!channel) {
        item->setIcon(NameColumn, QIcon());
        return;
    }
    const COLORREF color = channel->GetColor();
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // The outline uses the palette's text colour; the fill takes the red, green and blue of the
    // channel's COLORREF.
    painter.setPen(palette().color(QPalette::Text));
    painter.setBrush(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    // A stroked rect covers its size plus the pen width. For a 16-pixel swatch, the adjusted rect
    // is 13 wide from pixel 1, so the outline spans pixels 1 to 14 and leaves a one-pixel
    // transparent margin on every side.
    painter.drawRect(swatch.rect().adjusted(1, 1, -2, -2));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    item->setIcon(NameColumn, QIcon(swatch));
}

void CParamListView::ShowParamValues(const CParamRowUpdate& update)
{
    // An address with no row gives -1 and a null item, so updates for parameters outside the list
    // are ignored.
    QTreeWidgetItem* item = update.address ? topLevelItem(FindRow(*update.address)) : nullptr;
    if (!item)
        return;
    if (update.columns == CParamRowUpdate::ValueOnly || update.columns == CParamRowUpdate::AllColumns) {
        item->setText(ValueColumn, NumberText(update.value));
        // Seeking happens only with a value update, moving the document's playback to the update's
        // time.
        if (update.seek) {
            if (IViewHost* host = GetDataDocument())
                host->SetPlaybackPosition(update.time, false);
        }
    }
    if (update.columns == CParamRowUpdate::RangeOnly || update.columns == CParamRowUpdate::AllColumns) {
        item->setText(MinColumn, NumberText(update.minimum));
        item->setText(MaxColumn, NumberText(update.maximum));
    }
}

void CParamListView::RebuildRowsFromTab()
{
    // The list is cleared even when there is no tab or document, so it then stays empty.
    ClearParams();
    const CParamTabView* tabView = GetParamTabView();
    if (!tabView || !GetDataDocument())
        return;
    for (const auto& [key, count] : tabView->GetUseCounts()) {
        // Only parameters the tab still uses, and that have a descriptor, get a row, in the order
        // GetUseCounts yields them.
        if (count <= 0)
            continue;
        if (const CParamDescriptor* channel = GetParamDescriptor(key))
            AddRow(*channel->GetAddress());
    }
}

void CParamListView::RereadNames()
{
    if (!GetDataDocument())
        return;
    const bool extended = IsExtendedDescriptions();
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const CParamDescriptor* channel = RowOf(item)->Channel();
        // Unbound rows keep their earlier name and units.
        if (!channel)
            continue;
        item->setText(NameColumn, ToText(channel->GetName(!extended)));
        if (CPidRecord* record = channel->GetPidRecord())
            item->setText(UnitsColumn, ToText(record->GetDisplayUnits()));
    }
}

void CParamListView::SortRows(int column, Qt::SortOrder order)
{
    // Also rejects -1, the "no column" indicator.
    if (column < 0 || column >= ColumnCount)
        return;
    {
        // Without the blocker, a direct call would set the indicator, emit sortIndicatorChanged
        // and run SortRows a second time.
        const QSignalBlocker blocker(header());
        header()->setSortIndicator(column, order);
    }
    // Taking items out drops the selection, so it is remembered here; value(0) gives null when
    // nothing is selected.
    QTreeWidgetItem* selected = selectedItems().value(0);
    QList<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0)
        rows.append(takeTopLevelItem(0));
    // Descending order flips the comparison result, not the sorted sequence, so rows with equal
    // cells keep their relative order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [column, order](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int result = CompareCells(*a, *b, column);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    addTopLevelItems(rows);
    if (selected)
        setCurrentItem(selected);
}

int32_t CParamListView::FindNearestSampleTime(int32_t time, bool before, bool after, const CParamAddressBase** address,
                                              float* value) const
{
    // Without a document, the outputs are left untouched.
    if (!GetDataDocument())
        return time;
    // A step goes to the next sample time of any row: forward the earliest after the time,
    // backward the latest before it; without one the time stays. Otherwise the nearest sample
    // time wins, the first row of equals keeping it.
    const bool stepping = before || after;
    bool found = false;
    int64_t bestDistance = 0;
    int32_t bestTime = time;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const CParamListRow* item = RowOf(topLevelItem(row));
        const CParamDescriptor* channel = item->Channel();
        if (!channel)
            continue;
        // With both before and after set, after wins and the step goes forward.
        const int32_t index = !stepping ? channel->FindSampleIndex(time)
                                        : (after ? FirstSampleAfter(*channel, time) : LastSampleBefore(*channel, time));
        if (index < 0)
            continue;
        const auto sampleTime = static_cast<int32_t>(channel->GetSampleTime(index));
        // Measured in 64 bits, because the difference of two 32-bit times can exceed the 32-bit
        // range. Stepping from 100 with next samples at 130 and 110 picks 110.
        const int64_t distance = std::llabs(int64_t(sampleTime) - time);
        if (found && distance >= bestDistance)
            continue;
        found = true;
        bestDistance = distance;
        bestTime = sampleTime;
        // The outputs are written only when a closer sample is found, so they stay untouched when
        // no row has one.
        if (address)
            *address = &item->Address();
        if (value)
            *value = static_cast<float>(channel->GetValue(index));
    }
    return bestTime;
}

void CParamListView::DeselectSelectedParam()
{
    const IViewHost* host = GetDataDocument();
    const CParamAddressBase* selected = GetSelectedParam();
    // Nothing happens during playback, without a document, or with no row selected.
    if (!host || !host->IsStopped() || !selected)
        return;
    // The row and its address go while the tab removes the parameter.
    const std::unique_ptr<CParamAddressBase> address = selected->Clone();
    if (CParamTabView* tabView = GetParamTabView())
        tabView->RemoveParam(address.get());
}

void CParamListView::EditSelectedParamProps()
{
    const CParamAddressBase* selected = GetSelectedParam();
    // The descriptor is looked up anew rather than taken from the row, so an unbound row can still
    // open the dialog.
    CParamDescriptor* channel = selected ? GetParamDescriptor(*selected) : nullptr;
    if (CParamsView* container = GetParamsView(); channel && container)
        EditPidProps(*channel, container, this);
}

void CParamListView::keyPressEvent(QKeyEvent* event)
{
    // Playback keys are offered first; only keys they leave reach the tree's own navigation.
    if (!OfferToPlaybackKeys(*event))
        QTreeWidget::keyPressEvent(event);
}

void CParamListView::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    // A right-click on empty space opens no menu.
    if (!item)
        return;
    // Selecting the clicked row makes both actions, which read the selection, act on it.
    setCurrentItem(item);
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("&Deselect PID")), &QAction::triggered, this,
            &CParamListView::DeselectSelectedParam);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("&PID Properties...")), &QAction::triggered, this,
            &CParamListView::EditSelectedParamProps);
    // exec blocks until the menu closes, and a chosen action's slot runs before the menu is
    // destroyed.
    menu.exec(event->globalPos());
    event->accept();
}
