#include "data/LogData.h"

#include "data/ParamAddressKey.h"
#include "data/ParamDescriptor.h"

#include <algorithm>

const char* const CLogData::kLegacyBus = "LEGACY";

namespace {

bool SameModuleWhereBothNameOne(const CParamAddressBase& a, const CParamAddressBase& b)
{
    const std::string moduleA = a.GetModule();
    const std::string moduleB = b.GetModule();
    return moduleA.empty() || moduleB.empty() || moduleA == moduleB;
}

} // namespace

CLogData::CLogData() = default;

CLogData::~CLogData() = default;

void CLogData::RemoveAll()
{
    m_busChannels.clear();
    m_channels.clear();
    m_pauses.ResetTimeBase();
}

void CLogData::Clear()
{
    RemoveAll();
    m_notes.clear();
    m_analogInputs.Clear();
}

bool CLogData::HasSamples() const
{
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const std::unique_ptr<CParamDescriptor>& channel) { return !channel->IsEmpty(); });
}

CParamDescriptor* CLogData::FindParam(const CParamAddressBase& address) const
{
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels) {
        const CParamAddressBase* own = channel->GetAddress();
        if (own && address.IsEqual(*own) && SameModuleWhereBothNameOne(address, *own))
            return channel.get();
    }
    return nullptr;
}

CParamDescriptor* CLogData::FindParamByKey(const CParamAddressKey& key) const
{
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels) {
        const CParamAddressBase* own = channel->GetAddress();
        if (own && key.Matches(*own))
            return channel.get();
    }
    return nullptr;
}

CParamDescriptor* CLogData::FindOrAddParam(const CParamAddressBase& address)
{
    if (CParamDescriptor* channel = FindParam(address))
        return channel;
    m_channels.push_back(std::make_unique<CParamDescriptor>(&address, m_pauses));
    return m_channels.back().get();
}

void CLogData::AddToBus(const std::string& busId, CParamDescriptor* channel)
{
    if (channel)
        m_busChannels[busId].push_back(channel);
}

void CLogData::AddToBusOnce(const std::string& busId, CParamDescriptor* channel)
{
    ChannelList& list = m_busChannels[busId];
    if (channel && std::find(list.begin(), list.end(), channel) == list.end())
        list.push_back(channel);
}

CParamDescriptor* CLogData::GetChannel(int32_t index) const
{
    if (index < 0 || index >= GetChannelCount())
        return nullptr;
    return m_channels[static_cast<size_t>(index)].get();
}

int32_t CLogData::SeekToTime(int32_t ms)
{
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels)
        channel->SeekToTime(ms);
    return GetChannelCount();
}

void CLogData::ComputeRanges()
{
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels)
        channel->ComputeRange();
}

bool CLogData::ReadAnalogInputs(const TiXmlElement* element)
{
    return m_analogInputs.ReadFromXml(element);
}
