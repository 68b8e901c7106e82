#pragma once
// What recording asks of the tuner, answered by the application's communications thread (the
// link's state) and the document's live-data engine (the stream). The engine queues on
// whichever thread runs when it is asked, so the adapter outlives every thread.
#include "app/LiveRecording.h"

class CVelmoraDoc;
class ICommLink;

class CCommLiveRecording : public ILiveRecording
{
public:
    CCommLiveRecording(ICommLink& link, CVelmoraDoc& document);

    bool IsConnected() const override;
    bool IsXmlRpcMode() const override;
    bool IsToolInfoValid() const override;
    bool IsVehicleInfoValid() const override;
    bool IsPidQueryInProgress() const override;

    void ClearParams() override;
    void SetParamType(int type) override;
    bool AddParam(const CParamAddressBase& address, int size) override;
    bool HoldsParam(const CParamAddressBase& address) const override;
    double GetCapacityUsedPercent() const override;

    bool StartStreaming() override;
    bool ProcessPendingPackets(CLogData& log, bool liveOnly) override;
    void StopStreaming(CLogData& log, bool liveOnly) override;
    uint32_t GetRunningTime() const override;

private:
    ICommLink& m_link;
    CVelmoraDoc& m_document;
};
