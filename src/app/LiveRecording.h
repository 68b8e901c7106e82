#pragma once
// What recording asks of the tuner: whether the link is ready to stream, and the live-data
// engine that registers the tabs' parameters, starts and stops the stream and moves its pending
// packets into the log. The document holds none until a link to the tuner exists; then
// recording is disabled.
#include <cstdint>

class CLogData;
class CParamAddressBase;

class ILiveRecording
{
public:
    // The link: connected, in the XML remote-procedure mode, with the tool's and the vehicle's
    // information read, and no request to the tool outstanding.
    virtual bool IsConnected() const = 0;
    virtual bool IsXmlRpcMode() const = 0;
    virtual bool IsToolInfoValid() const = 0;
    virtual bool IsVehicleInfoValid() const = 0;
    virtual bool IsPidQueryInProgress() const = 0;

    // The stream's parameters: emptied, then added one by one with their byte size; false
    // when the engine has no room left for one.
    virtual void ClearParams() = 0;
    virtual void SetParamType(int type) = 0;
    virtual bool AddParam(const CParamAddressBase& address, int size) = 0;
    // The parameter is among those the stream was given.
    virtual bool HoldsParam(const CParamAddressBase& address) const = 0;
    // The share of the stream's capacity in use, in percent; 0 when it has none.
    virtual double GetCapacityUsedPercent() const = 0;

    virtual bool StartStreaming() = 0;
    // Decodes every pending packet; liveOnly shows the values without storing them in the log.
    // True when at least one packet was taken.
    virtual bool ProcessPendingPackets(CLogData& log, bool liveOnly) = 0;
    // Ends the stream and takes the packets still pending.
    virtual void StopStreaming(CLogData& log, bool liveOnly) = 0;
    // The stream time of the newest packet, in milliseconds.
    virtual uint32_t GetRunningTime() const = 0;

protected:
    ~ILiveRecording() = default;
};
