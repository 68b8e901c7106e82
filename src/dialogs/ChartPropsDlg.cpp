/*
 * Builds the chart properties dialog. On the left are colour buttons, axis radio groups and the
 * legend and time check boxes; on the right is a two-column grid of parameter names and colours.
 * The caller fills the dialog with the setters and SetSelPids, runs it, and reads the results back
 * with the getters and GetPidColors. SetSelPids keys m_current by each parameter's 64-bit address,
 * and PopulateGrid makes a row for each entry that has a channel. OnCellChanged writes colour
 * edits back into m_current through the key held in the row's name cell, so sorting the rows never
 * breaks that link.
 */
#include "dialogs/ChartPropsDlg.h"

#include "data/LogData.h"
#include "data/ParamAddressBase.h"
#include "data/ParamDescriptor.h"
#include "dialogs/ColorCellDelegate.h"
#include "dialogs/ColorPickerButton.h"
#include "dialogs/GridCellColorPicker.h"
#include "dialogs/PidNameCell.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/StoredText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// String-table ids, passed to LoadResString, for the grid's colour and name column headers.
const unsigned kColorHeader = 3;
const unsigned kPidHeader = 24;
const int kNameColumn = 0;
const int kColorColumn = 1;

// Turns the std::string from the string table into a QString for the header labels.
QString TableString(unsigned id)
{
    return QString::fromStdString(LoadResString(id));
}

} // namespace

CChartPropsDlg::CChartPropsDlg(QWidget* parent)
    : QDialog(parent)
    , m_textColor(new CColorPickerButton(this))
    , m_backgroundColor(new CColorPickerButton(this))
    , m_gridColor(new CColorPickerButton(this))
    , m_hideXAxis(new QRadioButton(tr("Hide X-axis"), this))
    , m_showXAxis(new QRadioButton(tr("Show X-axis"), this))
    , m_hideYAxis(new QRadioButton(tr("Hide Y-axis"), this))
    , m_showYAxis(new QRadioButton(tr("Show Y-axis"), this))
    , m_hideYAxisInLog(new QRadioButton(tr("Hide in Log Mode"), this))
    , m_showLegend(new QCheckBox(tr("Show Legend"), this))
    , m_showTime(new QCheckBox(tr("Show Time"), this))
    , m_grid(new QTableWidget(0, 2, this))
{
    setWindowTitle(tr("Chart Properties"));
    auto* colors = new QFormLayout;
    colors->addRow(tr("&Text Color:"), m_textColor);
    colors->addRow(tr("&Background Color:"), m_backgroundColor);
    colors->addRow(tr("&Grid Color:"), m_gridColor);

    // Adding the radio buttons to a group box's layout reparents them to that box. Their
    // auto-exclusivity then works per axis: two choices for X, three for Y.
    auto* xAxis = new QGroupBox(tr("X-axis"), this);
    auto* xLayout = new QVBoxLayout(xAxis);
    xLayout->addWidget(m_hideXAxis);
    xLayout->addWidget(m_showXAxis);
    auto* yAxis = new QGroupBox(tr("Y-axis"), this);
    auto* yLayout = new QVBoxLayout(yAxis);
    yLayout->addWidget(m_hideYAxis);
    yLayout->addWidget(m_showYAxis);
    yLayout->addWidget(m_hideYAxisInLog);

    auto* left = new QVBoxLayout;
    left->addLayout(colors);
    left->addWidget(xAxis);
    left->addWidget(yAxis);
    left->addWidget(m_showLegend);
    left->addWidget(m_showTime);
    left->addStretch();

    m_grid->setHorizontalHeaderLabels({TableString(kPidHeader), TableString(kColorHeader)});
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumWidth(360);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Clickable headers let OnHeaderClicked sort the rows by name.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Only the colour column gets the colour delegate, so the name column keeps the standard
    // painting and editing.
    m_grid->setItemDelegateForColumn(kColorColumn, new CColorCellDelegate(m_grid));
    // itemChanged is how a finished colour edit reaches m_current.
    connect(m_grid, &QTableWidget::itemChanged, this, &CChartPropsDlg::OnCellChanged);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &CChartPropsDlg::OnHeaderClicked);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_showLegend, &QCheckBox::toggled, this, &CChartPropsDlg::UpdateShowTime);
    // Both axes start out shown. UpdateShowTime then disables Show Time, because the legend starts
    // unchecked.
    m_showXAxis->setChecked(true);
    m_showYAxis->setChecked(true);
    UpdateShowTime();
}

void CChartPropsDlg::SetTextColor(COLORREF color, COLORREF defaultColor)
{
    m_textColor->SetColor(color);
    m_textColor->SetDefaultColor(defaultColor);
}

void CChartPropsDlg::SetBackgroundColor(COLORREF color, COLORREF defaultColor)
{
    m_backgroundColor->SetColor(color);
    m_backgroundColor->SetDefaultColor(defaultColor);
}

void CChartPropsDlg::SetGridColor(COLORREF color, COLORREF defaultColor)
{
    m_gridColor->SetColor(color);
    m_gridColor->SetDefaultColor(defaultColor);
}

COLORREF CChartPropsDlg::GetTextColor() const
{
    return m_textColor->GetColor();
}

COLORREF CChartPropsDlg::GetBackgroundColor() const
{
    return m_backgroundColor->GetColor();
}

COLORREF CChartPropsDlg::GetGridColor() const
{
    return m_gridColor->GetColor();
}

void CChartPropsDlg::SetXAxisView(int view)
{
    GetXAxisButton(view)->setChecked(true);
}

// Any state other than Show checked reads as HideXAxis.
int CChartPropsDlg::GetXAxisView() const
{
    return m_showXAxis->isChecked() ? ShowXAxis : HideXAxis;
}

void CChartPropsDlg::SetYAxisView(int view)
{
    GetYAxisButton(view)->setChecked(true);
}

// Hide is tested first, then hide-in-log; if neither is checked, the result is ShowYAxis.
int CChartPropsDlg::GetYAxisView() const
{
    if (m_hideYAxis->isChecked())
        return HideYAxis;
    return m_hideYAxisInLog->isChecked() ? HideYAxisInLogMode : ShowYAxis;
}

void CChartPropsDlg::SetShowLegend(bool show)
{
    m_showLegend->setChecked(show);
    // toggled is emitted only when the check state changes, so this call keeps Show Time's enabled
    // state in step even when it does not.
    UpdateShowTime();
}

bool CChartPropsDlg::GetShowLegend() const
{
    return m_showLegend->isChecked();
}

// The check is set even while Show Time is disabled, and GetShowTime reports it either way.
void CChartPropsDlg::SetShowTime(bool show)
{
    m_showTime->setChecked(show);
}

bool CChartPropsDlg::GetShowTime() const
{
    return m_showTime->isChecked();
}

QRadioButton* CChartPropsDlg::GetXAxisButton(int view) const
{
    // Every value other than HideXAxis selects the Show button.
    return view == HideXAxis ? m_hideXAxis : m_showXAxis;
}

QRadioButton* CChartPropsDlg::GetYAxisButton(int view) const
{
    switch (view) {
    case HideYAxis: return m_hideYAxis;
    case HideYAxisInLogMode: return m_hideYAxisInLog;
    // An unknown view value falls back to Show.
    default: return m_showYAxis;
    }
}

void CChartPropsDlg::SetSelPids(const std::vector<const CParamAddressBase*>& params, const CLogData& log)
{
    // Each call replaces the whole set; parameters from an earlier call do not carry over.
    m_current.clear();
    for (const CParamAddressBase* address : params) {
        // Null addresses are skipped without a log entry.
        if (!address)
            continue;
        const CParamDescriptor* channel = log.FindParam(*address);
        if (!channel)
            g_EventLog.Assert(VLOG_PLACE, "CChartPropsDlg::SetSelPids");
        // A parameter with no channel is still stored, with a null address and colour 0. It gets
        // no row and is left out of GetPidColors. Two parameters with the same 64-bit address
        // share one key, so the later one wins.
        m_current[address->GetAddress64()] = {channel ? channel->GetAddress() : nullptr,
                                              channel ? channel->GetColor() : 0};
    }
    PopulateGrid(log);
}

std::vector<std::pair<const CParamAddressBase*, COLORREF>> CChartPropsDlg::GetPidColors() const
{
    std::vector<std::pair<const CParamAddressBase*, COLORREF>> colors;
    // The result follows the map's ascending key order, not the grid's row order.
    for (const auto& [key, entry] : m_current) {
        if (entry.address)
            colors.emplace_back(entry.address, entry.color);
    }
    return colors;
}

void CChartPropsDlg::PopulateGrid(const CLogData& log)
{
    // The blocker keeps itemChanged from reaching OnCellChanged while rows are built.
    const QSignalBlocker blocker(m_grid);
    // The grid is rebuilt from scratch on each call.
    m_grid->setRowCount(0);
    for (const auto& [key, entry] : m_current) {
        const CParamDescriptor* channel = entry.address ? log.FindParam(*entry.address) : nullptr;
        if (!channel) {
            g_EventLog.Assert(VLOG_PLACE, "CChartPropsDlg::PopulateGrid");
            continue;
        }
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        InitRow(row, CStoredText::DecodeShown(channel->GetName(false)), key, entry.color);
    }
    // Rows are sorted by name, A to Z, only when there are at least two of them.
    if (m_grid->rowCount() > 1)
        m_grid->sortItems(kNameColumn, Qt::AscendingOrder);
}

void CChartPropsDlg::InitRow(int row, const QString& name, uint64_t key, COLORREF color)
{
    // The name cell carries the map key, which OnCellChanged uses to find the entry after any
    // sort.
    m_grid->setItem(row, kNameColumn, new CPidNameCell(name, key));
    auto* cell = new CGridCellColorPicker;
    cell->SetColor(color);
    m_grid->setItem(row, kColorColumn, cell);
    cell->SetGrid(m_grid);
}

// The colour goes to the parameter the row's name cell names by its address.
void CChartPropsDlg::OnCellChanged(QTableWidgetItem* item)
{
    // When the changed item is not a colour cell, such as a name cell, nothing is stored.
    CGridCellColorPicker* cell = CGridCellColorPicker::Of(item);
    if (!cell)
        return;
    // The name cell is looked up in the colour cell's current row, which stays right after
    // sorting.
    const auto* nameCell = dynamic_cast<const CPidNameCell*>(m_grid->item(cell->row(), kNameColumn));
    const auto found = nameCell ? m_current.find(nameCell->GetAddress()) : m_current.end();
    if (found == m_current.end()) {
        g_EventLog.Assert(VLOG_PLACE, "CChartPropsDlg::OnPidListEndEdit");
        return;
    }
    found->second.color = cell->GetColor();
}

// Only the names sort; each click turns the order round.
void CChartPropsDlg::OnHeaderClicked(int column)
{
    // Clicks on the colour header change nothing.
    if (column != kNameColumn)
        return;
    // m_sortOrder starts as Ascending, matching PopulateGrid's sort, so the first click gives Z to
    // A, the next A to Z, and so on.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_grid->sortItems(kNameColumn, m_sortOrder);
}

void CChartPropsDlg::UpdateShowTime()
{
    // Show Time can be changed only while Show Legend is checked.
    m_showTime->setEnabled(m_showLegend->isChecked());
}
