/*
 * Keeps the legend rows in a vector and paints them in draw. Rows start one text line below the
 * canvas top. Each row has its label, a three-pixel colour bar and its value, placed at fixed
 * offsets measured in average character widths from the right edge. When enabled, a separator and
 * the time row follow the rows. Setters act on the first row with a key, while RemoveRow drops
 * every row with that key.
 */
#include "views/chart/ChartLegendItem.h"

#include "views/StoredText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

const char* const CChartLegendItem::kTimeCaption = "TIME:";

namespace {

// Places of the legend's columns, in average character widths left of the right edge.
const int kLabelColumn = 56;
const int kBarColumn = 27;
const int kBarEndColumn = 25;
const int kValueColumn = 24;
const int kSeparatorEndColumn = 16;

} // namespace

CChartLegendItem::CChartLegendItem() : QwtPlotItem(QwtText(QStringLiteral("Legend")))
{
    // A high z places the legend above items with lower z.
    setZ(100.0);
}

QString CChartLegendItem::ShortenLabel(const QString& label)
{
    // Counted in characters: one of two UTF-16 halves stays whole.
    return label.toUcs4().size() >= 24 ? CStoredText::Shown(label, 25) + QStringLiteral("...") : label;
}

CChartLegendItem::Row* CChartLegendItem::FindRow(uint64_t key)
{
    const auto row = std::find_if(m_rows.begin(), m_rows.end(), [key](const Row& r) { return r.key == key; });
    return row == m_rows.end() ? nullptr : &*row;
}

void CChartLegendItem::AddRow(uint64_t key, const QString& label, const QColor& color)
{
    m_rows.push_back({key, ShortenLabel(label), color, QString()});
}

void CChartLegendItem::RemoveRow(uint64_t key)
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [key](const Row& r) { return r.key == key; }),
                 m_rows.end());
}

void CChartLegendItem::SetRowColor(uint64_t key, const QColor& color)
{
    if (Row* row = FindRow(key))
        row->color = color;
}

void CChartLegendItem::SetRowValue(uint64_t key, const QString& value)
{
    if (Row* row = FindRow(key))
        row->value = value;
}

void CChartLegendItem::SetShown(bool showLegend, bool showTime)
{
    m_showLegend = showLegend;
    m_showTime = showTime;
}

QString CChartLegendItem::GetRowLabel(int row) const
{
    // Out-of-range rows give an empty label, value or colour.
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].label : QString();
}

QString CChartLegendItem::GetRowValue(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].value : QString();
}

QColor CChartLegendItem::GetRowColor(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].color : QColor();
}

void CChartLegendItem::draw(QPainter* painter, const QwtScaleMap& /*xMap*/, const QwtScaleMap& /*yMap*/,
                            const QRectF& canvasRect) const
{
    if (!m_showLegend)
        return;
    painter->save();
    painter->setFont(m_font);
    // Metrics are taken for the painter's device, so the column widths match its resolution.
    const QFontMetrics metrics(m_font, painter->device());
    const int h = metrics.height();
    const int w = metrics.averageCharWidth();
    const int right = static_cast<int>(canvasRect.right());
    auto textAt = [&](int column, int y, const QString& text) {
        painter->drawText(QRect(right - column * w, y, column * w, h), Qt::AlignLeft | Qt::AlignTop, text);
    };

    int y = static_cast<int>(canvasRect.top()) + h;
    painter->setPen(m_textColor);
    for (const Row& row : m_rows) {
        textAt(kLabelColumn, y, row.label);
        // The bar spans kBarColumn minus kBarEndColumn character widths and is centred on the text
        // line; with w=7 it is 14 pixels wide and 3 high.
        painter->fillRect(QRect(right - kBarColumn * w, y + h / 2 - 1, (kBarColumn - kBarEndColumn) * w, 3), row.color);
        textAt(kValueColumn, y, row.value);
        y += h;
    }
    if (m_showTime) {
        // The separator runs from the label column to kSeparatorEndColumn, one line below the last
        // row.
        painter->drawLine(right - kLabelColumn * w, y, right - kSeparatorEndColumn * w, y);
        y += h;
        textAt(kLabelColumn, y, QString::fromLatin1(kTimeCaption));
        textAt(kValueColumn, y, m_timeText);
    }
    painter->restore();
}
