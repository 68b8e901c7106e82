#pragma once
// The document's live-data engine: it queues the live-data requests on the communications
// thread its owner hands it (without one nothing is queued), asks the tuner which parameters
// the vehicle supports, takes the stream's packets from the thread's packet list and puts the
// decoded samples into the log's channels. UI thread only.
#include "data/LogDataObserver.h"
#include "live/LiveDataBase.h"

#include <cstdint>
#include <vector>

class CCommThread;
class CParamDescriptor;

class CLiveData : public CLiveDataBase, private CLogDataObserver
{
public:
    CLiveData() = default;
    ~CLiveData() override = default;

    // The thread lives at least until it is replaced or taken away here.
    void SetCommThread(CCommThread* thread) { m_thread = thread; }
    CCommThread* GetCommThread() const { return m_thread; }
    // The wait between two halts of a stream that has not ended yet.
    void SetHaltPauseMs(uint32_t ms) { m_haltPauseMs = ms; }

    int SendCommand(std::unique_ptr<CToolCommand> command, LiveSend kind) override;
    void DispatchValue(const CParamValue& sample, const LiveParamEntry& entry, bool liveOnly, CLogData& log) override;
    // The short name of the address's PID record; empty without one.
    std::string GetParamText(const CParamAddressBase& address) const override;

    // Queues the bus filter; a non-zero message reports its failure with wParam and, for an
    // lParam of -1, the reply text. False when the family has none or there is no thread.
    bool SendBusFilter(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A non-zero id reports a failure of the clearing as WM_COMM_RESULT.
    void SendClearStreaming(uintptr_t failureId);
    // Halts the stream (or cancels it while it has not begun), takes the packets still pending
    // and clears the stream.
    void StopStreaming(CLogData& log, bool liveOnly);
    // Whether a stream's end that the thread reported is that of the stream queued here last
    // (or of a later one), not the late end of an earlier stream that outlived its halts.
    bool HasOwnStreamEnded() const;
    // Decodes every packet of the thread's list; true when at least one was taken.
    bool ProcessPendingPackets(CLogData& log, bool liveOnly);
    // The number of "get_pid_supported" requests queued.
    int SendPidSupportedQueries(bool all);

private:
    void OnChannelsReset() override;
    void OnChannelAdded(CParamDescriptor&) override {}
    // The log's channel of the entry, made and put on the legacy bus on first need.
    CParamDescriptor* ChannelOf(const LiveParamEntry& entry, CLogData& log);
    bool Queue(std::unique_ptr<CToolCommand> command);

    CCommThread* m_thread = nullptr;
    uint32_t m_haltPauseMs = 50;
    // The thread that runs the stream queued last, and that stream's number there.
    const CCommThread* m_streamThread = nullptr;
    uint32_t m_ownStream = 0;
    // The channel of every entry of the parameter list, by its position, for the observed log
    // and the layout it was taken for.
    std::vector<CParamDescriptor*> m_channels;
    uint64_t m_channelsGeneration = 0;
};
