#include "data/LogData.h"

#include "data/LogDataObserver.h"
#include "data/ParamAddressKey.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecordMgr.h"

#include <algorithm>
#include <functional>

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

CLogData::~CLogData()
{
    // The observers outlive the channels they point to: they hear of it and are let go.
    const std::vector<CLogDataObserver*> observers = m_observers;
    m_observers.clear();
    for (CLogDataObserver* observer : observers) {
        observer->m_log = nullptr;
        observer->OnChannelsReset();
    }
}

void CLogData::AddObserver(CLogDataObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CLogData::RemoveObserver(CLogDataObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::vector<CPidRecordKey> CLogData::GetPidRecordKeys() const
{
    std::vector<CPidRecordKey> keys(m_channels.size());
    for (size_t index = 0; index < m_channels.size(); ++index) {
        if (const CPidRecord* record = m_channels[index]->GetPidRecord())
            g_PidRecordMgr.FindKeyOf(record, keys[index]);
    }
    return keys;
}

void CLogData::RebindPidRecords(const std::vector<CPidRecordKey>& keys)
{
    const CPidRecordKey unset;
    for (size_t index = 0; index < m_channels.size(); ++index) {
        const bool known = index < keys.size() && keys[index].GetAddress() != unset.GetAddress();
        m_channels[index]->BindPidRecord(known ? g_PidRecordMgr.FindRecord(keys[index]) : nullptr);
    }
}

void CLogData::RemoveAll()
{
    m_busChannels.clear();
    m_busMembers.clear();
    m_channels.clear();
    m_pauses.ResetTimeBase();
    ForEachObserver([](CLogDataObserver& observer) { observer.OnChannelsReset(); });
}

void CLogData::NotifyChannelAdded(CParamDescriptor& channel)
{
    ForEachObserver([&channel](CLogDataObserver& observer) { observer.OnChannelAdded(channel); });
}

// An observer that is told may make others come or go (a view that rebuilds itself): each is
// told once, and only while it still observes.
void CLogData::ForEachObserver(const std::function<void(CLogDataObserver&)>& tell)
{
    const std::vector<CLogDataObserver*> observers = m_observers;
    for (CLogDataObserver* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            tell(*observer);
    }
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
    return AddParam(address);
}

CParamDescriptor* CLogData::AddParam(const CParamAddressBase& address)
{
    m_channels.push_back(std::make_unique<CParamDescriptor>(&address, m_pauses));
    CParamDescriptor* channel = m_channels.back().get();
    NotifyChannelAdded(*channel);
    return channel;
}

void CLogData::AddToBus(const std::string& busId, CParamDescriptor* channel)
{
    ChannelList& list = m_busChannels[busId];
    if (channel && m_busMembers[busId].insert(channel).second)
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
