#pragma once
// The points one chart line draws of its log channel. A log can hold millions of samples; the
// line never needs more than a few points per pixel column, so the visible samples are reduced
// to the first, smallest, largest and last sample of every column (in time order), which draws
// the same picture. The channel's times and values are read once into flat arrays (then only the
// samples appended since), with the extremes of every block of samples kept beside them so
// that wide columns are reduced without visiting each sample.
#include <qwt_series_data.h>

#include <cstdint>
#include <vector>

class CParamDescriptor;

class CChartSeriesData : public QwtSeriesData<QPointF>
{
public:
    // How values become heights: as they are; as they are with values at or below 0 drawn at
    // the smallest positive value (a logarithmic axis cannot show them); or within the
    // channel's range, 0 to 1.
    enum class ValueMode { Linear, Logarithmic, Normalised };

    // Reads the samples appended to the channel since the last call; all of them after
    // Invalidate or when the channel lost samples; none without a channel. The channel is not
    // kept: the log may drop it at any time.
    void Sync(const CParamDescriptor* channel);
    // The channel's values changed (display units): read everything again.
    void Invalidate();
    void SetValueMode(ValueMode mode);
    // The width of the plot area in pixels; the window comes with setRectOfInterest (days).
    void SetColumns(int columns);
    void SetWindow(double firstDays, double lastDays);

    size_t GetSampleCount() const { return m_samples.size(); }

    size_t size() const override;
    QPointF sample(size_t index) const override;
    QRectF boundingRect() const override;
    void setRectOfInterest(const QRectF& rect) override;

private:
    struct Sample
    {
        int32_t time;
        float value;
    };
    // kBlockSize samples in brief: the first and last, and the extremes with their times.
    struct Block
    {
        Sample first;
        Sample last;
        Sample minimum;
        Sample maximum;
    };

    void Append(int32_t time, float value);
    void ExtendBlock(const Sample& sample);
    void Reduce() const;
    size_t FindColumnEnd(size_t start, size_t limit, double boundary) const;
    size_t FindBlockAt(int32_t time) const;
    void ReduceColumn(size_t first, size_t end) const;
    // The lowest and highest sample of [first, end), and which came first.
    void FindExtremes(size_t first, size_t end, Sample& low, Sample& high, bool& lowFirst) const;
    void AddPoint(const Sample& sample) const;
    double Height(float value) const;

    std::vector<Sample> m_samples;
    std::vector<Block> m_blocks;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    float m_smallestPositive = 0.0f;
    // The channel's range, for the normalised mode.
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    bool m_invalid = false;
    ValueMode m_mode = ValueMode::Linear;
    int m_columns = 1;
    double m_windowFirst = 0.0;
    double m_windowLast = 0.0;
    mutable bool m_reduced = false;
    mutable std::vector<QPointF> m_points;
    mutable bool m_snapToBlocks = false;
    mutable size_t m_searchBlock = 0;
};
