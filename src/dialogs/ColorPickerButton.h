#pragma once
// A colour field of the property dialogs: a button that shows its colour and opens the colour
// drop-down. It keeps a default colour, which the drop-down offers first.
#include "data/ColorRef.h"

#include <QToolButton>

class CColorPickerPopup;

class CColorPickerButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CColorPickerButton(QWidget* parent = nullptr);

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    COLORREF GetDefaultColor() const { return m_defaultColor; }
    void SetDefaultColor(COLORREF color) { m_defaultColor = color; }

    // Opens the drop-down under the button (made on first use).
    void OpenPopup();
    bool IsPopupOpen() const { return m_popupOpen; }

    // Draws the button's face with a colour into a rectangle of another painter, as a grid's
    // colour cells are drawn.
    void DrawFace(QPainter& painter, const QRect& rect, COLORREF color) const;
    CColorPickerPopup* GetPopup() const { return m_popup; }

signals:
    // The user picked a colour (also the one the button already had).
    void ColorPicked(COLORREF color);
    void PopupClosed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPicked(COLORREF color);
    void OnPopupClosed();

    COLORREF m_color = 0;
    COLORREF m_defaultColor = 0;
    CColorPickerPopup* m_popup = nullptr;
    bool m_popupOpen = false;
};
