/*
 * Answers recording's questions from two sources. The link's state comes from whatever
 * communications thread ICommLink gives at the moment of each call, and every such query reads
 * false when there is none. The parameter list, streaming and running time go straight to the
 * document's live data. The adapter holds only references to the link and the document, so both
 * must outlive it.
 */
#include "app/CommLiveRecording.h"

#include "app/CommLink.h"
#include "app/VelmoraDoc.h"
#include "comm/CommThread.h"

#include <limits>

// Both are kept as references; nothing is fetched or started here.
CCommLiveRecording::CCommLiveRecording(ICommLink& link, CVelmoraDoc& document) : m_link(link), m_document(document) {}

bool CCommLiveRecording::IsConnected() const
{
    const CCommThread* thread = m_link.GetCommThread();
    return thread && thread->IsConnected();
}

bool CCommLiveRecording::IsXmlRpcMode() const
{
    const CCommThread* thread = m_link.GetCommThread();
    return thread && thread->IsXmlRpcMode();
}

bool CCommLiveRecording::IsToolInfoValid() const
{
    const CCommThread* thread = m_link.GetCommThread();
    return thread && thread->IsToolInfoValid();
}

bool CCommLiveRecording::IsVehicleInfoValid() const
{
    const CCommThread* thread = m_link.GetCommThread();
    return thread && thread->IsVehicleInfoValid();
}

bool CCommLiveRecording::IsPidQueryInProgress() const
{
    return m_document.IsPidQueryInProgress();
}

void CCommLiveRecording::ClearParams()
{
    m_document.GetLiveData().ClearParams();
}

void CCommLiveRecording::SetParamType(int type)
{
    m_document.GetLiveData().SetParamType(type);
}

// The stream lays values out by their byte count, which a packet holds in one byte.
bool CCommLiveRecording::AddParam(const CParamAddressBase& address, int size)
{
    // Sizes of 0, negative sizes and sizes above 255 are refused before the narrowing cast.
    // Without this check a size such as 256 would wrap to 0. Sizes 1 to 255 pass through
    // unchanged.
    if (size <= 0 || size > std::numeric_limits<uint8_t>::max())
        return false;
    return m_document.GetLiveData().AddParam(&address, static_cast<uint8_t>(size));
}

bool CCommLiveRecording::HoldsParam(const CParamAddressBase& address) const
{
    // True when FindParam locates the address already in the live data's list.
    return m_document.GetLiveData().FindParam(address) != nullptr;
}

double CCommLiveRecording::GetCapacityUsedPercent() const
{
    return m_document.GetLiveData().GetCapacityUsedPercent();
}

bool CCommLiveRecording::StartStreaming()
{
    return m_document.GetLiveData().StartStreaming();
}

// The log and the liveOnly choice are passed through unchanged, and the live data's result is
// returned as it is.
bool CCommLiveRecording::ProcessPendingPackets(CLogData& log, bool liveOnly)
{
    return m_document.GetLiveData().ProcessPendingPackets(log, liveOnly);
}

void CCommLiveRecording::StopStreaming(CLogData& log, bool liveOnly)
{
    m_document.GetLiveData().StopStreaming(log, liveOnly);
}

uint32_t CCommLiveRecording::GetRunningTime() const
{
    return m_document.GetLiveData().GetRunningTime();
}
