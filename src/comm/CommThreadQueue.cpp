// The command queue: what the UI asks of the tool, executed one command at a time.
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/InStream.h"
#include "comm/ToolCommand.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"

#include <algorithm>

namespace {

const unsigned kToolFailureText = 47;
const char* const kSoftErrorText = "An error has occurred.  Please try again.";

enum class ResultClass { Success, SoftError, HardError };

// A soft error means a reply arrived but was malformed, carried a wrong sequence id or a bad
// status; a hard error, that nothing usable arrived.
ResultClass ClassOf(int code)
{
    switch (code) {
    case kToolSuccess: return ResultClass::Success;
    case kToolMalformedReply:
    case kToolBadSequence:
    case kToolBadStatus: return ResultClass::SoftError;
    default: return ResultClass::HardError;
    }
}

bool CarriesPacketStream(const CToolCommand& command)
{
    const CInStream* stream = command.GetInStream();
    return stream && stream->IsPacketStream();
}

} // namespace

void CCommThread::AddCommand(std::unique_ptr<CToolCommand> command)
{
    Enqueue(std::move(command), false, "CCommThread::AddCommand");
}

void CCommThread::AddCommandAtHead(std::unique_ptr<CToolCommand> command)
{
    Enqueue(std::move(command), true, "CCommThread::AddCommandAtHead");
}

// Once the exit has been asked for, a command is deleted instead of queued.
void CCommThread::Enqueue(std::unique_ptr<CToolCommand> command, bool atHead, const char* method)
{
    Guarded(
        method,
        [&] {
            ClearError();
            {
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                if (m_exitRequested)
                    command.reset();
                else if (atHead)
                    m_queue.push_front(std::move(command));
                else
                    m_queue.push_back(std::move(command));
            }
            WakeForWork();
        },
        [] {});
}

void CCommThread::ClearCommands()
{
    Guarded(
        "CCommThread::ClearCommands",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            while (!m_queue.empty())
                m_queue.pop_front();
        },
        [] {});
}

void CCommThread::CancelQueuedStreams()
{
    Guarded(
        "CCommThread::CancelQueuedStreams",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                         [](const std::unique_ptr<CToolCommand>& command) {
                                             return CarriesPacketStream(*command);
                                         }),
                          m_queue.end());
        },
        [] {});
}

int CCommThread::GetCommandCount()
{
    return Guarded(
        "CCommThread::GetCommandCount",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            return static_cast<int>(m_queue.size());
        },
        [] { return 0; });
}

// Runs the queue dry: commands queued meanwhile run in the same call, and a failure cancels
// everything behind the failed command. The lock is held only to take and to delete a command.
bool CCommThread::ExecuteNextCommand()
{
    bool ran = false;
    return Guarded(
        "CCommThread::ExecuteNextCommand",
        [&] {
            if (m_exitRequested)
                return false;
            ClearError();
            std::unique_lock<std::recursive_mutex> lock(m_lock);
            while (!m_exitRequested && !m_queue.empty()) {
                SetCurrentCommand(std::move(m_queue.front()));
                m_queue.pop_front();
                CToolCommand& command = *m_current;
                // Under the lock: a stream is either still queued, where it can be cancelled,
                // or streaming, where it can be halted.
                if (CarriesPacketStream(command) && m_xmlRpcMode && !m_streaming) {
                    ++m_streamsBegun;
                    SetStreaming(true);
                }
                lock.unlock();
                const int code = ExecuteCommand(command);
                // The page shows the failure before the requester hears of it: the requester's
                // handler may put its own, more telling texts on the page, and they must stay.
                ShowFailureOnPage(command, code);
                PostNotification(command);
                HandleResult(command, code);
                SetStreaming(false);
                ran = true;
                lock.lock();
                SetCurrentCommand(nullptr);
            }
            return ran;
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            SetCurrentCommand(nullptr);
            return ran;
        });
}

// A reply sink that cannot be opened (a download file that cannot be created) throws; the
// command then ends as a failed reception, and is reported like any other failure.
int CCommThread::ExecuteCommand(CToolCommand& command)
{
    const char* const method = "CCommThread::ExecuteNextCommand";
    try {
        return command.Execute(m_link);
    } catch (const std::exception& error) {
        RecordFailure(method, error.what());
    } catch (...) {
        RecordUnknownFailure(method);
    }
    return command.GetResultCode() == kToolSuccess ? kToolReceiveFailed : command.GetResultCode();
}

void CCommThread::ShowFailureOnPage(const CToolCommand& command, int code)
{
    // The result text may carry the tool's words: the page shows them as text.
    switch (ClassOf(code)) {
    case ResultClass::Success: break;
    case ResultClass::SoftError:
        SetInfoField("STATUS", kSoftErrorText);
        SetInfoField("ERROR", EscapeHtml(command.GetResultText()));
        break;
    case ResultClass::HardError:
        SetInfoField("STATUS", LoadResString(kToolFailureText));
        SetInfoField("ERROR", EscapeHtml(command.GetResultText()));
        break;
    }
}

void CCommThread::HandleResult(CToolCommand& command, int code)
{
    // A stream's end is reported however it ended: a recording would otherwise wait for good
    // for a stream that broke off.
    if (m_streaming) {
        m_lastStreamEnded = m_streamsBegun.load();
        PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_PLAYBACK_STOP);
    }
    switch (ClassOf(code)) {
    case ResultClass::Success: break;
    case ResultClass::SoftError:
        g_EventLog.Error(VLOG_PLACE, "CCommThread::ExecuteNextCommand", "Soft Error: " + command.GetResultText());
        ClearCommands();
        SleepUnlessExiting(m_settings.timings.softErrorPauseMs);
        break;
    case ResultClass::HardError:
        g_EventLog.Error(VLOG_PLACE, "CCommThread::ExecuteNextCommand", command.GetResultText());
        ClearCommands();
        break;
    }
}

// The halt rides on every frame the program sends until its next request. One that came after
// the stream ended would ride on that request, and would end the next stream at once; so only a
// running stream is halted, and the stream's end and the halt take turns.
void CCommThread::HaltPacketMode()
{
    ClearError();
    std::lock_guard<std::mutex> lock(m_wakeLock);
    if (m_streaming)
        m_packetStream.Halt();
}

bool CCommThread::TakePackets(std::deque<LiveDataPacket>& packets)
{
    return m_packets.TakeAll(packets);
}

void CCommThread::PacketNotify()
{
    try {
        PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_PACKETS_READY);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CCommThread::PacketNotify");
    }
}

void CCommThread::PacketIdle()
{
    try {
        PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LIVE_DATA_FAILED);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CCommThread::PacketIdle");
    }
}
