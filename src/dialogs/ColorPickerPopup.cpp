/*
 * A popup frame offering the Default button, a grid of palette swatches and More Colors. Every
 * pick goes through Pick or PickMoreColors; both hide the popup and emit ColorPicked. hideEvent
 * emits Closed except while the colour dialog runs, so PickMoreColors emits Closed itself once the
 * dialog ends.
 */
#include "dialogs/ColorPickerPopup.h"

#include "data/ColorPalette.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int kSwatchColumns = 12;
const int kSwatchSize = 14;

QColor ToQColor(COLORREF color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QIcon SwatchIcon(COLORREF color, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(ToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // The grey outline is one pixel smaller than the pixmap, so it is drawn inside it.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

CColorPickerPopup::CColorPickerPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_defaultButton(new QPushButton(tr("Default"), this))
    , m_swatches(new QWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_defaultButton);
    // Default picks whatever colour SetColors last stored.
    connect(m_defaultButton, &QPushButton::clicked, this, [this] { Pick(m_defaultColor); });

    auto* grid = new QGridLayout(m_swatches);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    for (size_t index = 0; index < DefaultColorPalette.GetCount(); ++index) {
        const COLORREF color = DefaultColorPalette.GetColor(index);
        auto* swatch = new QToolButton(m_swatches);
        swatch->setAutoRaise(true);
        swatch->setIconSize(QSize(kSwatchSize, kSwatchSize));
        swatch->setIcon(SwatchIcon(color, swatch->iconSize()));
        swatch->setToolTip(ToQColor(color).name());
        connect(swatch, &QToolButton::clicked, this, [this, color] { Pick(color); });
        // Swatches fill rows of 12: index 25 is row 2, column 1.
        grid->addWidget(swatch, static_cast<int>(index) / kSwatchColumns, static_cast<int>(index) % kSwatchColumns);
    }
    layout->addWidget(m_swatches);

    auto* more = new QPushButton(tr("More Colors..."), this);
    connect(more, &QPushButton::clicked, this, &CColorPickerPopup::PickMoreColors);
    layout->addWidget(more);
}

void CColorPickerPopup::SetColors(COLORREF color, COLORREF defaultColor)
{
    m_color = color;
    m_defaultColor = defaultColor;
    m_defaultButton->setIcon(SwatchIcon(defaultColor, QSize(kSwatchSize, kSwatchSize)));
}

QAbstractButton* CColorPickerPopup::GetSwatch(int index) const
{
    // Layout items are in palette order, so the layout index matches the palette index. itemAt
    // gives null past the end, and so does this method.
    QLayoutItem* item = m_swatches->layout()->itemAt(index);
    return item ? qobject_cast<QAbstractButton*>(item->widget()) : nullptr;
}

void CColorPickerPopup::Pick(COLORREF color)
{
    hide();
    emit ColorPicked(color);
}

// The standard colour dialog runs only on the user's request; a popup cannot stay open under
// it, so it hides first and reports closing when the dialog has ended.
void CColorPickerPopup::PickMoreColors()
{
    m_choosingMore = true;
    hide();
    // Flagging the dialog first keeps the hide from reporting Closed early.
    const QColor chosen = QColorDialog::getColor(ToQColor(m_color), parentWidget(), tr("Colors"));
    m_choosingMore = false;
    // A cancelled dialog gives an invalid colour, so nothing is picked, but Closed is still
    // emitted.
    if (chosen.isValid())
        emit ColorPicked(MakeColorRef(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                                      static_cast<uint8_t>(chosen.blue())));
    emit Closed();
}

void CColorPickerPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Every other hide (a pick, Escape, a click outside) reports closing at once.
    if (!m_choosingMore)
        emit Closed();
}
