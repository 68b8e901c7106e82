#pragma once
// One log: every recorded channel with its samples, the channels grouped by the bus they were
// heard on, the user's notes, the vehicle the log belongs to and the tuner's analog inputs.
// Live recording, the legacy binary log reader and the "log_data" reader fill it; the views
// read it. It is stored in a log document as the element "log_data" and exports to CSV.
// Used on the UI thread only.
#include "data/AnalogInputVector.h"
#include "data/PauseBookkeeping.h"
#include "data/PidRecordKey.h"
#include "data/VehicleIdentifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CLogDataObserver;
class CParamAddressBase;
class CParamAddressKey;
class CParamDescriptor;
class CSlicedText;
class IProgress;
class TiXmlElement;
struct CLogDataStage;

class CLogData
{
public:
    using ChannelList = std::vector<CParamDescriptor*>;
    using BusMap = std::map<std::string, ChannelList>;

    // The bus of live recordings and of logs read from files.
    static const char* const kLegacyBus;
    // Sample times may lie this far (plus 2 s) before the start of a log.
    static const int32_t kNegativeTimeLimit = 5000;

    CLogData();
    ~CLogData();
    CLogData(const CLogData&) = delete;
    CLogData& operator=(const CLogData&) = delete;

    // Deletes every channel and bus list and starts a new time line without pauses, for a new
    // recording or file; notes, vehicle and analog inputs stay. Observers hear of it.
    void RemoveAll();
    // Around a new load of the record manager's records, which frees the present ones: the key
    // of each channel's record, channel by channel (an unset key where the manager holds none),
    // and then each channel bound to the manager's record of that key, or to none.
    std::vector<CPidRecordKey> GetPidRecordKeys() const;
    void RebindPidRecords(const std::vector<CPidRecordKey>& keys);
    // Empties the log for another file: channels, time line, notes and analog inputs. The
    // vehicle stays, because whoever opens the file names it.
    void Clear();
    bool HasSamples() const;

    // The first channel of the address: equal by IsEqual and, when both name a module, of the
    // same module, so one PID of two controllers stays two channels.
    CParamDescriptor* FindParam(const CParamAddressBase& address) const;
    CParamDescriptor* FindParamByKey(const CParamAddressKey& key) const;
    // The channel of the address, made when missing; a new channel joins no bus. Observers
    // hear of a new one.
    CParamDescriptor* FindOrAddParam(const CParamAddressBase& address);
    // A new channel of the address, appended without looking for one: for a reader that keeps
    // its own index of the channels it made, where the search would cost a walk through every
    // channel. A new channel joins no bus; observers hear of it.
    CParamDescriptor* AddParam(const CParamAddressBase& address);
    // Appends the channel to the bus's list, which is made on first use; a channel the bus lists
    // already keeps its place, since a bus lists each channel once: a log whose elements repeat
    // a channel is written with one element of it, holding all its samples.
    void AddToBus(const std::string& busId, CParamDescriptor* channel);

    int32_t GetChannelCount() const { return static_cast<int32_t>(m_channels.size()); }
    // Channel i in the order of creation; none out of range.
    CParamDescriptor* GetChannel(int32_t index) const;
    const BusMap& GetBusChannels() const { return m_busChannels; }

    // Moves every channel to the time; returns the channel count.
    int32_t SeekToTime(int32_t ms);
    // Every channel's range again, after a change of display units.
    void ComputeRanges();

    bool ReadAnalogInputs(const TiXmlElement* element);
    const std::string& GetNotes() const { return m_notes; }
    void SetNotes(std::string notes) { m_notes = std::move(notes); }
    CAnalogInputVector& GetAnalogInputs() { return m_analogInputs; }
    const CAnalogInputVector& GetAnalogInputs() const { return m_analogInputs; }
    CVehicleIdentifier& GetVehicleIdentifier() { return m_vehicle; }
    const CVehicleIdentifier& GetVehicleIdentifier() const { return m_vehicle; }
    // The paused stretches of the recording, shared by every channel of the log.
    CPauseBookkeeping& GetPauses() { return m_pauses; }

    // A new "log_data" element with the notes, analog inputs, vehicle and every channel with
    // samples; the caller owns it.
    std::unique_ptr<TiXmlElement> WriteAsXml() const;
    // Replaces the log's content by a "log_data" element, loading the vehicle's parameter
    // records; fields the file leaves unset come from the fallback vehicle when there is one.
    // False, with the reason in the event log, for an element this program cannot read.
    bool ReadFromXml(const TiXmlElement* element, const CVehicleIdentifier* fallbackVehicle);
    // Appends the text of the element WriteAsXml makes, without making an element of each
    // sample; the progress counts the samples written.
    void WriteXmlText(CSlicedText& out, IProgress* progress) const;
    // An upper bound of the bytes WriteXmlText appends for the samples, to make room for them
    // at once.
    size_t EstimateXmlTextSize() const;
    // Replaces the log's content by what a pass over the text of a "log_data" element staged,
    // as ReadFromXml does with the parsed element; the staged samples move into the channels.
    bool ReadFromStage(CLogDataStage& stage, const CVehicleIdentifier* fallbackVehicle);
    // Writes the channels with samples as CSV; false, after telling the user, when the file
    // cannot be written completely, and false when the progress asks to stop. The file takes
    // the place of the one at the path only when complete. The progress counts the samples
    // passed.
    bool ExportToCSV(const std::string& path, IProgress* progress = nullptr);

private:
    friend class CLogDataObserver;
    void AddObserver(CLogDataObserver* observer);
    void RemoveObserver(CLogDataObserver* observer);
    void NotifyChannelAdded(CParamDescriptor& channel);
    void ForEachObserver(const std::function<void(CLogDataObserver&)>& tell);

    // The "log_data" element with notes, analog inputs and vehicle, without channels.
    std::unique_ptr<TiXmlElement> NewHead() const;
    bool ReadHead(const TiXmlElement* element, const TiXmlElement* notes);
    void ReadVehicle(const TiXmlElement* element, const TiXmlElement* ident, const CVehicleIdentifier* fallbackVehicle);
    void LoadParamRecords(const std::set<std::string>& setNames);
    void ReadAnalogInputRecords(const TiXmlElement* inputs);
    bool ReadBuses(const TiXmlElement* firstBus);
    bool ReadStagedChannels(CLogDataStage& stage);
    // Calculated channels that older logs did not store, derived from their stored source.
    void DeriveLegacyChannels();
    void FillFromDependency(CParamDescriptor& channel);

    std::vector<std::unique_ptr<CParamDescriptor>> m_channels;
    BusMap m_busChannels;
    // The channels each bus lists, to find one without a walk through the list.
    std::map<std::string, std::unordered_set<const CParamDescriptor*>> m_busMembers;
    std::string m_notes;
    CVehicleIdentifier m_vehicle;
    CAnalogInputVector m_analogInputs;
    CPauseBookkeeping m_pauses;
    std::vector<CLogDataObserver*> m_observers;
};
