#include "data/LogDocumentReader.h"

#include "data/LogChannelXml.h"
#include "data/LogData.h"
#include "data/LogDataStage.h"
#include "data/LogValueReader.h"
#include "util/EventLog.h"
#include "util/Progress.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"
#include "xml/XmlInputCheck.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <expat.h>
#include <tinyxml.h>

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
// The parser is fed this much at a time, and the progress moves as often.
const size_t kFeedBytes = size_t(1) << 20;
const char* const kDefaultModule = "PCM";
// Sample times may lie this far before the start of a log (CLogData::kNegativeTimeLimit + 2 s).
const int32_t kEarliestAccepted = -(CLogData::kNegativeTimeLimit + 2000);
// A channel takes no more samples than signed 32-bit indexes count.
const size_t kMostSamples = static_cast<size_t>(std::numeric_limits<int32_t>::max());

bool Named(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

// TinyXML takes a text as UTF-8 when a declaration names UTF-8 (or "UTF8"), or no encoding.
bool NamesUtf8(const char* encoding)
{
    return !encoding || !*encoding || strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0;
}

std::string AttributeOr(const TiXmlElement& element, const char* name, const char* fallback)
{
    const std::string value = GetAttributeString(&element, name);
    return value.empty() ? std::string(fallback) : value;
}

// The parser hands texts over in UTF-8, converted from the bytes it read as ISO-8859-1: the
// bytes themselves again, for quoting a text in a reason as the file has it.
std::string FileBytes(const char* text)
{
    std::string bytes;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); c && *c; ++c) {
        if ((*c & 0xE0) == 0xC0 && (c[1] & 0xC0) == 0x80) {
            bytes += static_cast<char>(((*c & 0x1F) << 6) | (c[1] & 0x3F));
            ++c;
        } else {
            bytes += static_cast<char>(*c);
        }
    }
    return bytes;
}

} // namespace

struct CLogDocumentReader::Parser
{
    Parser()
        // Every byte is a character in ISO-8859-1: bytes go through as they are, as TinyXML
        // takes them, whatever encoding the text names.
        : handle(XML_ParserCreate("ISO-8859-1"))
    {
    }
    ~Parser()
    {
        if (handle)
            XML_ParserFree(handle);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    XML_Parser handle;
};

// An element whose text becomes a TinyXML element when it ends: into target, or, without one,
// into the channel element as a child.
struct CLogDocumentReader::Capture
{
    size_t depth;
    size_t start;
    std::unique_ptr<TiXmlElement>* target;
};

CLogDocumentReader::CLogDocumentReader() = default;
CLogDocumentReader::~CLogDocumentReader() = default;

bool CLogDocumentReader::HasLogData() const
{
    return m_stage != nullptr;
}

bool CLogDocumentReader::ReadLogData(CLogData& log, const CVehicleIdentifier* fallbackVehicle)
{
    if (!m_stage)
        return log.ReadFromXml(nullptr, fallbackVehicle);
    const bool read = log.ReadFromStage(*m_stage, fallbackVehicle);
    m_stage.reset();
    return read;
}

void CLogDocumentReader::Reset()
{
    m_failure.clear();
    m_rootDone = false;
    m_open.clear();
    m_captures.clear();
    m_toolInfo.reset();
    m_vehicleInfo.reset();
    m_layout.reset();
    m_toolSeen = m_vehicleSeen = m_layoutSeen = false;
    m_stage.reset();
    m_notesSeen = m_identSeen = m_inputsSeen = false;
    m_channel = nullptr;
    m_valuesElement.reset();
    m_valueReader.reset();
}

bool CLogDocumentReader::Parse(const char* text, size_t size, IProgress* progress)
{
    Reset();
    m_parser = std::make_unique<Parser>();
    if (!m_parser->handle) {
        g_EventLog.Error(VLOG_PLACE, "CLogDocumentReader::Parse", "The XML parser cannot be made.");
        return false;
    }
    m_utf8 = size >= 3 && std::memcmp(text, kUtf8Mark, 3) == 0;
    // The mark is no character of ISO-8859-1 text; TinyXML skips it too.
    const size_t skipped = m_utf8 ? 3 : 0;
    m_text = text + skipped;
    XML_SetUserData(m_parser->handle, this);
    XML_SetElementHandler(m_parser->handle, &CLogDocumentReader::OnStart, &CLogDocumentReader::OnEnd);
    XML_SetXmlDeclHandler(m_parser->handle, [](void* self, const char*, const char* encoding, int) {
        auto* reader = static_cast<CLogDocumentReader*>(self);
        reader->m_utf8 = reader->m_utf8 || NamesUtf8(encoding);
    });
    const bool parsed = Feed(m_text, size - skipped, progress);
    m_parser.reset();
    m_text = nullptr;
    m_open.clear();
    m_captures.clear();
    m_valuesElement.reset();
    m_valueReader.reset();
    m_channel = nullptr;
    if (parsed)
        return true;
    g_EventLog.Error(VLOG_PLACE, "CLogDocumentReader::Parse", m_failure);
    Reset();
    return false;
}

bool CLogDocumentReader::Feed(const char* text, size_t size, IProgress* progress)
{
    XML_Parser parser = m_parser->handle;
    size_t done = 0;
    do {
        const size_t length = std::min(kFeedBytes, size - done);
        const bool last = done + length == size;
        const XML_Status status = XML_Parse(parser, text + done, static_cast<int>(length), last);
        if (m_rootDone)
            break;
        if (!m_failure.empty())
            return false;
        if (status != XML_STATUS_OK) {
            m_failure =
                FormatLogText("XML error at line %lu: %s", static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                              XML_ErrorString(XML_GetErrorCode(parser)));
            return false;
        }
        done += length;
        if (progress)
            progress->Advance(static_cast<int64_t>(done), static_cast<int64_t>(size));
    } while (done < size);
    if (!m_rootDone) {
        m_failure = "The XML text ends inside its root element.";
        return false;
    }
    if (progress)
        progress->Advance(static_cast<int64_t>(size), static_cast<int64_t>(size));
    return true;
}

void CLogDocumentReader::Fail(const std::string& reason)
{
    if (m_failure.empty())
        m_failure = reason;
    XML_StopParser(m_parser->handle, XML_FALSE);
}

void CLogDocumentReader::OnStart(void* self, const char* name, const char** attributes)
{
    static_cast<CLogDocumentReader*>(self)->Start(name, attributes);
}

void CLogDocumentReader::OnEnd(void* self, const char*)
{
    static_cast<CLogDocumentReader*>(self)->End();
}

void CLogDocumentReader::Start(const char* name, const char** attributes)
{
    if (!m_failure.empty())
        return;
    if (m_open.size() >= static_cast<size_t>(kMaxXmlNesting)) {
        Fail(CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooDeep));
        return;
    }
    // Elements are read from their own text; one that an entity's replacement text holds has none.
    if (XML_GetCurrentByteCount(m_parser->handle) <= 0) {
        Fail("XML elements in entities are not read.");
        return;
    }
    const Kind kind = m_open.empty() ? Kind::Root : StartChild(m_open.back(), name, attributes);
    m_open.push_back(kind);
}

CLogDocumentReader::Kind CLogDocumentReader::StartChild(Kind parent, const char* name, const char** attributes)
{
    switch (parent) {
    case Kind::Root:
        if (Named(name, "ravl_version") && !m_toolSeen) {
            m_toolSeen = true;
            CaptureElement(&m_toolInfo);
        } else if (Named(name, "get_vehicle_id") && !m_vehicleSeen) {
            m_vehicleSeen = true;
            CaptureElement(&m_vehicleInfo);
        } else if (Named(name, "log_layout") && !m_layoutSeen) {
            m_layoutSeen = true;
            CaptureElement(&m_layout);
        } else if (Named(name, "log_data") && !m_stage) {
            m_stage = std::make_unique<CLogDataStage>();
            m_stage->logData = ParseStartTag();
            return Kind::LogData;
        }
        return Kind::Ignored;
    case Kind::LogData:
        StartLogDataChild(name);
        // The first "parameters" and every element after it is a bus.
        m_stage->hasParameters = m_stage->hasParameters || Named(name, "parameters");
        return m_stage->hasParameters ? StartBus() : Kind::Ignored;
    case Kind::Bus:
        // Within a bus, the first "param" and every element after it is a channel.
        m_busChannelsBegun = m_busChannelsBegun || Named(name, "param");
        return m_busChannelsBegun ? StartChannel() : Kind::Ignored;
    case Kind::Channel:
        StartChannelChild(name);
        if (Named(name, "values") && !m_valuesSeen) {
            m_valuesSeen = true;
            m_valuesElement = ParseStartTag();
            m_valueIndex = 0;
            return Kind::Values;
        }
        return Kind::Ignored;
    case Kind::Values: ReadValue(attributes); return Kind::Ignored;
    case Kind::Ignored: return Kind::Ignored;
    }
    return Kind::Ignored;
}

void CLogDocumentReader::StartLogDataChild(const char* name)
{
    if (Named(name, "notes") && !m_notesSeen) {
        m_notesSeen = true;
        CaptureElement(&m_stage->notes);
    } else if (Named(name, "vehicle_ident") && !m_identSeen) {
        m_identSeen = true;
        CaptureElement(&m_stage->vehicleIdent);
    } else if (Named(name, "analog_inputs") && !m_inputsSeen) {
        m_inputsSeen = true;
        CaptureElement(&m_stage->analogInputs);
    }
}

CLogDocumentReader::Kind CLogDocumentReader::StartBus()
{
    const std::unique_ptr<TiXmlElement> bus = ParseStartTag();
    if (!bus)
        return Kind::Ignored;
    m_busId = AttributeOr(*bus, "busid", CLogData::kLegacyBus);
    m_module = AttributeOr(*bus, "module", kDefaultModule);
    m_busChannelsBegun = false;
    return Kind::Bus;
}

CLogDocumentReader::Kind CLogDocumentReader::StartChannel()
{
    auto channel = std::make_unique<CStagedChannel>();
    channel->busId = m_busId;
    channel->module = m_module;
    channel->element = ParseStartTag();
    if (!channel->element)
        return Kind::Ignored;
    m_channel = channel.get();
    m_stage->channels.push_back(std::move(channel));
    m_thresholdSeen = m_onSeen = m_offSeen = m_valuesSeen = false;
    return Kind::Channel;
}

void CLogDocumentReader::StartChannelChild(const char* name)
{
    bool* seen = Named(name, "threshold") ? &m_thresholdSeen
                 : Named(name, "on")      ? &m_onSeen
                 : Named(name, "off")     ? &m_offSeen
                                          : nullptr;
    if (seen && !*seen) {
        *seen = true;
        CaptureElement(nullptr);
    }
}

void CLogDocumentReader::ReadValue(const char** attributes)
{
    if (!m_valueReader) {
        ReadFirstValue();
        ++m_valueIndex;
        return;
    }
    // Only the attributes the file gives count, as for TinyXML: none from a declared default.
    const int count = XML_GetSpecifiedAttributeCount(m_parser->handle);
    StoreValue(count > 0 ? attributes[1] : nullptr, count > 0 ? attributes[count - 1] : nullptr);
    ++m_valueIndex;
}

// The first value decides the form of all, so it is read as TinyXML reads it.
void CLogDocumentReader::ReadFirstValue()
{
    const std::unique_ptr<TiXmlElement> first = ParseStartTag();
    if (!first || !m_valuesElement)
        return;
    LogTimeShift shift;
    shift.earliestAccepted = kEarliestAccepted;
    m_valueReader = std::make_unique<CLogValueReader>(*m_valuesElement, *first, shift);
    m_channel->hasValues = true;
    const TiXmlAttribute* time = first->FirstAttribute();
    const TiXmlAttribute* data = first->LastAttribute();
    StoreValue(time ? time->Value() : nullptr, data ? data->Value() : nullptr);
}

void CLogDocumentReader::StoreValue(const char* time, const char* data)
{
    m_stage->earliestTime = std::min(m_stage->earliestTime, CLogValueReader::NegativeTime(time, kEarliestAccepted));
    if (!m_channel->error.empty())
        return;
    if (!m_valueReader->Read(time, data, m_valueIndex, m_channel->error)) {
        // The reason quotes the texts as the file has them.
        const std::string timeBytes = FileBytes(time), dataBytes = FileBytes(data);
        m_channel->error.clear();
        m_valueReader->Read(time ? timeBytes.c_str() : nullptr, data ? dataBytes.c_str() : nullptr, m_valueIndex,
                            m_channel->error);
        m_channel->samples.clear();
        return;
    }
    if (m_channel->samples.size() < kMostSamples)
        m_channel->samples.emplace_back(m_valueReader->GetSample());
    m_channel->hasReals = m_valueReader->HasReals();
}

void CLogDocumentReader::End()
{
    if (!m_failure.empty() || m_open.empty())
        return;
    const size_t depth = m_open.size();
    if (!m_captures.empty() && m_captures.back().depth == depth) {
        const Capture capture = m_captures.back();
        m_captures.pop_back();
        const size_t end = static_cast<size_t>(XML_GetCurrentByteIndex(m_parser->handle)) +
                           static_cast<size_t>(XML_GetCurrentByteCount(m_parser->handle));
        std::unique_ptr<TiXmlElement> element = ParseText(std::string(m_text + capture.start, end - capture.start));
        if (!element)
            return;
        if (capture.target)
            *capture.target = std::move(element);
        else if (m_channel)
            m_channel->element->LinkEndChild(element.release());
    }
    const Kind kind = m_open.back();
    m_open.pop_back();
    if (kind == Kind::Values) {
        m_valueReader.reset();
        m_valuesElement.reset();
    } else if (kind == Kind::Channel) {
        m_channel = nullptr;
    } else if (kind == Kind::Root) {
        // What follows the root element is not read, as TinyXML stops there too.
        m_rootDone = true;
        XML_StopParser(m_parser->handle, XML_FALSE);
    }
}

void CLogDocumentReader::CaptureElement(std::unique_ptr<TiXmlElement>* target)
{
    m_captures.push_back(
        Capture{m_open.size() + 1, static_cast<size_t>(XML_GetCurrentByteIndex(m_parser->handle)), target});
}

// The element whose start tag the parser is at, with its attributes alone.
std::unique_ptr<TiXmlElement> CLogDocumentReader::ParseStartTag()
{
    const size_t start = static_cast<size_t>(XML_GetCurrentByteIndex(m_parser->handle));
    const size_t length = static_cast<size_t>(XML_GetCurrentByteCount(m_parser->handle));
    std::string tag(m_text + start, length);
    if (tag.size() < 2 || tag.compare(tag.size() - 2, 2, "/>") != 0) {
        tag.pop_back();
        tag += "/>";
    }
    return ParseText(std::move(tag));
}

std::unique_ptr<TiXmlElement> CLogDocumentReader::ParseText(std::string text)
{
    if (m_utf8)
        text.insert(0, kUtf8Mark);
    const CXmlDom dom(text);
    const TiXmlElement* root = dom.RootElement();
    if (dom.Error() || !root) {
        Fail(std::string("TinyXML cannot read an element the XML parser read: ") + dom.ErrorDesc());
        return nullptr;
    }
    return std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(root->Clone()));
}
