// The "log_data" element of a log: writing, reading, and the calculated channels that older
// logs leave to the reader.
#include "data/LogData.h"

#include "data/AnalogAddress.h"
#include "data/DiagDB.h"
#include "data/LogChannelXml.h"
#include "data/LogDataStage.h"
#include "data/LogPartBounds.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecordMgr.h"
#include "data/SynthParamAddress.h"
#include "data/SynthPidRecord.h"
#include "util/EventLog.h"
#include "util/Progress.h"
#include "util/SlicedText.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include <tinyxml.h>

namespace {

const char* const kElementName = "log_data";
const char* const kVersion = "1.0";
const char* const kDefaultModule = "PCM";
const char* const kAnalogModule = "Analog";
// Names from a file are quoted in a reason only this far.
const size_t kQuotedNameLength = 40;
// The manufacturer a VIN of unknown make is decoded for.
const int kFallbackManufacturer = 2;
// Calculated channels derived from a stored packed PID when a log without them is read.
const uint32_t kLegacyDerivedAddresses[] = {0x10005, 0x10007, 0x10009, 0x1000B, 0x1000D, 0x1000F, 0x10017, 0x1001D};

// The channels of one bus that answer for one module; each becomes one "parameters" element,
// since a reader gives every channel of such an element that element's module.
struct ModuleGroup
{
    std::string module;
    CLogData::ChannelList channels;
};

// The channels of a bus list not written yet, grouped by module in the order of first
// appearance; they are written now. A channel heard on two buses holds the samples of both, so a
// save writes it once, in the first bus that lists it: a second element would give the reopened
// log each sample twice.
std::vector<ModuleGroup> GroupByModule(const CLogData::ChannelList& list,
                                       std::unordered_set<const CParamDescriptor*>& written)
{
    std::vector<ModuleGroup> groups;
    for (CParamDescriptor* channel : list) {
        if (!channel || !written.insert(channel).second)
            continue;
        const std::string module = channel->GetAddress()->GetModule();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&module](const ModuleGroup& candidate) { return candidate.module == module; });
        if (group == groups.end())
            group = groups.insert(groups.end(), ModuleGroup{module, {}});
        group->channels.push_back(channel);
    }
    return groups;
}

// A "parameters" element of the group, without its channels.
TiXmlElement* NewEmptyParameters(const std::string& busId, const ModuleGroup& group)
{
    auto* parameters = new TiXmlElement("parameters");
    parameters->SetAttribute("busid", busId);
    parameters->SetAttribute("module", group.module);
    parameters->SetAttribute("count", static_cast<int>(group.channels.size()));
    return parameters;
}

TiXmlElement* NewParameters(const std::string& busId, const ModuleGroup& group)
{
    TiXmlElement* parameters = NewEmptyParameters(busId, group);
    for (const CParamDescriptor* channel : group.channels) {
        if (!channel->IsEmpty())
            parameters->LinkEndChild(CLogChannelXml::Write(*channel).release());
    }
    return parameters;
}

std::string AttributeOr(const TiXmlElement& element, const char* name, const char* fallback)
{
    const std::string value = GetAttributeString(&element, name);
    return value.empty() ? std::string(fallback) : value;
}

// Calls visit (bus id, module, "param" element) for every channel element of the log: each
// element from the first "parameters" on is a bus, and within a bus each element from the
// first "param" on is a channel.
template <class Visit>
void ForEachParam(const TiXmlElement* firstBus, Visit visit)
{
    for (const TiXmlElement* bus = firstBus; bus; bus = bus->NextSiblingElement()) {
        const std::string busId = AttributeOr(*bus, "busid", CLogData::kLegacyBus);
        const std::string module = AttributeOr(*bus, "module", kDefaultModule);
        for (const TiXmlElement* param = bus->FirstChildElement("param"); param; param = param->NextSiblingElement()) {
            if (!visit(busId, module, *param))
                return;
        }
    }
}

// The address of a "param" element bound to its record in the vehicle's parameter database;
// none when the element names no address or the database has no record for it.
std::unique_ptr<CParamAddressBase> ReadParamAddress(const TiXmlElement& param, const std::string& busModule)
{
    std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromXml(&param);
    if (!address || address->IsUnset())
        return nullptr;
    const bool analog = address->GetType() == kAnalogAddressType;
    const CPidRecordKey key =
        analog ? CPidRecordKey(address->GetAddress32(), kAnalogModule)
               : CPidRecordKey(address->GetAddress32(), busModule, GetAttributeString(&param, "setname"));
    CPidRecord* record = g_PidRecordMgr.FindRecord(key);
    if (!record)
        return nullptr;
    address->SetPidRecord(record);
    if (address->GetOwnModule().empty())
        address->SetModule(busModule);
    return address;
}

// The channels whose samples come from more than one element of the log: their ranges are
// computed once all are read.
class CMergedChannels
{
public:
    // Before a channel reads an element.
    void Note(CParamDescriptor& channel)
    {
        if (!channel.IsEmpty() && m_noted.insert(&channel).second)
            m_channels.push_back(&channel);
    }
    void ComputeRanges() const
    {
        for (CParamDescriptor* channel : m_channels)
            channel->ComputeRange();
    }

private:
    std::unordered_set<const CParamDescriptor*> m_noted;
    std::vector<CParamDescriptor*> m_channels;
};

bool IsLegacyDerivedAddress(uint32_t address)
{
    return std::find(std::begin(kLegacyDerivedAddresses), std::end(kLegacyDerivedAddresses), address) !=
           std::end(kLegacyDerivedAddresses);
}

void AddSetName(const TiXmlElement& param, std::set<std::string>& setNames)
{
    const std::string setName = GetAttributeString(&param, "setname");
    if (!setName.empty())
        setNames.insert(setName);
}

bool Refuse(const std::string& reason)
{
    g_EventLog.Error(VLOG_PLACE, "CLogData::ReadFromXml", reason);
    return false;
}

// Cuts the end off TinyXML's text of an element (its end tag, or the end of an empty-element
// tag), so content can follow; false when the text does not end so.
bool CutBeforeEnd(std::string& text, const std::string& end)
{
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    text.resize(text.size() - end.size());
    return true;
}

bool GroupHasSamples(const ModuleGroup& group)
{
    return std::any_of(group.channels.begin(), group.channels.end(),
                       [](const CParamDescriptor* channel) { return !channel->IsEmpty(); });
}

// The bytes of one "value" element at most: tag and attribute names, a time of ten digits, and
// the longest data text (a real, or twenty decimal digits).
const size_t kLargestValueText = 64;

} // namespace

std::unique_ptr<TiXmlElement> CLogData::WriteAsXml() const
{
    std::unique_ptr<TiXmlElement> root = NewHead();
    std::unordered_set<const CParamDescriptor*> written;
    for (const auto& [busId, list] : m_busChannels) {
        for (const ModuleGroup& group : GroupByModule(list, written))
            root->LinkEndChild(NewParameters(busId, group));
    }
    return root;
}

size_t CLogData::EstimateXmlTextSize() const
{
    size_t samples = 0;
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels)
        samples += static_cast<size_t>(channel->GetCount());
    return samples * kLargestValueText;
}

void CLogData::WriteXmlText(CSlicedText& sliced, IProgress* progress) const
{
    std::string& out = sliced.Text();
    // TinyXML writes everything but the samples, so the text is the one WriteAsXml's element
    // gives; "notes" is always there, so the element ends with its end tag.
    std::unique_ptr<TiXmlElement> head = NewHead();
    std::string text = NodeToString(head.get());
    const std::string end = std::string("</") + kElementName + ">";
    CutBeforeEnd(text, end);
    out += text;
    int64_t total = 0;
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels)
        total += channel->GetCount();
    int64_t done = 0;
    std::unordered_set<const CParamDescriptor*> written;
    for (const auto& [busId, list] : m_busChannels) {
        for (const ModuleGroup& group : GroupByModule(list, written)) {
            const std::unique_ptr<TiXmlElement> parameters(NewEmptyParameters(busId, group));
            std::string tag = NodeToString(parameters.get());
            if (!GroupHasSamples(group) || !CutBeforeEnd(tag, " />")) {
                out += tag;
                continue;
            }
            out += tag;
            out += '>';
            for (const CParamDescriptor* channel : group.channels) {
                if (channel->IsEmpty())
                    continue;
                CLogChannelXml::WriteText(*channel, sliced);
                done += channel->GetCount();
                if (progress)
                    progress->Advance(std::min(done, total), total);
            }
            out += "</parameters>";
        }
    }
    out += end;
}

std::unique_ptr<TiXmlElement> CLogData::NewHead() const
{
    auto root = std::make_unique<TiXmlElement>(kElementName);
    root->SetAttribute("version", kVersion);
    root->SetAttribute("abbrev", "1");
    auto* notes = new TiXmlElement("notes");
    notes->LinkEndChild(new TiXmlText(m_notes));
    root->LinkEndChild(notes);
    if (std::unique_ptr<TiXmlElement> analogInputs = m_analogInputs.WriteAsXml())
        root->LinkEndChild(analogInputs.release());
    if (std::unique_ptr<TiXmlElement> vehicle = m_vehicle.WriteAsXml())
        root->LinkEndChild(vehicle.release());
    return root;
}

bool CLogData::ReadFromXml(const TiXmlElement* element, const CVehicleIdentifier* fallbackVehicle)
{
    if (!ReadHead(element, element ? element->FirstChildElement("notes") : nullptr))
        return false;
    ReadVehicle(element, element->FirstChildElement("vehicle_ident"), fallbackVehicle);
    std::set<std::string> setNames;
    ForEachParam(element->FirstChildElement("parameters"),
                 [&setNames](const std::string&, const std::string&, const TiXmlElement& param) {
                     AddSetName(param, setNames);
                     return true;
                 });
    LoadParamRecords(setNames);
    ReadAnalogInputRecords(element->FirstChildElement("analog_inputs"));

    const TiXmlElement* firstBus = element->FirstChildElement("parameters");
    if (!firstBus)
        return Refuse("The log data hold no parameters.");
    if (!ReadBuses(firstBus)) {
        RemoveAll();
        return false;
    }
    DeriveLegacyChannels();
    return true;
}

bool CLogData::ReadFromStage(CLogDataStage& stage, const CVehicleIdentifier* fallbackVehicle)
{
    if (!ReadHead(stage.logData.get(), stage.notes.get()))
        return false;
    ReadVehicle(stage.logData.get(), stage.vehicleIdent.get(), fallbackVehicle);
    std::set<std::string> setNames;
    for (const CStagedChannel& staged : stage.channels) {
        const std::string_view setName = stage.AttributeOf(staged, "setname");
        if (!setName.empty())
            setNames.emplace(setName);
    }
    LoadParamRecords(setNames);
    ReadAnalogInputRecords(stage.analogInputs.get());

    if (!stage.hasParameters)
        return Refuse("The log data hold no parameters.");
    if (!ReadStagedChannels(stage)) {
        RemoveAll();
        return false;
    }
    DeriveLegacyChannels();
    return true;
}

// An empty log of the vehicle still to be named, with the notes, for an element of the version
// this program reads.
bool CLogData::ReadHead(const TiXmlElement* element, const TiXmlElement* notes)
{
    Clear();
    m_vehicle.Reset(true);
    if (!element)
        return Refuse("There is no log data element.");
    if (element->ValueStr() != kElementName)
        return Refuse("The element \"" + element->ValueStr().substr(0, kQuotedNameLength) + "\" holds no log data.");
    const char* version = element->Attribute("version");
    if (!version || std::string(version) != kVersion)
        return Refuse("Log data of version \"" + std::string(version ? version : "") + "\" cannot be read.");
    if (notes)
        m_notes = notes->GetText() ? notes->GetText() : "";
    return true;
}

void CLogData::ReadVehicle(const TiXmlElement* element, const TiXmlElement* ident,
                           const CVehicleIdentifier* fallbackVehicle)
{
    const std::string vin = GetAttributeString(element, "vin");
    if (!vin.empty())
        m_vehicle.UpdateVin(CVin(vin));
    if (ident)
        m_vehicle.ReadFromXml(ident);
    else
        m_vehicle.DecodeVin(kFallbackManufacturer, g_DiagDB);
    if (fallbackVehicle)
        m_vehicle.FillMissingFrom(*fallbackVehicle);
    if (!m_vehicle.IsValid())
        m_vehicle.SetDefaults();
}

// The records of the log's vehicle, and of every set the log's parameters name.
void CLogData::LoadParamRecords(const std::set<std::string>& setNames)
{
    g_PidRecordMgr.Clear();
    g_PidRecordMgr.SetVehicle(m_vehicle);
    g_PidRecordMgr.Load(false);
    for (const std::string& setName : setNames)
        g_PidRecordMgr.LoadExternalSet(setName, false);
}

void CLogData::ReadAnalogInputRecords(const TiXmlElement* inputs)
{
    if (inputs) {
        ReadAnalogInputs(inputs);
        g_PidRecordMgr.AddAnalogInputRecords(m_analogInputs);
    }
    if (!g_PidRecordMgr.VerifyAnalogInputs(m_analogInputs))
        g_EventLog.Assert(VLOG_PLACE, "CLogData::ReadFromXml");
}

bool CLogData::ReadBuses(const TiXmlElement* firstBus)
{
    // One shift for the whole log keeps its channels in step with each other.
    LogTimeShift shift;
    shift.earliestAccepted = -(kNegativeTimeLimit + 2000);
    int32_t earliest = 0;
    ForEachParam(firstBus, [&](const std::string&, const std::string&, const TiXmlElement& param) {
        earliest = std::min(earliest, CLogChannelXml::EarliestTime(param, shift.earliestAccepted));
        return true;
    });
    shift.offset = static_cast<uint32_t>(-static_cast<int64_t>(earliest));

    std::string error;
    CMergedChannels merged;
    ForEachParam(firstBus, [&](const std::string& busId, const std::string& module, const TiXmlElement& param) {
        const std::unique_ptr<CParamAddressBase> address = ReadParamAddress(param, module);
        if (!address)
            return true;
        CParamDescriptor* channel = FindOrAddParam(*address);
        AddToBus(busId, channel);
        merged.Note(*channel);
        return CLogChannelXml::Read(param, *channel, shift, error);
    });
    merged.ComputeRanges();
    return error.empty() || Refuse(error);
}

// An element of no parameter the log knows is passed over and counts for nothing; those of known
// parameters beyond the most a log holds are left out, and so are the parts of known channels
// beyond what their parts may hold together (the stage's bounds tell them).
bool CLogData::ReadStagedChannels(CLogDataStage& stage)
{
    const uint32_t offset = static_cast<uint32_t>(-static_cast<int64_t>(stage.earliestTime));
    std::string error;
    CMergedChannels merged;
    size_t known = 0;
    size_t leftOut = 0;
    int firstLeftOut = 0;
    // A channel repeated element after element has its address read once.
    const CStagedChannel* previous = nullptr;
    std::unique_ptr<CParamAddressBase> address;
    for (CStagedChannel& staged : stage.channels) {
        const CLogDataStage::Bus& bus = stage.buses[staged.bus];
        if (!previous || !CLogDataStage::SameElement(*previous, staged))
            address = ReadParamAddress(*stage.MakeElement(staged), bus.module);
        previous = &staged;
        if (!address)
            continue;
        if (!CLogPartBounds::TakesChannel(known++)) {
            firstLeftOut = leftOut++ == 0 ? staged.line : firstLeftOut;
            continue;
        }
        const std::unique_ptr<TiXmlElement> param = stage.MakeElement(staged);
        stage.AddParts(staged, *param);
        CParamDescriptor* channel = FindOrAddParam(*address);
        AddToBus(bus.id, channel);
        staged.bound = channel;
        merged.Note(*channel);
        if (!CLogChannelXml::ReadStaged(staged, *param, *channel, offset, error))
            return Refuse(error);
    }
    if (leftOut > 0 && stage.bounds)
        stage.bounds->LeaveOutChannels(firstLeftOut, leftOut);
    merged.ComputeRanges();
    return true;
}

void CLogData::DeriveLegacyChannels()
{
    for (const auto& [busId, list] : m_busChannels) {
        for (const CParamDescriptor* channel : list) {
            const CParamAddressBase* address = channel->GetAddress();
            if (dynamic_cast<const CSynthParamAddress*>(address) && address->GetAddress32() > 0xFFFF)
                return;
        }
    }
    for (const std::unique_ptr<CParamDescriptor>& channel : m_channels) {
        if (CPidRecord* record = channel->GetPidRecord())
            record->SetSupported(true);
    }
    CPidRecordMap* records = g_PidRecordMgr.GetPidRecordMap();
    if (!records)
        return;
    for (const auto& [key, record] : *records) {
        if (!record->IsSynth() || !record->IsSupported() || !IsLegacyDerivedAddress(record->GetParamAddr()))
            continue;
        const std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromPidRecord(record.get());
        CParamDescriptor* channel = FindOrAddParam(*address);
        AddToBus(kLegacyBus, channel);
        FillFromDependency(*channel);
    }
}

void CLogData::FillFromDependency(CParamDescriptor& channel)
{
    auto* synth = dynamic_cast<CSynthPidRecord*>(channel.GetPidRecord());
    if (!channel.IsEmpty() || !synth || synth->GetVariables().size() != 1)
        return;
    const CPidRecord* dependency = synth->GetVariables().front().GetDependency();
    const CParamDescriptor* source = nullptr;
    for (const auto& [busId, list] : m_busChannels) {
        for (const CParamDescriptor* candidate : list) {
            if (!source && candidate != &channel && dependency && candidate->GetPidRecord() == dependency)
                source = candidate;
        }
    }
    if (!source)
        return;
    for (int32_t i = 0; i < source->GetCount(); ++i) {
        const CParamValue sourceSample = source->GetSample(i);
        CParamValue derived;
        derived.SetTime(sourceSample.GetTime());
        const int64_t packed = synth->ExtractPackedValue(static_cast<int64_t>(sourceSample.GetRawValue()));
        derived.SetRawValue(static_cast<uint64_t>(packed), sourceSample.GetRawCount());
        channel.AddSample(derived);
    }
    channel.ComputeRange();
}
