// The CSV export of a log: a header line of names and one of units, then one row per sample
// time in which every channel shows the value it has at that time.
#include "data/LogData.h"

#include "data/ParamDescriptor.h"
#include "data/SampleTextPlan.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/OutputFile.h"
#include "util/Progress.h"
#include "util/TextHelpers.h"
#include "util/UiInterfaces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const size_t kFileBufferSize = 1 << 20;
// The user sees a file error's text only this far.
const size_t kShownErrorLength = 1024;

// A cell's text as the export writes it, with its comma: a comma, which would split the cell,
// becomes a blank, and in a value the "|" that joins a packed value's parts becomes "; ". A text
// with a quote or a line break goes in double quotes with each quote doubled (RFC 4180), so a
// CSV reader takes it as one cell; every other cell is written as it always was.
void AppendCell(std::string& line, const std::string& text, bool value)
{
    const bool quoted = text.find_first_of("\"\r\n") != std::string::npos;
    if (quoted)
        line += '"';
    for (char c : text) {
        if (c == ',')
            line += ' ';
        else if (c == '|' && value)
            line += "; ";
        else if (c == '"')
            line += "\"\"";
        else
            line += c;
    }
    if (quoted)
        line += '"';
    line += ',';
}

// A value cell made of its text in place; most texts need no change but their comma.
void MakeValueCell(std::string& text)
{
    if (text.find_first_of(",|\"\r\n") != std::string::npos) {
        std::string cell;
        AppendCell(cell, text, true);
        text.swap(cell);
    } else {
        text += ',';
    }
}

void ReportExportError(const std::string& message)
{
    g_EventLog.Error(VLOG_PLACE, "CLogData::ExportToCSV", message);
    if (g_FileErrorPrompter)
        g_FileErrorPrompter->ShowFileError(message.substr(0, kShownErrorLength));
}

// The user stopped the export; what was written goes with the temporary file.
struct ExportCancelled
{
};

class CCsvWriter
{
public:
    // The writer fills a buffer of its own and hands it over whole, so the file writes it
    // through without a second copy. Each buffer written tells the progress the samples passed.
    CCsvWriter(const std::string& path, const std::vector<CParamDescriptor*>& channels, IProgress* progress)
        : m_file(path, 0)
        , m_buffer(kFileBufferSize)
        , m_out(m_buffer.data())
        , m_end(m_out + m_buffer.size())
        , m_progress(progress)
    {
        m_columns.reserve(channels.size());
        for (CParamDescriptor* channel : channels) {
            m_columns.emplace_back(*channel);
            m_totalSamples += channel->GetCount();
        }
    }

    // Throws ExportCancelled when the progress asks to stop; the file then stays as it was.
    void Write()
    {
        WriteHeader();
        for (uint64_t time = FirstTime(); time != kNoTime;)
            time = WriteRow(static_cast<uint32_t>(time));
        Append("\n");
        Flush();
        m_file.Commit();
    }

private:
    // Past the last sample: every time up to 2^32 - 1 ms may be a sample's.
    static constexpr uint64_t kNoTime = UINT64_MAX;
    // Most cells fit a slot of this size, which is copied whole into a row.
    static constexpr size_t kSlotSize = 32;
    // Samples are asked for this far ahead of the one passed.
    static constexpr int32_t kReadAhead = 16;
    // Cells of recent raw values each column keeps.
    static constexpr size_t kRecentCells = 16;

    // A cell that fits a slot, with the raw value (number, byte count, float or not) it shows.
    struct RecentCell
    {
        uint64_t raw = 0;
        uint8_t format = 0;
        bool used = false;
        uint8_t length = 0;
        char slot[kSlotSize];
    };

    // One channel's walk along its samples in time order, with the cell it shows meanwhile:
    // the text of the sample last passed until the next one's time, empty before the first
    // sample and after the last. The plan that converts its samples is made when the export
    // starts, under the display settings and converters of that moment.
    struct Column
    {
        explicit Column(CParamDescriptor& descriptor) : channel(descriptor), count(descriptor.GetCount())
        {
            MoveTo(0);
            CPidRecord* record = descriptor.GetPidRecord();
            if (record)
                plan = CSampleTextPlan::Make(*record);
        }

        // Sample i becomes the next one. The channels' samples are read side by side, more
        // streams than the processor follows by itself, so each column asks for its samples
        // a little ahead.
        void MoveTo(int32_t index)
        {
            next = index;
            nextSample = index < count ? &channel.GetStoredSample(index) : nullptr;
            nextTime = nextSample ? nextSample->GetTime() : kNoTime;
            if (index < count - kReadAhead)
                __builtin_prefetch(&channel.GetStoredSample(index + kReadAhead));
        }

        CParamDescriptor& channel;
        std::optional<CSampleTextPlan> plan;
        int32_t count;
        int32_t next = 0;
        const CStoredSample* nextSample = nullptr;
        uint64_t nextTime = kNoTime;
        const CStoredSample* lastSample = nullptr;
        // The cell with its comma: in the slot when it fits, else in longCell.
        char slot[kSlotSize] = {','};
        size_t length = 1;
        std::string longCell;
        // The last sample was passed: the cell empties after this row.
        bool endsAfterRow = false;
        // Noisy values come back to one they had a few samples before; the plan's text depends
        // on the raw value alone, so its cell is kept, by the raw number's lowest bits.
        std::array<RecentCell, kRecentCells> recent;
    };

    void WriteHeader()
    {
        std::string names = "Time,";
        std::string units = "Units,";
        for (Column& column : m_columns) {
            AppendCell(names, column.channel.GetShortName(), false);
            AppendCell(units, column.channel.GetUnits(), false);
            column.channel.ResetTextCursor();
        }
        Append(names + "\n" + units + "\n");
    }

    uint64_t FirstTime() const
    {
        uint64_t time = kNoTime;
        for (const Column& column : m_columns)
            time = std::min(time, column.nextTime);
        return time;
    }

    // Only the channels with a sample at the time move on. Times print as the unsigned
    // milliseconds they are, so the column rises with the rows past 2^31 ms. Returns the time
    // of the next row.
    uint64_t WriteRow(uint32_t time)
    {
        Append(FormatMsTimeColons(time));
        char* out = Room(1);
        *out++ = ',';
        uint64_t nextRowTime = kNoTime;
        for (Column& column : m_columns) {
            if (column.nextTime == time)
                PassSample(column);
            if (column.length <= kSlotSize) {
                if (static_cast<size_t>(m_end - out) < kSlotSize)
                    out = Room(out, kSlotSize);
                std::memcpy(out, column.slot, kSlotSize);
            } else {
                out = Room(out, column.length);
                std::memcpy(out, column.longCell.data(), column.length);
            }
            out += column.length;
            if (column.endsAfterRow)
                SetCell(column, ",");
            nextRowTime = std::min(nextRowTime, column.nextTime);
        }
        out = Room(out, 1);
        *out++ = '\n';
        m_out = out;
        return nextRowTime;
    }

    // Values repeat often: a sample with the raw bytes of the one before keeps its cell.
    void PassSample(Column& column)
    {
        const CStoredSample& sample = *column.nextSample;
        if (!column.lastSample || !sample.HasSameRaw(*column.lastSample)) {
            if (column.plan)
                ShowPlannedText(column, sample.ToValue());
            else
                ShowCell(column, column.channel.GetValueText(column.next));
        }
        column.lastSample = &sample;
        ++m_samplesPassed;
        column.MoveTo(column.next + 1);
        column.endsAfterRow = column.nextTime == kNoTime;
    }

    void ShowPlannedText(Column& column, const CParamValue& sample)
    {
        const uint64_t raw = sample.GetRawValue();
        const uint8_t format = static_cast<uint8_t>(sample.GetRawCount() | (sample.IsRawFloat() ? 0x80 : 0));
        RecentCell& recent = column.recent[raw % kRecentCells];
        if (recent.used && recent.raw == raw && recent.format == format) {
            column.length = recent.length;
            column.endsAfterRow = false;
            std::memcpy(column.slot, recent.slot, kSlotSize);
            return;
        }
        m_cell.clear();
        column.plan->AppendText(sample, m_cell);
        MakeValueCell(m_cell);
        SetCell(column, m_cell);
        if (m_cell.size() <= kSlotSize) {
            recent.raw = raw;
            recent.format = format;
            recent.used = true;
            recent.length = static_cast<uint8_t>(m_cell.size());
            std::memcpy(recent.slot, column.slot, kSlotSize);
        }
    }

    void ShowCell(Column& column, const std::string& text)
    {
        m_cell = text;
        MakeValueCell(m_cell);
        SetCell(column, m_cell);
    }

    void SetCell(Column& column, const std::string& cell)
    {
        column.length = cell.size();
        column.endsAfterRow = false;
        if (cell.size() <= kSlotSize)
            std::memcpy(column.slot, cell.data(), cell.size());
        else
            column.longCell = cell;
    }

    // Room for that many bytes after what is written up to out; the buffer is written to the
    // file when full, and grows for a cell longer than it.
    char* Room(char* out, size_t bytes)
    {
        m_out = out;
        if (static_cast<size_t>(m_end - m_out) < bytes) {
            Flush();
            if (m_buffer.size() < bytes) {
                m_buffer.resize(bytes);
                m_out = m_buffer.data();
                m_end = m_out + m_buffer.size();
            }
        }
        return m_out;
    }
    char* Room(size_t bytes) { return Room(m_out, bytes); }

    void Append(const std::string& text) { m_out = std::copy(text.begin(), text.end(), Room(text.size())); }

    void Flush()
    {
        m_file.Write(m_buffer.data(), static_cast<size_t>(m_out - m_buffer.data()));
        m_out = m_buffer.data();
        ReportProgress();
    }

    // The samples passed measure the work: a row costs a cell for every column, and the rows
    // are as many as the distinct times of the samples.
    void ReportProgress()
    {
        if (!m_progress)
            return;
        m_progress->Advance(m_samplesPassed, m_totalSamples);
        if (m_progress->IsCancelled())
            throw ExportCancelled();
    }

    COutputFile m_file;
    std::vector<char> m_buffer;
    // Where the next byte goes, and the end of the buffer.
    char* m_out = nullptr;
    char* m_end = nullptr;
    std::vector<Column> m_columns;
    std::string m_cell;
    IProgress* m_progress;
    int64_t m_samplesPassed = 0;
    int64_t m_totalSamples = 0;
};

} // namespace

bool CLogData::ExportToCSV(const std::string& path, IProgress* progress)
{
    std::vector<CParamDescriptor*> channels;
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels) {
        if (!channel->IsEmpty())
            channels.push_back(channel.get());
    }
    try {
        CCsvWriter(path, channels, progress).Write();
        return true;
    } catch (const ExportCancelled&) {
        g_EventLog.Info(VLOG_PLACE, "CLogData::ExportToCSV", "The export to " + path + " was cancelled.");
    } catch (const CFileException& error) {
        ReportExportError(error.what());
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CLogData::ExportToCSV");
    }
    return false;
}
