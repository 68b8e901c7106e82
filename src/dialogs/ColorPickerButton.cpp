#include "dialogs/ColorPickerButton.h"

#include "dialogs/ColorPickerPopup.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

CColorPickerButton::CColorPickerButton(QWidget* parent) : QToolButton(parent)
{
    setMinimumSize(48, 22);
    connect(this, &QToolButton::clicked, this, &CColorPickerButton::OpenPopup);
}

void CColorPickerButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

void CColorPickerButton::OpenPopup()
{
    if (!m_popup) {
        m_popup = new CColorPickerPopup(this);
        connect(m_popup, &CColorPickerPopup::ColorPicked, this, &CColorPickerButton::OnPicked);
        connect(m_popup, &CColorPickerPopup::Closed, this, &CColorPickerButton::OnPopupClosed);
    }
    m_popup->SetColors(m_color, m_defaultColor);
    m_popupOpen = true;
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
}

void CColorPickerButton::OnPicked(COLORREF color)
{
    SetColor(color);
    emit ColorPicked(color);
}

void CColorPickerButton::OnPopupClosed()
{
    if (!m_popupOpen)
        return;
    m_popupOpen = false;
    emit PopupClosed();
}

// The button's face is its colour, inside the style's frame.
void CColorPickerButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.setBrush(QColor(RedOf(m_color), GreenOf(m_color), BlueOf(m_color)));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
