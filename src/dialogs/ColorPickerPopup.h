#pragma once
// The drop-down of a colour button: the button's default colour, the 96 colours parameters are
// drawn in, and "More Colors..." for any other colour. A pick closes it; it reports closing
// once the user has finished choosing.
#include "data/ColorRef.h"

#include <QFrame>

class QAbstractButton;
class QPushButton;

class CColorPickerPopup : public QFrame
{
    Q_OBJECT

public:
    explicit CColorPickerPopup(QWidget* parent);

    // The colour "More Colors..." starts from, and the one "Default" picks.
    void SetColors(COLORREF color, COLORREF defaultColor);
    // The swatch button of a palette entry, for keyboard and tests.
    QAbstractButton* GetSwatch(int index) const;
    QPushButton* GetDefaultButton() const { return m_defaultButton; }
    // Picks the colour as a click on its swatch does.
    void Pick(COLORREF color);

signals:
    void ColorPicked(COLORREF color);
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void PickMoreColors();

    COLORREF m_color = 0;
    COLORREF m_defaultColor = 0;
    // The standard colour dialog is open: the popup counts as open until it ends.
    bool m_choosingMore = false;
    QPushButton* m_defaultButton;
    QWidget* m_swatches;
};
