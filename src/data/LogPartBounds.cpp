/*
 * Holds the node bounds for parts of a log document read into trees of their own, and records the
 * parts a read left out beyond them. LeaveOut keeps at most kToldParts parts in full but counts
 * every one, so Report can tell the first few and give a count for the rest. Channels beyond the
 * most enter as a single part. Report covers only what was left out since its previous call.
 * NameChannels must run while the staged channels still exist, so that Describe can name them, and
 * Reset clears every count for a new read.
 */
#include "data/LogPartBounds.h"

#include "data/LogDataStage.h"
#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlInputCheck.h"

#include <algorithm>

namespace {

const char* const kLayoutName = "log_layout";
const char* const kChannelName = "param";

} // namespace

size_t CLogPartBounds::MaxNodes(Kind kind)
{
    switch (kind) {
    case Kind::Layout: return kMaxLayoutNodes;
    case Kind::LeftOut:
    case Kind::Needed: return kMaxLogPartNodes;
    case Kind::OfChannel: return kMaxChannelPartNodes;
    }
    // Reached only for a value outside the enum.
    return 0;
}

size_t CLogPartBounds::ChannelPartsRoom() const
{
    // The min keeps the subtraction from wrapping once the counted nodes pass the total.
    return kMaxChannelPartsNodes - std::min(m_channelPartNodes, kMaxChannelPartsNodes);
}

std::string CLogPartBounds::ChannelAttribute(const std::pair<std::string_view, std::string_view>& first)
{
    const size_t kMostValueBytes = 40;
    if (first.first.empty())
        return "without attributes";
    std::string value(first.second);
    if (value.size() > kMostValueBytes) {
        // Cut between two characters of UTF-8.
        size_t cut = kMostValueBytes;
        // Walks back over UTF-8 continuation bytes (10xxxxxx) so the cut falls where a character
        // begins; if byte 40 continues a two-byte character that starts at byte 39, 39 bytes are
        // kept.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
        value.resize(cut);
        value += "...";
    }
    return std::string(first.first) + "=\"" + value + "\"";
}

std::string CLogPartBounds::Reason(Kind kind, size_t maxNodes)
{
    // A channel part whose bound was below its own cap was bounded by the room left for all
    // channels' parts together, so the reason names that total: with 300 nodes of room left,
    // maxNodes is 300, which is below 1024.
    if (kind == Kind::OfChannel && maxNodes < kMaxChannelPartNodes)
        return FormatLogText("the \"threshold\", \"on\" and \"off\" elements of the channels hold more than %zu "
                             "elements, attributes, texts and other nodes together",
                             kMaxChannelPartsNodes);
    CXmlInputCheck::Limits limits = kind == Kind::Layout ? LayoutXmlLimits() : CXmlInputCheck::Limits();
    limits.maxNodes = maxNodes;
    return CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooManyNodes, limits);
}

void CLogPartBounds::CountChannelPart(size_t nodes)
{
    m_channelPartNodes += nodes;
}

void CLogPartBounds::LeaveOutChannels(int line, size_t count)
{
    LeaveOutChannelsAt(line, count, "line");
}

void CLogPartBounds::LeaveOutRecordChannels(int64_t record, size_t count)
{
    LeaveOutChannelsAt(record, count, "record");
}

void CLogPartBounds::LeaveOutChannelsAt(int64_t position, size_t count, const char* place)
{
    // Only the first call with a nonzero count records a part, so every channel beyond the most is
    // told as one part at its first position; a call with a zero count leaves the next call still
    // the first.
    const bool first = m_channelsLeftOut == 0;
    m_channelsLeftOut += count;
    if (!first || count == 0)
        return;
    LeftOutPart part;
    part.name = kChannelName;
    part.line = position;
    part.place = place;
    LeaveOut(std::move(part));
}

void CLogPartBounds::LeaveOut(LeftOutPart part)
{
    // Every part is counted, even past the told ones, for the "more parts" line of Report.
    if (m_told.size() < kToldParts)
        m_told.push_back(std::move(part));
    ++m_leftOutCount;
}

void CLogPartBounds::NameChannels()
{
    for (LeftOutPart& part : m_told) {
        if (part.channel && part.channel->bound)
            part.channelName = part.channel->bound->GetName(false);
    }
}

std::string CLogPartBounds::Describe(const LeftOutPart& part) const
{
    if (part.name == kLayoutName)
        return "dashboard";
    // Gives the total of channels left out across every call, not the count at the recorded
    // position.
    if (part.name == kChannelName)
        return FormatLogText("channels from %s %lld on (%zu beyond the %zu a log may hold)", part.place,
                             static_cast<long long>(part.line), m_channelsLeftOut, kMaxChannels);
    std::string text = "\"" + part.name + "\"";
    if (!part.channelName.empty())
        text += " of the channel \"" + part.channelName + "\" (" + part.channelAttribute + ")";
    else if (part.channel)
        text += " of the channel " + part.channelAttribute;
    return text + FormatLogText(" at %s %lld", part.place, static_cast<long long>(part.line));
}

void CLogPartBounds::Report(const char* method)
{
    for (size_t index = m_toldReported; index < m_told.size(); ++index) {
        const LeftOutPart& part = m_told[index];
        std::string line = "The log's " + Describe(part);
        // A channel part carries no reason, so it ends without one.
        line += part.name == kChannelName ? " are left out." : " is left out: " + part.reason + ".";
        g_EventLog.Error(VLOG_PLACE, method, line);
    }
    // Parts counted since the last report less those told since then: with 10 left out and 8 told,
    // this gives 2.
    const size_t more = (m_leftOutCount - m_countReported) - (m_told.size() - m_toldReported);
    if (more > 0)
        g_EventLog.Error(VLOG_PLACE, method,
                         FormatLogText("%zu more parts of the log are left out for the same bounds.", more));
    m_toldReported = m_told.size();
    m_countReported = m_leftOutCount;
}

void CLogPartBounds::Reset()
{
    m_told.clear();
    m_leftOutCount = 0;
    m_toldReported = 0;
    m_countReported = 0;
    m_channelPartNodes = 0;
    m_channelsLeftOut = 0;
}
