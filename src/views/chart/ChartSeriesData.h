#pragma once
// The points one chart line draws of its log channel. A log can hold millions of samples; the
// line never needs more than a few points per pixel column, so the visible samples are reduced
// to the first, smallest, largest and last sample of every column (in time order), which draws
// the same picture. The samples are read from the channel itself, as converted values. Beside
// it the line keeps the extremes of every block and of every eighth of a block (read once, then
// only for the samples appended since: about two bytes per sample), so that a column is reduced
// without converting more than its ends and the few samples next to them; and, while the window
// holds few samples per column, the samples of the window read so far, so that a window moved a
// little reads them again without converting them.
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

    // Draws the channel from now on and reads the extremes of the samples appended to it since
    // the last read; of all of them after Invalidate, for another channel or when the channel
    // lost samples. Without a channel the line is empty. The line keeps the channel and reads
    // it whenever it draws: whoever hands it one hands it none before the log lets it go.
    void Sync(const CParamDescriptor* channel);
    // The channel's values changed (display units): everything is read again.
    void Invalidate();
    void SetValueMode(ValueMode mode);
    // The width of the plot area in pixels; the window comes with setRectOfInterest (days).
    void SetColumns(int columns);
    void SetWindow(double firstDays, double lastDays);

    // How many of the channel's samples the kept extremes take in.
    size_t GetSampleCount() const { return m_read.count; }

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
    // kSubBlockSize samples in briefer: the extremes and where they are among them.
    struct SubBlock
    {
        float minimum;
        float maximum;
        uint8_t minimumAt;
        uint8_t maximumAt;
    };
    // The samples a pixel column draws, in time order: the first, the lowest and the highest
    // (lowFirst tells which of them came first) and the last.
    struct Column
    {
        Sample first{};
        Sample low{};
        Sample high{};
        Sample last{};
        bool lowFirst = true;
    };
    // What the line knows of its channel's samples beyond the channel itself: it follows the
    // channel whenever the line draws, so it changes on const calls too.
    struct ReadState
    {
        const CParamDescriptor* channel = nullptr;
        size_t count = 0;
        std::vector<Block> blocks;
        std::vector<SubBlock> subBlocks;
        float minimum = 0.0f;
        float maximum = 0.0f;
        float smallestPositive = 0.0f;
        // The channel's range, for the normalised mode.
        double rangeMin = 0.0;
        double rangeMax = 0.0;
        bool invalid = false;
    };
    // The samples [from, from + samples.size()) of the window as far as they were read (unread
    // times and values hold kUnreadTime and kUnreadValue), kept only while the window holds few
    // samples per column (at most a few hundred per pixel column): a window that moved a little,
    // as it does while playback follows the cursor, reads most of its samples from here.
    struct WindowSample
    {
        int32_t time;
        uint32_t valueBits; // the float's
    };
    struct WindowSamples
    {
        size_t from = 0;
        std::vector<WindowSample> samples;
    };

    void ReadChannel() const;
    void Append(const Sample& sample) const;
    void KeepWindowSamples(size_t first, size_t end) const;
    void DropWindowSamples() const;
    // The kept sample of the index, or none.
    WindowSample* FindWindowSample(size_t index) const;
    Sample SampleAt(size_t index) const;
    int32_t TimeAt(size_t index) const;
    float ValueAt(size_t index) const;
    int32_t ReadTime(size_t index) const;
    float ReadValue(size_t index) const;
    void Reduce() const;
    size_t FindColumnEnd(size_t start, size_t limit, double boundary) const;
    size_t FindBlockAt(int32_t time) const;
    void ReduceColumn(size_t first, size_t end) const;
    Column SummariseColumn(size_t first, size_t end) const;
    void AddPoint(const Sample& sample) const;
    double Height(float value) const;

    mutable ReadState m_read;
    mutable WindowSamples m_window;
    ValueMode m_mode = ValueMode::Linear;
    int m_columns = 1;
    double m_windowFirst = 0.0;
    double m_windowLast = 0.0;
    mutable bool m_reduced = false;
    mutable std::vector<QPointF> m_points;
    mutable bool m_snapToBlocks = false;
    mutable size_t m_searchBlock = 0;
};
