#pragma once
// A colour cell of a grid (a QTableWidget): its colour, with the colour in lower-case
// hexadecimal as its text. A grid's colour cells are painted by one hidden colour button,
// which the grid's first colour cell makes and its last one takes away; the colour delegate
// (CColorCellDelegate) paints and edits the cells through it.
#include "data/ColorRef.h"

#include <QTableWidgetItem>

class CColorPickerButton;
class QTableWidget;

class CGridCellColorPicker : public QTableWidgetItem
{
public:
    // Its own item type, so that the grid's delegate knows it.
    static const int kType = QTableWidgetItem::UserType + 1;

    CGridCellColorPicker();
    ~CGridCellColorPicker() override;
    CGridCellColorPicker(const CGridCellColorPicker&) = delete;
    CGridCellColorPicker& operator=(const CGridCellColorPicker&) = delete;

    // The grid that holds the cell; none detaches it.
    void SetGrid(QTableWidget* grid);
    QTableWidget* GetGrid() const { return m_grid; }

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    // The colour the picker offers as its default; the cell's first colour unless set.
    void SetDefaultColor(COLORREF color);
    COLORREF GetDefaultColor() const { return m_defaultColor; }

    // The cell of an item, when it is a colour cell.
    static CGridCellColorPicker* Of(QTableWidgetItem* item);
    // The hidden button that paints the grid's colour cells, or none.
    static CColorPickerButton* PainterOf(const QTableWidget* grid);

private:
    QTableWidget* m_grid = nullptr;
    COLORREF m_color = 0;
    COLORREF m_defaultColor = 0;
    bool m_defaultSet = false;
};
