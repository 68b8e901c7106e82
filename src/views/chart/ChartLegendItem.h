#pragma once
// The chart's legend, drawn at the right edge of the plot area in window pixels whatever the
// axes show: one row per line (name, colour bar, value at the data cursor), then a separator
// and the cursor's time. Rows keep the order in which lines were added.
#include <qwt_plot_item.h>

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <vector>

class CChartLegendItem : public QwtPlotItem
{
public:
    // The caption of the time row.
    static const char* const kTimeCaption;

    CChartLegendItem();

    // Names of 24 characters or more are cut to 25 and marked "...".
    static QString ShortenLabel(const QString& label);

    void AddRow(uint64_t key, const QString& label, const QColor& color);
    void RemoveRow(uint64_t key);
    void Clear() { m_rows.clear(); }
    void SetRowColor(uint64_t key, const QColor& color);
    void SetRowValue(uint64_t key, const QString& value);
    void SetTimeText(const QString& text) { m_timeText = text; }
    void SetTextColor(const QColor& color) { m_textColor = color; }
    // The rows show with showLegend; the separator and time row only with both.
    void SetShown(bool showLegend, bool showTime);
    void SetFont(const QFont& font) { m_font = font; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    QString GetRowLabel(int row) const;
    QString GetRowValue(int row) const;
    QColor GetRowColor(int row) const;
    const QString& GetTimeText() const { return m_timeText; }
    bool AreRowsShown() const { return m_showLegend; }
    bool IsTimeShown() const { return m_showLegend && m_showTime; }

    int rtti() const override { return QwtPlotItem::Rtti_PlotUserItem; }
    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;

private:
    struct Row
    {
        uint64_t key;
        QString label;
        QColor color;
        QString value;
    };

    Row* FindRow(uint64_t key);

    std::vector<Row> m_rows;
    QString m_timeText;
    QColor m_textColor = Qt::white;
    QFont m_font;
    bool m_showLegend = true;
    bool m_showTime = true;
};
