/*
 * A button whose face is a swatch of its colour. A click opens a drop-down under it, made on first
 * use and reused after that, and seeded each time with the current and default colours. A pick
 * sets the colour and is passed on as ColorPicked. The drop-down's Closed signal becomes
 * PopupClosed at most once per opening.
 */
#include "dialogs/ColorPickerButton.h"

#include "dialogs/ColorPickerPopup.h"

#include <QPainter>
#include <QStyleOptionToolButton>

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
    // One popup per button; its connections are made only when it is created.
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
    // A Closed signal without a matching opening is dropped, so PopupClosed fires only once.
    if (!m_popupOpen)
        return;
    m_popupOpen = false;
    emit PopupClosed();
}

// The button's face is its colour, inside the style's frame.
void CColorPickerButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    DrawFace(painter, rect(), m_color);
}

void CColorPickerButton::DrawFace(QPainter& painter, const QRect& rect, COLORREF color) const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.rect = rect;
    option.features &= ~QStyleOptionToolButton::HasMenu;
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    // The swatch is inset 5 px on each side: on a 48x22 button it is 38x12. Its outline is one
    // pixel smaller, so it stays inside.
    const QRect swatch = rect.adjusted(5, 5, -5, -5);
    painter.save();
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.setBrush(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.restore();
}
