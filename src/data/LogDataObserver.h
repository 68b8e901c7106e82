#pragma once
// Something that keeps pointers to a log's channels between calls, such as a chart line or a
// list row: the log tells it when every channel goes (the pointers die) and when a channel is
// added (one it waits for may now exist). Either side may go first: a log that is destroyed
// tells its observers that its channels went and lets them go; an observer that is destroyed
// leaves its log. Used on the UI thread only, like the log.
class CLogData;
class CParamDescriptor;

class CLogDataObserver
{
public:
    CLogDataObserver() = default;
    CLogDataObserver(const CLogDataObserver&) = delete;
    CLogDataObserver& operator=(const CLogDataObserver&) = delete;

    // Watches the log from now on (and no other); none stops watching.
    void ObserveLog(CLogData* log);
    CLogData* GetObservedLog() const { return m_log; }

    // Every channel of the log is gone: no pointer to one may be used again.
    virtual void OnChannelsReset() = 0;
    // The log made a new channel.
    virtual void OnChannelAdded(CParamDescriptor& channel) = 0;

protected:
    virtual ~CLogDataObserver();

private:
    friend class CLogData;
    CLogData* m_log = nullptr;
};
