/*
 * Keeps, for each grid, a count of attached colour cells and one hidden colour button parented to
 * the grid. SetGrid adds to or subtracts from that count, making the button at the first cell and
 * deleting it, with the map entry, at the last. The destructor detaches the cell, so a deleted
 * cell releases its grid.
 */
#include "dialogs/GridCellColorPicker.h"

#include "dialogs/ColorPickerButton.h"
#include "util/EventLog.h"

#include <QPointer>
#include <QTableWidget>

#include <map>

namespace {

// The colour cells attached to a grid and the hidden button that paints them.
struct ColorPickerInfo
{
    int useCount = 0;
    // A QPointer, so it reads null once the grid has deleted the button as its child.
    QPointer<CColorPickerButton> painter;
};

std::map<const QTableWidget*, ColorPickerInfo>& ColorPickerInfoMap()
{
    static std::map<const QTableWidget*, ColorPickerInfo> map;
    return map;
}

QString HexText(COLORREF color)
{
    // Lower-case hexadecimal without padding: 0x00FF8000 gives "ff8000", and 255 gives "ff".
    return QString::number(color, 16);
}

} // namespace

CGridCellColorPicker::CGridCellColorPicker() : QTableWidgetItem(kType)
{
    setText(HexText(m_color));
}

CGridCellColorPicker::~CGridCellColorPicker()
{
    SetGrid(nullptr);
}

void CGridCellColorPicker::SetGrid(QTableWidget* grid)
{
    if (grid == m_grid)
        return;
    auto& map = ColorPickerInfoMap();
    if (m_grid) {
        const auto found = map.find(m_grid);
        if (found != map.end() && --found->second.useCount <= 0) {
            // The grid may be going itself, and its children with it.
            delete found->second.painter.data();
            map.erase(found);
        }
    }
    m_grid = grid;
    if (!grid)
        return;
    ColorPickerInfo& info = map[grid];
    // A fresh map entry has no button; one left over is logged and reused rather than replaced.
    if (info.useCount++ == 0) {
        if (info.painter)
            g_EventLog.Assert(VLOG_PLACE, "CGridCellColorPicker::SetGrid");
        else
            info.painter = new CColorPickerButton(grid);
        info.painter->hide();
    }
}

void CGridCellColorPicker::SetColor(COLORREF color)
{
    m_color = color;
    // The first colour set also becomes the default, unless SetDefaultColor was called earlier.
    if (!m_defaultSet)
        m_defaultColor = color;
    m_defaultSet = true;
    setText(HexText(color));
}

void CGridCellColorPicker::SetDefaultColor(COLORREF color)
{
    m_defaultColor = color;
    m_defaultSet = true;
}

CGridCellColorPicker* CGridCellColorPicker::Of(QTableWidgetItem* item)
{
    return item && item->type() == kType ? static_cast<CGridCellColorPicker*>(item) : nullptr;
}

CColorPickerButton* CGridCellColorPicker::PainterOf(const QTableWidget* grid)
{
    const auto& map = ColorPickerInfoMap();
    const auto found = map.find(grid);
    return found == map.end() ? nullptr : found->second.painter.data();
}
