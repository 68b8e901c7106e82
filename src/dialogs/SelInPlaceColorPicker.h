#pragma once
// The editor of a colour cell: a colour button over the cell with its drop-down opened at
// once. It keeps the colour it was opened with, which Escape brings back, and the key that
// ended the edit.
#include "dialogs/ColorPickerButton.h"

class CSelInPlaceColorPicker : public CColorPickerButton
{
    Q_OBJECT

public:
    CSelInPlaceColorPicker(QWidget* parent, COLORREF color, COLORREF defaultColor);

    COLORREF GetOpeningColor() const { return m_openingColor; }
    void RestoreOpeningColor() { SetColor(m_openingColor); }
    // The key that ended the edit; 0 when it ended otherwise.
    int GetLastKey() const { return m_lastKey; }
    void SetLastKey(int key) { m_lastKey = key; }

    // The keys that end the edit: Tab, Return, Escape, and with Ctrl an arrow or a page key.
    static bool EndsEdit(int key, Qt::KeyboardModifiers modifiers);

protected:
    // Arrows without Ctrl stay with the editor: passed on, they would move the grid's current
    // cell and so end the edit.
    void keyPressEvent(QKeyEvent* event) override;

private:
    COLORREF m_openingColor;
    int m_lastKey = 0;
};
