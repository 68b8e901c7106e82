// The CSV export of a log: a header line of names and one of units, then one row per sample
// time in which every channel shows the value it has at that time.
#include "data/LogData.h"

#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/OutputFile.h"
#include "util/TextHelpers.h"
#include "util/UiInterfaces.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const size_t kFileBufferSize = 1 << 20;
// The user sees a file error's text only this far.
const size_t kShownErrorLength = 1024;

// A header cell: commas would split it.
void AppendHeaderCell(std::string& line, const std::string& text)
{
    for (char c : text)
        line += c == ',' ? ' ' : c;
    line += ',';
}

// A value cell: packed values join their parts with "|", which reads better as "; ".
void AppendValueCell(std::string& row, const std::string& text)
{
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '|'; })) {
        row += text;
        row += ',';
        return;
    }
    for (char c : text) {
        if (c == ',')
            row += ' ';
        else if (c == '|')
            row += "; ";
        else
            row += c;
    }
    row += ',';
}

void ReportExportError(const std::string& message)
{
    g_EventLog.Error(VLOG_PLACE, "CLogData::ExportToCSV", message);
    if (g_FileErrorPrompter)
        g_FileErrorPrompter->ShowFileError(message.substr(0, kShownErrorLength));
}

class CCsvWriter
{
public:
    CCsvWriter(const std::string& path, std::vector<CParamDescriptor*> channels)
        : m_file(path, kFileBufferSize)
        , m_channels(std::move(channels))
    {
    }

    void Write()
    {
        WriteHeader();
        for (std::optional<uint32_t> time = NextTime(); time; time = NextTime())
            WriteRow(*time);
        m_file.Write("\n");
        m_file.Commit();
    }

private:
    // None past the last sample: every time up to 2^32 - 1 ms may be a sample's, so no time
    // can stand for that.
    static std::optional<uint32_t> CursorTimeOf(const CParamDescriptor& channel)
    {
        uint32_t time = std::numeric_limits<uint32_t>::max();
        if (!channel.GetCursorTime(time))
            return std::nullopt;
        return time;
    }

    void WriteHeader()
    {
        std::string names = "Time,";
        std::string units = "Units,";
        for (CParamDescriptor* channel : m_channels) {
            AppendHeaderCell(names, channel->GetShortName());
            AppendHeaderCell(units, channel->GetUnits());
            channel->ResetTextCursor();
            m_cursorTimes.push_back(CursorTimeOf(*channel));
        }
        m_file.Write(names + "\n" + units + "\n");
    }

    // The earliest time at a channel's text cursor; none when no channel has a sample left.
    std::optional<uint32_t> NextTime() const
    {
        std::optional<uint32_t> time;
        for (const std::optional<uint32_t>& cursorTime : m_cursorTimes) {
            if (cursorTime && (!time || *cursorTime < *time))
                time = cursorTime;
        }
        return time;
    }

    // Only the channels with a sample at the time move their cursor on. Times print as the
    // unsigned milliseconds they are, so the column rises with the rows past 2^31 ms.
    void WriteRow(uint32_t time)
    {
        m_row = FormatMsTimeColons(time);
        m_row += ',';
        for (size_t i = 0; i < m_channels.size(); ++i) {
            AppendValueCell(m_row, m_channels[i]->GetTextAtTime(time));
            if (m_cursorTimes[i] == time)
                m_cursorTimes[i] = CursorTimeOf(*m_channels[i]);
        }
        m_row += '\n';
        m_file.Write(m_row);
    }

    COutputFile m_file;
    std::vector<CParamDescriptor*> m_channels;
    // The time at each channel's text cursor, none past its last sample.
    std::vector<std::optional<uint32_t>> m_cursorTimes;
    std::string m_row;
};

} // namespace

bool CLogData::ExportToCSV(const std::string& path)
{
    std::vector<CParamDescriptor*> channels;
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels) {
        if (!channel->IsEmpty())
            channels.push_back(channel.get());
    }
    try {
        CCsvWriter(path, std::move(channels)).Write();
        return true;
    } catch (const CFileException& error) {
        ReportExportError(error.what());
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CLogData::ExportToCSV");
    }
    return false;
}
