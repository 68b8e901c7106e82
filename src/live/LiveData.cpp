/*
 * Implements the live-data engine on top of a communications thread. Requests are queued on that
 * thread, and a stream start records which stream number on which thread is its own. Stopping
 * cancels queued streams, halts the running one, then decodes the packets that remain. Decoded
 * samples reach log channels through ChannelOf, which caches each parameter-list entry's channel
 * by position and rebuilds that cache whenever the observed log or the layout generation changes.
 */
#include "live/LiveData.h"

#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/ToolCommand.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/PidRecordMgr.h"
#include "live/LiveDataIds.h"
#include "live/LiveData_EcuBase.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {

const int kHaltTries = 10;

} // namespace

bool CLiveData::Queue(std::unique_ptr<CToolCommand> command)
{
    // Without a thread or a command nothing is queued, and the command is destroyed on return.
    if (!m_thread || !command)
        return false;
    m_thread->AddCommand(std::move(command));
    return true;
}

int CLiveData::SendCommand(std::unique_ptr<CToolCommand> command, LiveSend kind)
{
    if (!command)
        return 0;
    command->SetRetries(2);
    if (kind == LiveSend::Stream) {
        if (m_thread) {
            command->SetInStream(m_thread->GetPacketStream());
            // A stream stopped before it began is cancelled, so none is queued ahead of this
            // one: it is the next to begin.
            m_streamThread = m_thread;
            // Example: with 3 streams begun on the thread, this start is stream 4, and
            // HasOwnStreamEnded turns true once the thread reports stream 4 or later ended.
            m_ownStream = m_thread->GetStreamsBegun() + 1;
        }
        // A failed stream start is reported without text, unlike an ordinary request, which
        // carries the reply text.
        command->SetFailureNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LIVE_DATA_FAILED, NotifyText::None);
    } else {
        command->SetFailureNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LIVE_DATA_FAILED,
                                        NotifyText::ReplyText);
    }
    return Queue(std::move(command)) ? 1 : 0;
}

void CLiveData::OnChannelsReset()
{
    m_channels.clear();
}

CParamDescriptor* CLiveData::ChannelOf(const LiveParamEntry& entry, CLogData& log)
{
    // Another log or a new layout makes every cached channel stale, since entries may have moved.
    if (GetObservedLog() != &log || m_channelsGeneration != GetLayoutGeneration()) {
        ObserveLog(&log);
        m_channels.clear();
        m_channelsGeneration = GetLayoutGeneration();
    }
    const std::vector<LiveParamEntry>& list = GetParamList();
    // Only entries lying inside the parameter list are cached by position; any other entry is
    // looked up in the log on every call.
    const bool listed = &entry >= list.data() && &entry < list.data() + list.size();
    const size_t index = listed ? static_cast<size_t>(&entry - list.data()) : 0;
    if (listed && index < m_channels.size() && m_channels[index])
        return m_channels[index];
    CParamDescriptor* channel = log.FindOrAddParam(*entry.GetAddress());
    const CLogData::BusMap& buses = log.GetBusChannels();
    const auto legacy = buses.find(CLogData::kLegacyBus);
    // Adding the channel only when absent keeps each channel on the legacy bus once.
    if (legacy == buses.end() ||
        std::find(legacy->second.begin(), legacy->second.end(), channel) == legacy->second.end())
        log.AddToBus(CLogData::kLegacyBus, channel);
    if (listed) {
        if (m_channels.size() < list.size())
            m_channels.resize(list.size(), nullptr);
        m_channels[index] = channel;
    }
    return channel;
}

void CLiveData::DispatchValue(const CParamValue& sample, const LiveParamEntry& entry, bool liveOnly, CLogData& log)
{
    CParamDescriptor* channel = ChannelOf(entry, log);
    if (!channel)
        return;
    if (liveOnly)
        channel->AddLiveSample(sample);
    else
        channel->AddSample(sample);
}

std::string CLiveData::GetParamText(const CParamAddressBase& address) const
{
    const CPidRecord* record = address.GetPidRecord();
    return record ? record->GetShortName() : std::string();
}

bool CLiveData::SendBusFilter(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::unique_ptr<CToolCommand> command = BuildBusFilterCommand();
    if (!command)
        return false;
    if (message != 0)
        command->SetFailureNotification(message, wParam, lParam == -1 ? NotifyText::ReplyText : NotifyText::None);
    return Queue(std::move(command));
}

void CLiveData::SendClearStreaming(uintptr_t failureId)
{
    std::unique_ptr<CToolCommand> command = BuildClearStreamingCommand();
    if (!command)
        return;
    if (failureId != 0)
        command->SetFailureNotification(CommPost::WM_COMM_RESULT, failureId, NotifyText::None);
    Queue(std::move(command));
}

void CLiveData::StopStreaming(CLogData& log, bool liveOnly)
{
    if (m_thread)
        m_thread->CancelQueuedStreams();
    // At most kHaltTries halts, each followed by the pause: with the default 50 ms, that waits no
    // more than 500 ms.
    for (int tries = 0; tries < kHaltTries && m_thread && m_thread->IsStreaming(); ++tries) {
        m_thread->HaltPacketMode();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_haltPauseMs));
    }
    // Packets that arrived before the halt are still decoded before the stream is cleared, and the
    // clearing reports no failure.
    ProcessPendingPackets(log, liveOnly);
    SendClearStreaming(0);
}

bool CLiveData::HasOwnStreamEnded() const
{
    // Another thread than the one that ran it: the stream went with its link.
    if (!m_thread || m_thread != m_streamThread)
        return true;
    // Stream numbers rise on the thread, so an end at or past ours means ours is over.
    return m_thread->GetLastStreamEnded() >= m_ownStream;
}

bool CLiveData::ProcessPendingPackets(CLogData& log, bool liveOnly)
{
    if (!m_thread)
        return false;
    bool taken = false;
    std::deque<LiveDataPacket> packets;
    // Keeps taking batches until the thread reports none.
    while (m_thread->TakePackets(packets)) {
        taken = true;
        // Each packet's memory goes back as soon as it is decoded: the samples it becomes
        // take it over instead of new pages.
        for (; !packets.empty(); packets.pop_front())
            ProcessLiveDataStreamPacket(packets.front(), liveOnly, log);
    }
    return taken;
}

int CLiveData::SendPidSupportedQueries(bool all)
{
    // Any stream still defined is cleared first; a failure of that clearing is reported as the
    // PID-support start failing.
    SendClearStreaming(LivePost::ID_COMM_PID_SUPPORT_INIT_FAILED);
    CPidRecordMap* records = g_PidRecordMgr.GetPidRecordMap();
    if (!records)
        return 0;
    // The session command is queued ahead of the queries and is not counted.
    Queue(GetEcu().CreateSessionCommand());
    int queued = 0;
    for (std::unique_ptr<CToolCommand>& command : BuildPidSupportedCommands(*records, all))
        queued += Queue(std::move(command)) ? 1 : 0;
    return queued;
}
