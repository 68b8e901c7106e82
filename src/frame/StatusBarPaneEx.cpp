/*
 * Draws the pane's icon and text centred together as one block at a fixed width. The width comes
 * from font metrics at construction and again whenever the font or style changes. On each paint,
 * paintEvent passes the current size, icon size and text advance to the static LayoutBlock, which
 * places both rectangles. The setters only store their value and schedule a repaint, so the width
 * never follows the text.
 */
#include "frame/StatusBarPaneEx.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

QSize SmallIconSize(const QWidget& widget)
{
    const int extent = widget.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &widget);
    return QSize(extent, extent);
}

} // namespace

CStatusBarPaneEx::CStatusBarPaneEx(QWidget* parent) : QWidget(parent)
{
    UpdateWidth();
}

void CStatusBarPaneEx::UpdateWidth()
{
    // Sixteen average characters and a small icon, or what the longest state text needs in
    // fonts whose average character is narrow.
    const int iconWidth = SmallIconSize(*this).width();
    const int longestText = fontMetrics().horizontalAdvance(QStringLiteral("Transfer in Progress"));
    // With an average character of 7, the longest text at 130, a gap of 7 and a 16-pixel icon, the
    // width is max(112, 130 + 7 + 8) + 16 = 161.
    setFixedWidth(std::max(16 * fontMetrics().averageCharWidth(), longestText + IconGap() + 8) + iconWidth);
}

void CStatusBarPaneEx::changeEvent(QEvent* event)
{
    // The status bar may hand the pane another font than the one it was made with.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateWidth();
    QWidget::changeEvent(event);
}

void CStatusBarPaneEx::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CStatusBarPaneEx::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

int CStatusBarPaneEx::IconGap() const
{
    // The gap between icon and text is one average character, so it grows with the font.
    return fontMetrics().averageCharWidth();
}

CStatusBarPaneEx::BlockLayout CStatusBarPaneEx::LayoutBlock(const QSize& pane, const QSize& icon, const QSize& text,
                                                            int gap)
{
    const bool hasIcon = !icon.isEmpty();
    // Room is what the icon and gap leave, and it may be negative in a narrow pane.
    const int room = hasIcon ? pane.width() - gap - icon.width() : pane.width();
    // The clamp keeps the text width between 0 and the room.
    const int textWidth = std::max(0, std::min(text.width(), room));
    const int blockHeight = std::max(hasIcon ? icon.height() : 0, text.height());
    const int blockWidth = textWidth + (hasIcon ? gap + icon.width() : 0);
    // With pane 161x20, icon 16x16, text 200x14 and gap 7: room is 138, the text is cut to 138,
    // the block is 161 wide, x is 0 and y is 2. The icon goes at (0,2) and the text at (23,2).
    int x = (pane.width() - blockWidth) / 2;
    const int y = (pane.height() - blockHeight) / 2;
    BlockLayout layout;
    if (hasIcon) {
        layout.icon = QRect(QPoint(x, y), icon);
        x += icon.width() + gap;
    }
    layout.text = QRect(x, y, textWidth, text.height());
    return layout;
}

QSize CStatusBarPaneEx::sizeHint() const
{
    // Tall enough for a line of text or a small icon, whichever is higher.
    return QSize(width(), std::max(fontMetrics().height(), SmallIconSize(*this).height()));
}

void CStatusBarPaneEx::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // An empty size makes LayoutBlock leave out the icon, and the gap is passed as 0 to match.
    const QSize iconSize = m_icon.isNull() ? QSize() : SmallIconSize(*this);
    const QSize textSize(metrics.horizontalAdvance(m_text), metrics.height());
    const BlockLayout layout = LayoutBlock(size(), iconSize, textSize, m_icon.isNull() ? 0 : IconGap());
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (!m_icon.isNull())
        m_icon.paint(&painter, layout.icon, Qt::AlignCenter, mode);
    // The text colour follows the enabled state, as the icon's mode does.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Shortened only when it does not fit: eliding measures a little differently from the advance.
    const bool fits = textSize.width() <= layout.text.width();
    painter.drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     fits ? m_text : metrics.elidedText(m_text, Qt::ElideRight, layout.text.width()));
}
