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

size_t CLogPartBounds::MaxNodes(Kind kind) const
{
    switch (kind) {
    case Kind::Layout: return kMaxLayoutNodes;
    case Kind::LeftOut:
    case Kind::Needed: return kMaxLogPartNodes;
    case Kind::OfChannel:
        return std::min(kMaxChannelPartNodes,
                        kMaxChannelPartsNodes - std::min(m_channelPartNodes, kMaxChannelPartsNodes));
    }
    return 0;
}

std::string CLogPartBounds::Reason(Kind kind, size_t maxNodes)
{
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

void CLogPartBounds::LeaveOutChannel(int line)
{
    LeaveOutChannels(line, 1, "line");
}

void CLogPartBounds::LeaveOutRecordChannels(int64_t record, size_t count)
{
    LeaveOutChannels(record, count, "record");
}

void CLogPartBounds::LeaveOutChannels(int64_t position, size_t count, const char* place)
{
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

void CLogPartBounds::Report(const char* method) const
{
    for (const LeftOutPart& part : m_told) {
        std::string line = "The log's " + Describe(part);
        line += part.name == kChannelName ? " are left out." : " is left out: " + part.reason + ".";
        g_EventLog.Error(VLOG_PLACE, method, line);
    }
    if (m_leftOutCount > m_told.size())
        g_EventLog.Error(VLOG_PLACE, method,
                         FormatLogText("%zu more parts of the log are left out for the same bounds.",
                                       m_leftOutCount - m_told.size()));
}

void CLogPartBounds::Reset()
{
    m_told.clear();
    m_leftOutCount = 0;
    m_channelPartNodes = 0;
    m_channelsLeftOut = 0;
}
