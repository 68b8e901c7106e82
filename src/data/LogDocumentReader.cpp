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

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <strings.h>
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

// The parser's offsets are mapped back to the text's through a table of blocks this long.
const size_t kBlockBytes = 4096;

bool IsHigh(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The encoding a declaration at the start of the text names; empty without one.
std::string_view DeclaredEncoding(std::string_view text, bool& declared)
{
    declared = text.size() >= 5 && strncasecmp(text.data(), "<?xml", 5) == 0;
    if (!declared)
        return {};
    text = text.substr(0, text.find("?>"));
    const size_t name = text.find("encoding");
    if (name == std::string_view::npos)
        return {};
    size_t pos = text.find_first_not_of(" \t\r\n", name + 8);
    if (pos == std::string_view::npos || text[pos] != '=')
        return {};
    pos = text.find_first_not_of(" \t\r\n", pos + 1);
    if (pos == std::string_view::npos || (text[pos] != '"' && text[pos] != '\''))
        return {};
    const size_t end = text.find(text[pos], pos + 1);
    return end == std::string_view::npos ? std::string_view() : text.substr(pos + 1, end - pos - 1);
}

} // namespace

struct CLogDocumentReader::Parser
{
    Parser(xmlSAXHandler& handler, void* user) : context(xmlCreatePushParserCtxt(&handler, user, nullptr, 0, nullptr))
    {
    }
    ~Parser()
    {
        if (context)
            xmlFreeParserCtxt(context);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    xmlParserCtxtPtr context;
};

struct CLogDocumentReader::Attributes
{
    // Five pointers per attribute: name, prefix, namespace, value and the end of the value.
    const xmlChar** fields;
    int count;
    int defaulted;
    int namespaces;

    std::string_view Value(int index) const
    {
        const char* value = reinterpret_cast<const char*>(fields[5 * index + 3]);
        const char* end = reinterpret_cast<const char*>(fields[5 * index + 4]);
        return std::string_view(value, static_cast<size_t>(end - value));
    }
    // TinyXML sees what the file gives: namespace declarations among the attributes, and no
    // defaults from a document type.
    bool AsTinyXmlSees() const { return namespaces == 0 && defaulted == 0; }
};

struct CLogDocumentReader::Callbacks
{
    static void Start(void* self, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int namespaces,
                      const xmlChar**, int count, int defaulted, const xmlChar** fields)
    {
        // A prefixed name is none of the names the reader looks for.
        const char* plain = prefix ? "" : reinterpret_cast<const char*>(name);
        static_cast<CLogDocumentReader*>(self)->Start(plain, Attributes{fields, count, defaulted, namespaces});
    }
    static void End(void* self, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        static_cast<CLogDocumentReader*>(self)->End();
    }
    // Elements are read from their own text; an entity's replacement text is not the file's.
    static void EntityDeclaration(void* self, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
    {
        static_cast<CLogDocumentReader*>(self)->Fail("XML entity declarations are not read.");
    }
    // Errors are told once the parse has stopped, in the event log.
    static void Error(void*, xmlErrorPtr) {}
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
    xmlInitParser();
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &Callbacks::Start;
    handler.endElementNs = &Callbacks::End;
    handler.entityDecl = &Callbacks::EntityDeclaration;
    handler.serror = &Callbacks::Error;
    m_parser = std::make_unique<Parser>(handler, this);
    if (!m_parser->context) {
        g_EventLog.Error(VLOG_PLACE, "CLogDocumentReader::Parse", "The XML parser cannot be made.");
        return false;
    }
    // The mark is no character of ISO-8859-1 text; TinyXML skips it too.
    const size_t skipped = size >= 3 && std::memcmp(text, kUtf8Mark, 3) == 0 ? 3 : 0;
    m_text = text + skipped;
    m_size = size - skipped;
    NoteEncoding(skipped);
    xmlCtxtUseOptions(m_parser->context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    xmlSwitchEncoding(m_parser->context, m_converted ? XML_CHAR_ENCODING_8859_1 : XML_CHAR_ENCODING_UTF8);
    const bool parsed = Feed(m_text, m_size, progress);
    m_parser.reset();
    m_text = nullptr;
    m_blockOffsets.clear();
    m_blockOffsets.shrink_to_fit();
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

// Bytes above 127 are read as ISO-8859-1, so every byte goes through as it is, as TinyXML takes
// it; the parser then holds each as two, and the table maps its offsets back to the text's.
void CLogDocumentReader::NoteEncoding(size_t skippedMark)
{
    bool declared = false;
    const std::string_view encoding = DeclaredEncoding(std::string_view(m_text, m_size), declared);
    m_utf8 = skippedMark > 0 || (declared && NamesUtf8(std::string(encoding).c_str()));
    m_converted = std::any_of(m_text, m_text + m_size, IsHigh);
    m_blockOffsets.clear();
    if (!m_converted)
        return;
    size_t offset = 0;
    for (size_t block = 0; block < m_size; block += kBlockBytes) {
        m_blockOffsets.push_back(offset);
        const char* begin = m_text + block;
        const size_t length = std::min(kBlockBytes, m_size - block);
        offset += length + static_cast<size_t>(std::count_if(begin, begin + length, IsHigh));
    }
}

bool CLogDocumentReader::Feed(const char* text, size_t size, IProgress* progress)
{
    xmlParserCtxtPtr context = m_parser->context;
    size_t done = 0;
    do {
        const size_t length = std::min(kFeedBytes, size - done);
        const bool last = done + length == size;
        xmlParseChunk(context, text + done, static_cast<int>(length), last ? 1 : 0);
        if (m_rootDone)
            break;
        if (!m_failure.empty())
            return false;
        if (!context->wellFormed) {
            const xmlError* error = xmlCtxtGetLastError(context);
            std::string message = error && error->message ? error->message : "not well-formed";
            while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
                message.pop_back();
            m_failure = FormatLogText("XML error at line %d: %s", error ? error->line : 0, message.c_str());
            return false;
        }
        done += length;
        if (progress)
            progress->Advance(static_cast<int64_t>(done), static_cast<int64_t>(size));
    } while (done < size);
    if (!m_rootDone) {
        m_failure = size == 0 ? "The XML text is empty." : "The XML text ends inside its root element.";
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
    xmlStopParser(m_parser->context);
}

// Where in the text the parser is.
size_t CLogDocumentReader::ParserOffset() const
{
    const xmlParserInputPtr input = m_parser->context->input;
    const size_t held = input->consumed + static_cast<size_t>(input->cur - input->base);
    if (!m_converted)
        return held;
    const size_t block = static_cast<size_t>(std::upper_bound(m_blockOffsets.begin(), m_blockOffsets.end(), held) -
                                             m_blockOffsets.begin()) -
                         1;
    size_t offset = block * kBlockBytes;
    for (size_t position = m_blockOffsets[block]; position < held && offset < m_size; ++offset)
        position += IsHigh(m_text[offset]) ? 2 : 1;
    return offset;
}

// The start tag the parser has just read: it stands at the tag's closing "/>" or ">", and the
// tag begins at the last "<" before it, since no attribute value holds one.
bool CLogDocumentReader::FindStartTag(size_t& start, size_t& end)
{
    const size_t close = ParserOffset();
    if (close >= m_size || (m_text[close] != '>' && m_text[close] != '/')) {
        Fail("The XML parser stands outside a start tag.");
        return false;
    }
    end = close + (m_text[close] == '/' ? 2 : 1);
    const void* open = memrchr(m_text, '<', close);
    if (!open) {
        Fail("The XML parser stands outside a start tag.");
        return false;
    }
    start = static_cast<size_t>(static_cast<const char*>(open) - m_text);
    return true;
}

void CLogDocumentReader::Start(const char* name, const Attributes& attributes)
{
    if (!m_failure.empty())
        return;
    if (m_open.size() >= static_cast<size_t>(kMaxXmlNesting)) {
        Fail(CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooDeep));
        return;
    }
    const Kind kind = m_open.empty() ? Kind::Root : StartChild(m_open.back(), name, attributes);
    m_open.push_back(kind);
}

CLogDocumentReader::Kind CLogDocumentReader::StartChild(Kind parent, const char* name, const Attributes& attributes)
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

void CLogDocumentReader::ReadValue(const Attributes& attributes)
{
    if (!m_valueReader) {
        ReadFirstValue();
        ++m_valueIndex;
        return;
    }
    if (!m_channel->error.empty() || !attributes.AsTinyXmlSees() || attributes.count == 0) {
        // The few values that need it are read as TinyXML reads them.
        if (const std::unique_ptr<TiXmlElement> value = ParseStartTag())
            StoreValue(*value);
        ++m_valueIndex;
        return;
    }
    const std::string_view time = attributes.Value(0);
    m_stage->earliestTime = std::min(m_stage->earliestTime, CLogValueReader::NegativeTime(time, kEarliestAccepted));
    std::string error;
    if (!m_valueReader->Read(time, attributes.Value(attributes.count - 1), m_valueIndex, error)) {
        // The reason quotes the texts as the file has them, which the parser may have changed.
        if (const std::unique_ptr<TiXmlElement> value = ParseStartTag())
            StoreValue(*value);
    } else if (m_channel->samples.size() < kMostSamples) {
        m_channel->samples.emplace_back(m_valueReader->GetSample());
        m_channel->hasReals = m_channel->hasReals || m_valueReader->HasReals();
    }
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
    StoreValue(*first);
}

void CLogDocumentReader::StoreValue(const TiXmlElement& value)
{
    const TiXmlAttribute* time = value.FirstAttribute();
    const TiXmlAttribute* data = value.LastAttribute();
    m_stage->earliestTime = std::min(m_stage->earliestTime,
                                     CLogValueReader::NegativeTime(time ? time->Value() : nullptr, kEarliestAccepted));
    if (!m_channel->error.empty())
        return;
    if (!m_valueReader->Read(time ? time->Value() : nullptr, data ? data->Value() : nullptr, m_valueIndex,
                             m_channel->error)) {
        m_channel->samples.clear();
        return;
    }
    if (m_channel->samples.size() < kMostSamples)
        m_channel->samples.emplace_back(m_valueReader->GetSample());
    m_channel->hasReals = m_channel->hasReals || m_valueReader->HasReals();
}

void CLogDocumentReader::End()
{
    if (!m_failure.empty() || m_open.empty())
        return;
    const size_t depth = m_open.size();
    if (!m_captures.empty() && m_captures.back().depth == depth) {
        const Capture capture = m_captures.back();
        m_captures.pop_back();
        // The parser stands just after the element's end.
        const size_t end = std::min(ParserOffset(), m_size);
        if (end < capture.start) {
            Fail("The XML parser stands before the element it ends.");
            return;
        }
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
        xmlStopParser(m_parser->context);
    }
}

void CLogDocumentReader::CaptureElement(std::unique_ptr<TiXmlElement>* target)
{
    size_t start = 0, end = 0;
    if (FindStartTag(start, end))
        m_captures.push_back(Capture{m_open.size() + 1, start, target});
}

// The element whose start tag the parser has just read, with its attributes alone.
std::unique_ptr<TiXmlElement> CLogDocumentReader::ParseStartTag()
{
    size_t start = 0, end = 0;
    if (!FindStartTag(start, end))
        return nullptr;
    std::string tag(m_text + start, end - start);
    if (tag.compare(tag.size() - 2, 2, "/>") != 0) {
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
