#include "data/LogDocumentReader.h"

#include "data/LogChannelXml.h"
#include "data/LogData.h"
#include "data/LogDataStage.h"
#include "data/LogValueReader.h"
#include "data/ParamAddressBase.h"
#include "data/ParamAddressFactory.h"
#include "util/EventLog.h"
#include "util/Progress.h"
#include "util/SecureFile.h"
#include "util/SliceReadAhead.h"
#include "util/TextHelpers.h"
#include "util/Utf8Validity.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlDom.h"
#include "xml/XmlInputCheck.h"
#include "xml/XmlLeftOutReferences.h"
#include "xml/XmlPlainStartTag.h"
#include "xml/XmlPlainTextElement.h"
#include "xml/XmlStreamCheck.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include <malloc.h>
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
// The parser looks up the namespace of every element's name, and of every prefixed attribute's,
// through the namespace declarations in scope one after another, so that many of them would make
// each name cost as much. Log documents declare none.
const size_t kMostNamespacesInScope = 64;

bool Named(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

// TinyXML takes a text as UTF-8 when a declaration names UTF-8 (or "UTF8"), or no encoding.
bool NamesUtf8(const char* encoding)
{
    return !encoding || !*encoding || strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0;
}

std::string AttributeOr(const std::vector<CXmlTagAttribute>& attributes, const char* name, const char* fallback)
{
    const std::string* value = FindXmlTagAttribute(attributes, name);
    return value && !value->empty() ? *value : std::string(fallback);
}

const uint64_t kHighBits = 0x8080808080808080ull;
const uint64_t kSpaceBytes = 0x2020202020202020ull;
// What stands in for a raw control character: a character XML allows in text and attribute
// values, but not in markup, where the control character is no more allowed than it.
const char kControlStandIn = '\x7F';

bool IsXmlWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsHigh(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The control characters XML refuses even as text, which other writers of logs leave raw in
// notes and texts and TinyXML reads as they are. A NUL byte ends TinyXML's text instead.
bool IsRawControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Whether any byte of the word is below 0x20, with a false alarm for none.
bool MayHoldControl(uint64_t word)
{
    return ((word - kSpaceBytes) & ~word & kHighBits) != 0;
}

// What the bytes hold that the parser must be told of, eight bytes at a time.
struct ByteKinds
{
    bool high = false;
    bool rawControl = false;
};

ByteKinds ClassifyBytes(const char* text, size_t size)
{
    ByteKinds kinds;
    uint64_t highs = 0;
    size_t pos = 0;
    for (; pos + sizeof(uint64_t) <= size; pos += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text + pos, sizeof word);
        highs |= word;
        if (!kinds.rawControl && MayHoldControl(word))
            kinds.rawControl = std::any_of(text + pos, text + pos + sizeof word, IsRawControl);
    }
    kinds.high = (highs & kHighBits) != 0 || std::any_of(text + pos, text + size, IsHigh);
    kinds.rawControl = kinds.rawControl || std::any_of(text + pos, text + size, IsRawControl);
    return kinds;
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
        if (!context)
            return;
        // The parser makes a document of its own for a document type that declares an entity,
        // even for callbacks alone, and leaves it to its caller.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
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

    // Whether the parser read a character reference otherwise than TinyXML does since the start
    // tag before, among these values or in a text before them.
    bool referenceMisread;

    std::string_view Value(int index) const
    {
        const char* value = reinterpret_cast<const char*>(fields[5 * index + 3]);
        const char* end = reinterpret_cast<const char*>(fields[5 * index + 4]);
        return std::string_view(value, static_cast<size_t>(end - value));
    }
    // TinyXML sees what the file gives: namespace declarations among the attributes, no
    // defaults from a document type, and the characters the references name.
    bool AsTinyXmlSees() const { return namespaces == 0 && defaulted == 0 && !referenceMisread; }
    // Whether the tag holds no attribute, which TinyXML then finds none of either: the parser
    // reports each one the text holds, and namespace declarations apart.
    bool None() const { return count == 0 && namespaces == 0; }
};

struct CLogDocumentReader::Callbacks
{
    static void Start(void* self, const xmlChar* name, const xmlChar* prefix, const xmlChar*, int namespaces,
                      const xmlChar**, int count, int defaulted, const xmlChar** fields)
    {
        // A prefixed name is none of the names the reader looks for.
        const char* plain = prefix ? "" : reinterpret_cast<const char*>(name);
        auto* reader = static_cast<CLogDocumentReader*>(self);
        const bool misread = std::exchange(reader->m_referenceMisread, false);
        reader->Start(plain, Attributes{fields, count, defaulted, namespaces, misread});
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
    // Nor are an attribute's defaults from the document type: the parser would add them to every
    // element of that name, each looked for among the element's attributes, so that a few bytes
    // of an element would take time with the square of their number.
    static void AttributeDeclaration(void* self, const xmlChar*, const xmlChar*, int, int kind,
                                     const xmlChar* defaultValue, xmlEnumerationPtr values)
    {
        xmlFreeEnumeration(values);
        if (defaultValue && kind != XML_ATTRIBUTE_IMPLIED && kind != XML_ATTRIBUTE_REQUIRED)
            static_cast<CLogDocumentReader*>(self)->Fail("XML attribute defaults are not read.");
    }
    // Errors are told once the parse has stopped, in the event log.
    static void Error(void* self, xmlErrorPtr error) { static_cast<CLogDocumentReader*>(self)->NoteParserError(error); }
};

// An element whose text becomes a TinyXML element when it ends: into target, or, without one,
// into the channel element as a child.
struct CLogDocumentReader::Capture
{
    size_t depth;
    size_t start;
    // The line of the document the element begins on.
    int line;
    std::unique_ptr<TiXmlElement>* target;
    const char* name;
    PartBound bound;
    // The nodes the element may hold (XmlInputCheck.h), and those of its start tags so far: its
    // elements and their attributes, which the parser reports as it reads them.
    size_t maxNodes;
    size_t startTagNodes;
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
    m_stage->bounds = &m_bounds;
    const bool read = log.ReadFromStage(*m_stage, fallbackVehicle);
    // The channels of the parts told are known now, and what the log read left out is told.
    m_bounds.NameChannels();
    m_bounds.Report();
    m_stage.reset();
    // The text, the parser and the stage are gone; the heap gives their pages back, so what
    // stays resident is the log.
    malloc_trim(0);
    return read;
}

void CLogDocumentReader::Reset()
{
    m_parser.reset();
    m_window.Reset(false);
    m_latin1 = false;
    m_sawHighByte = false;
    m_start.clear();
    m_startDone = false;
    m_blank = true;
    m_utf8 = false;
    m_done = 0;
    m_failure.clear();
    m_refusedErrors = 0;
    m_refusedLine = 0;
    m_refusedOffset = 0;
    m_refusedCode = 0;
    m_refusedMessage.clear();
    m_utf8Validity = CUtf8Validity();
    m_referenceMisread = false;
    m_rootDone = false;
    m_streamCheck = CXmlStreamCheck();
    m_open.clear();
    m_namespaces.clear();
    m_captures.clear();
    m_toolInfo.reset();
    m_vehicleInfo.reset();
    m_layout.reset();
    m_layoutLeftOut = false;
    m_bounds.Reset();
    m_toolSeen = m_vehicleSeen = m_layoutSeen = false;
    m_stage.reset();
    m_notesSeen = m_identSeen = m_inputsSeen = false;
    m_bus = CLogDataStage::Bus();
    m_busStaged = false;
    m_channel = nullptr;
    m_passedOver.values.reset();
    m_valuesElement.reset();
    m_valueReader.reset();
}

bool CLogDocumentReader::Parse(const char* text, size_t size, IProgress* progress)
{
    // Read as a text handed over in one slice, so that it is read as a file is, UTF-8 first.
    const TextSource whole = [text, size](const SliceSink& sink) {
        return sink(text, size, static_cast<int64_t>(size));
    };
    return ParseSlices(whole, progress, false);
}

bool CLogDocumentReader::ReadFile(const std::string& path, IProgress* progress)
{
    // The file is read (and a container deciphered and decompressed) on a second thread while
    // this one parses: the two take about as long for a container. The start tags are checked
    // on that thread too, each slice before it is handed over, which costs the parse nothing.
    return ParseSlices(
        [this, &path](const SliceSink& sink) {
            CXmlStreamCheck check;
            const bool read = CSliceReadAhead::Run(
                [&path, &check](const SliceSink& reader) {
                    return CSecureFile::ReadText(path, [&check, &reader](const char* data, size_t size, int64_t total) {
                        return check.Take(data, size) && reader(data, size, total);
                    });
                },
                sink);
            // The parser got every slice before the one refused; it may have stopped at an
            // error in them first.
            if (check.Refused() && m_failure.empty())
                m_failure = check.Describe();
            return read;
        },
        progress, true);
}

bool CLogDocumentReader::ParseSlices(const TextSource& source, IProgress* progress)
{
    return ParseSlices(source, progress, false);
}

bool CLogDocumentReader::ParseSlices(const TextSource& source, IProgress* progress, bool checkedBySource)
{
    m_checkedBySource = checkedBySource;
    m_progressShown = 0;
    // Read as UTF-8 first, which takes most texts byte for byte without a look ahead; a text
    // that is no UTF-8 is read again as ISO-8859-1.
    for (const bool latin1 : {false, true}) {
        if (TryParse(latin1, source, progress))
            return true;
        if (latin1 || !ReadAgainAsLatin1())
            break;
    }
    return Refuse();
}

// A text the parser refused after a byte above 127 may be ISO-8859-1, where the refusal can come
// from the encoding: bytes that are no UTF-8 (the parser refuses them as such, or, near the end
// of the bytes it has, takes them for a character still arriving and stops with an internal
// error after it), or a character UTF-8 holds that XML does not allow. Any other refusal is of
// the markup, which reads the same in both: such a text is not read twice.
bool CLogDocumentReader::ReadAgainAsLatin1() const
{
    const bool characterRefused = m_refusedCode == XML_ERR_INVALID_CHAR || m_refusedCode == XML_ERR_INVALID_ENCODING;
    return m_sawHighByte && m_refusedErrors > 0 && (characterRefused || !m_utf8Validity.IsValid());
}

// The character references left out of the elements read from their own texts are told for the
// document in one line, once it is read.
bool CLogDocumentReader::TryParse(bool latin1, const TextSource& source, IProgress* progress)
{
    if (!Begin(latin1))
        return false;
    CXmlLeftOutReferences leftOut;
    m_leftOut = &leftOut;
    const bool read = source([this, progress](const char* data, size_t size, int64_t total) {
        m_total = total;
        return FeedSlice(data, size, progress);
    });
    const bool done = read && Finish(progress);
    m_leftOut = nullptr;
    if (done) {
        leftOut.Report();
        m_bounds.Report();
    }
    return done;
}

// Nothing of a text that cannot be read is kept; the reason goes to the event log, unless the
// source told it already.
bool CLogDocumentReader::Refuse()
{
    if (!m_failure.empty())
        g_EventLog.Error(VLOG_PLACE, "CLogDocumentReader::Parse", m_failure);
    Reset();
    return false;
}

bool CLogDocumentReader::Begin(bool latin1)
{
    Reset();
    xmlInitParser();
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &Callbacks::Start;
    handler.endElementNs = &Callbacks::End;
    handler.entityDecl = &Callbacks::EntityDeclaration;
    handler.attributeDecl = &Callbacks::AttributeDeclaration;
    handler.serror = &Callbacks::Error;
    m_parser = std::make_unique<Parser>(handler, this);
    if (!m_parser->context) {
        m_failure = "The XML parser cannot be made.";
        return false;
    }
    m_latin1 = latin1;
    m_window.Reset(latin1);
    // The parser's own bounds stay: no text or name of a log document comes near them.
    // Recovering lets the parse go on after a reference to a character XML does not allow
    // (the tree writer writes a control character of the notes so); every other error still
    // ends the read (NoteParserError).
    xmlCtxtUseOptions(m_parser->context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_RECOVER);
    xmlSwitchEncoding(m_parser->context, latin1 ? XML_CHAR_ENCODING_8859_1 : XML_CHAR_ENCODING_UTF8);
    return true;
}

// The parser never gets a start tag of more attributes than an element may have: each piece is
// checked right before the parser gets it, while it is in the cache, and so is what follows the
// root element, which is not parsed, as the reading thread of a file checks all it reads.
bool CLogDocumentReader::FeedSlice(const char* data, size_t size, IProgress* progress)
{
    for (size_t done = 0; done < size;) {
        const size_t length = std::min(kFeedBytes, size - done);
        if (!m_checkedBySource && !m_streamCheck.Take(data + done, length)) {
            m_failure = m_streamCheck.Describe();
            return false;
        }
        if (!ParseSlice(data + done, length, progress))
            return false;
        done += length;
    }
    return true;
}

bool CLogDocumentReader::ParseSlice(const char* data, size_t size, IProgress* progress)
{
    if (m_rootDone)
        return true;
    // A byte-order mark says UTF-8 to TinyXML; the parser is told the encoding, so it goes.
    if (!m_startDone) {
        const size_t taken = std::min(size, size_t(3) - m_start.size());
        m_start.append(data, taken);
        data += taken;
        size -= taken;
        if (m_start.size() < 3)
            return true;
        m_startDone = true;
        m_utf8 = m_start == kUtf8Mark;
        m_done = m_utf8 ? 3 : 0;
        const std::string start = m_utf8 ? std::string() : m_start;
        if (!start.empty() && !ParseSlice(start.data(), start.size(), progress))
            return false;
    }
    if (m_blank)
        m_blank = std::all_of(data, data + size, IsXmlWhiteSpace);
    m_window.Append(data, size);
    for (size_t done = 0; done < size && !m_rootDone;) {
        const size_t length = std::min(kFeedBytes, size - done);
        xmlParseChunk(m_parser->context, ParserBytes(data + done, length), static_cast<int>(length), 0);
        done += length;
        if (!CheckParser())
            return false;
        m_done += static_cast<int64_t>(length);
        ShowProgress(progress);
    }
    // Once the root element has ended nothing more is read, and the parser has let go of its
    // place.
    if (m_rootDone)
        return true;
    // What the parser has not read yet, and the elements still being read from their own text.
    size_t keep = ParserOffset();
    if (!m_captures.empty())
        keep = std::min(keep, m_captures.front().start);
    m_window.Keep(keep);
    return true;
}

// The bytes parsed; a second reading of the text shows no progress until it has read more than
// the first, so that the bar never runs backwards.
void CLogDocumentReader::ShowProgress(IProgress* progress)
{
    const int64_t done = std::min(m_done, m_total);
    if (!progress || m_total <= 0 || done <= m_progressShown)
        return;
    m_progressShown = done;
    progress->Advance(done, m_total);
}

bool CLogDocumentReader::Finish(IProgress* progress)
{
    if (!m_startDone) {
        // A text of fewer than three bytes.
        m_startDone = true;
        const std::string start = m_start;
        if (!start.empty() && !ParseSlice(start.data(), start.size(), progress))
            return false;
    }
    if (!m_rootDone && m_blank) {
        m_failure = "The XML text is empty.";
        return false;
    }
    if (!m_rootDone && !FinishWithoutRoot())
        return false;
    if (progress && m_total > 0)
        progress->Advance(m_total, m_total);
    m_parser.reset();
    m_window.Reset(false);
    m_open.clear();
    m_captures.clear();
    m_valuesElement.reset();
    m_valueReader.reset();
    m_channel = nullptr;
    return true;
}

// The parser reads what it held back for more text. It tells of a text cut off inside its root
// element by what it expected next, at the end of the text: the reader says what is wrong with
// such a text instead. An error before the end is the text's own, whatever follows it (a bare
// '&'), and is told as the parser tells it.
bool CLogDocumentReader::FinishWithoutRoot()
{
    const size_t end = m_window.End();
    const bool rootBegun = !m_open.empty();
    xmlParseChunk(m_parser->context, nullptr, 0, 1);
    if (m_rootDone)
        return true;
    const bool cut = rootBegun && (m_refusedErrors == 0 || m_refusedOffset >= end);
    if (!cut && !CheckParser())
        return false;
    m_failure = rootBegun ? "The XML text ends inside its root element." : "The XML text holds no root element.";
    return false;
}

// The bytes as the parser takes them. A raw control character becomes a character XML allows
// as text, byte for byte, so every offset stays: elements read from their own text get the
// file's bytes, and in markup the parser refuses the stand-in as it would the character.
const char* CLogDocumentReader::ParserBytes(const char* data, size_t size)
{
    const ByteKinds kinds = ClassifyBytes(data, size);
    m_sawHighByte = m_sawHighByte || kinds.high;
    if (!m_latin1 && (kinds.high || m_utf8Validity.IsInsideCharacter()))
        m_utf8Validity.Take(data, size);
    if (!kinds.rawControl)
        return data;
    m_parserBytes.assign(data, size);
    std::replace_if(m_parserBytes.begin(), m_parserBytes.end(), IsRawControl, kControlStandIn);
    return m_parserBytes.data();
}

// Whether the parser goes on: false, with the reason, once it has stopped at an error.
bool CLogDocumentReader::CheckParser()
{
    if (m_rootDone)
        return true;
    if (!m_failure.empty())
        return false;
    // The errors noted decide, not whether the parser still takes the text for well-formed: an
    // error of namespaces leaves it so (the parser marks the text as not namespace-well-formed
    // instead), though it stops the parse like any other (NoteParserError).
    if (m_refusedErrors == 0) {
        // Nothing but references to characters the old files hold and TinyXML reads.
        m_parser->context->wellFormed = 1;
        return true;
    }
    std::string message = m_refusedMessage;
    const size_t lineEnd = message.find('\n');
    if (lineEnd != std::string::npos)
        message.resize(lineEnd);
    m_failure = FormatLogText("XML error at line %d: %s", m_refusedLine, message.c_str());
    return false;
}

// Character references are read as TinyXML reads them, since the elements holding them are read
// from their own text: those the parser refuses as naming no character XML allows (the tree
// writer wrote control characters of a text so; U+0000, beyond U+10FFFF), and those of many
// digits it stops reading at a letter (DigitsReadAsText). The parser then leaves the character
// out, which TinyXML may keep, so the start tag that follows is read as TinyXML reads it. Any
// other error is the parser's refusal of the text.
void CLogDocumentReader::NoteParserError(const _xmlError* error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    const bool characterReference = error->code == XML_ERR_INVALID_CHAR && error->message &&
                                    std::string_view(error->message).rfind("xmlParseCharRef:", 0) == 0;
    if (characterReference || (error->code == XML_ERR_INVALID_HEX_CHARREF && DigitsReadAsText())) {
        m_referenceMisread = true;
        return;
    }
    if (m_refusedErrors++ == 0) {
        m_refusedLine = error->line;
        m_refusedMessage = error->message ? error->message : "not well-formed";
        m_refusedOffset = ParserOffset();
        m_refusedCode = error->code;
    }
    xmlStopParser(m_parser->context);
}

// libxml2 takes a letter among a hexadecimal reference's digits at most places, but not at the
// tenth, the 21st, and every eleventh after: there it stops the reference ("&#x0000000000E9;",
// "&#xFFFFFFFFFFFFFFFF;"), names no character, and reads what follows as text. Where the parser
// stands at such a letter of a reference that holds nothing but its digits up to its ';', that
// text is digits and a ';', which change no markup, so the parse goes on as it would have.
// Other bytes among the digits, where TinyXML might read past markup to a later ';', are the
// parser's refusal of the text. Each reference is looked at once, so the look takes time in
// proportion to the text.
bool CLogDocumentReader::DigitsReadAsText() const
{
    const auto isHexDigit = [this](size_t offset) { return HexDigitValue(m_window.At(offset)) >= 0; };
    const size_t letter = ParserOffset();
    if (!m_window.Holds(letter) || !isHexDigit(letter))
        return false;
    size_t first = letter;
    while (first > 0 && m_window.Holds(first - 1) && isHexDigit(first - 1))
        --first;
    if (first < 3 || !m_window.Holds(first - 3) || m_window.At(first - 3) != '&' || m_window.At(first - 2) != '#' ||
        m_window.At(first - 1) != 'x')
        return false;
    size_t end = letter;
    while (end < m_window.End() && isHexDigit(end))
        ++end;
    return end < m_window.End() && m_window.At(end) == ';';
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
    return m_window.FromParser(input->consumed + static_cast<size_t>(input->cur - input->base));
}

// The start tag the parser has just read: it stands at the tag's closing "/>" or ">", and the
// tag begins at the last "<" before it, since no attribute value holds one. The parser counts
// the lines up to where it stands; the tag begins as many lines before as it holds line breaks.
bool CLogDocumentReader::FindStartTag(size_t& start, size_t& end, int& line)
{
    const size_t close = ParserOffset();
    if (!m_window.Holds(close) || (m_window.At(close) != '>' && m_window.At(close) != '/') ||
        !m_window.FindOpenBefore(close, start)) {
        Fail("The XML parser stands outside a start tag.");
        return false;
    }
    end = close + (m_window.At(close) == '/' ? 2 : 1);
    line = m_parser->context->input->line;
    for (size_t at = start; at < close; ++at)
        line -= m_window.At(at) == '\n' ? 1 : 0;
    return true;
}

// The line the start tag the parser has just read begins on; 0, with the read failed, where the
// parser stands outside one.
int CLogDocumentReader::StartTagLine()
{
    size_t start = 0, end = 0;
    int line = 0;
    FindStartTag(start, end, line);
    return line;
}

void CLogDocumentReader::Start(const char* name, const Attributes& attributes)
{
    if (!m_failure.empty())
        return;
    if (m_open.size() >= static_cast<size_t>(kMaxXmlNesting)) {
        Fail(CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooDeep));
        return;
    }
    const size_t namespaces =
        (m_namespaces.empty() ? 0 : m_namespaces.back()) + static_cast<size_t>(attributes.namespaces);
    if (namespaces > kMostNamespacesInScope) {
        Fail(FormatLogText("XML text with more than %zu namespace declarations in scope", kMostNamespacesInScope));
        return;
    }
    const Kind kind = m_open.empty() ? Kind::Root : StartChild(m_open.back(), name, attributes);
    m_open.push_back(kind);
    m_namespaces.push_back(namespaces);
    if (!m_captures.empty())
        CountCapturedNodes(1 + static_cast<size_t>(attributes.count + attributes.namespaces));
}

// A part is left out as soon as its start tags alone pass its bound, so that its text is not kept
// for the rest of it: the check, which counts its texts and other nodes as well, would refuse it.
void CLogDocumentReader::CountCapturedNodes(size_t nodes)
{
    Capture& capture = m_captures.back();
    capture.startTagNodes += nodes;
    if (capture.startTagNodes <= capture.maxNodes)
        return;
    const Capture passed = capture;
    m_captures.pop_back();
    LeaveOutPart(passed, CLogPartBounds::Reason(passed.bound, passed.maxNodes));
}

// The elements read on their own, again and again, carry few attributes (LogPartBounds.h): one of
// more refuses the log. The parser counts the namespace declarations apart, which TinyXML takes
// for attributes.
bool CLogDocumentReader::ReadsOnItsOwn(const Attributes& attributes)
{
    const int count = attributes.count + attributes.namespaces;
    if (count <= CLogPartBounds::kMaxElementAttributes)
        return true;
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = CLogPartBounds::kMaxElementAttributes;
    const int line = StartTagLine();
    Fail(CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooManyAttributes, limits) +
         FormatLogText(" at line %d", line));
    return false;
}

CLogDocumentReader::Kind CLogDocumentReader::StartChild(Kind parent, const char* name, const Attributes& attributes)
{
    switch (parent) {
    case Kind::Root:
        if (Named(name, "ravl_version") && !m_toolSeen) {
            m_toolSeen = true;
            CaptureElement(&m_toolInfo, "ravl_version", PartBound::LeftOut);
        } else if (Named(name, "get_vehicle_id") && !m_vehicleSeen) {
            m_vehicleSeen = true;
            CaptureElement(&m_vehicleInfo, "get_vehicle_id", PartBound::LeftOut);
        } else if (Named(name, "log_layout") && !m_layoutSeen) {
            m_layoutSeen = true;
            CaptureElement(&m_layout, "log_layout", PartBound::Layout);
        } else if (Named(name, "log_data") && !m_stage && ReadsOnItsOwn(attributes)) {
            m_stage = std::make_unique<CLogDataStage>();
            m_stage->logData = ParseStartTag();
            return Kind::LogData;
        }
        return Kind::Ignored;
    case Kind::LogData:
        StartLogDataChild(name);
        // The first "parameters" and every element after it is a bus.
        m_stage->hasParameters = m_stage->hasParameters || Named(name, "parameters");
        return m_stage->hasParameters && ReadsOnItsOwn(attributes) ? StartBus(attributes) : Kind::Ignored;
    case Kind::Bus:
        // Within a bus, the first "param" and every element after it is a channel.
        m_busChannelsBegun = m_busChannelsBegun || Named(name, "param");
        return m_busChannelsBegun ? StartChannel(attributes) : Kind::Ignored;
    case Kind::Channel:
        StartChannelChild(name);
        if (Named(name, "values") && !m_valuesSeen && ReadsOnItsOwn(attributes)) {
            m_valuesSeen = true;
            m_valuesElement = ParseStartTag();
            m_valueIndex = 0;
            return Kind::Values;
        }
        return Kind::Ignored;
    case Kind::Values:
        if (ReadsOnItsOwn(attributes))
            ReadValue(attributes);
        return Kind::Ignored;
    case Kind::Ignored: return Kind::Ignored;
    }
    return Kind::Ignored;
}

void CLogDocumentReader::StartLogDataChild(const char* name)
{
    if (!m_notesSeen && Named(name, "notes")) {
        m_notesSeen = true;
        CaptureElement(&m_stage->notes, "notes", PartBound::LeftOut);
    } else if (!m_identSeen && Named(name, "vehicle_ident")) {
        m_identSeen = true;
        CaptureElement(&m_stage->vehicleIdent, "vehicle_ident", PartBound::Needed);
    } else if (!m_inputsSeen && Named(name, "analog_inputs")) {
        m_inputsSeen = true;
        CaptureElement(&m_stage->analogInputs, "analog_inputs", PartBound::Needed);
    }
}

// A bus's tag is read again only for its attributes: every element after the first bus is one, and
// a log may hold millions of them.
CLogDocumentReader::Kind CLogDocumentReader::StartBus(const Attributes& attributes)
{
    if (attributes.None())
        m_tagAttributes.clear();
    else if (!ReadStartTagAttributes())
        return Kind::Ignored;
    m_bus = {AttributeOr(m_tagAttributes, "busid", CLogData::kLegacyBus),
             AttributeOr(m_tagAttributes, "module", kDefaultModule)};
    m_busStaged = false;
    m_busChannelsBegun = false;
    return Kind::Bus;
}

// Every channel element that names an address waits for the log's records: which parameters the
// log knows, and so which elements count toward the most a log may hold, is known only then. One
// that names none is of no parameter whatever the records say: it is passed over at once and
// costs nothing, but its values still shift the log's times, as they do in a log read whole. A
// bus is staged with its first such channel, so that elements read as buses cost nothing either.
CLogDocumentReader::Kind CLogDocumentReader::StartChannel(const Attributes& attributes)
{
    if (!ReadsOnItsOwn(attributes))
        return Kind::Ignored;
    m_thresholdSeen = m_onSeen = m_offSeen = m_valuesSeen = false;
    // A tag without attributes names no address: its tag is not read again.
    if (attributes.None())
        return PassOverChannel();
    const int line = StartTagLine();
    const std::unique_ptr<TiXmlElement> element = ParseStartTag();
    if (!element)
        return Kind::Ignored;
    const std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromXml(element.get());
    if (!address || address->IsUnset())
        return PassOverChannel();
    if (!m_busStaged) {
        m_stage->buses.push_back(m_bus);
        m_busStaged = true;
    }
    m_channel = &m_stage->AddChannel(*element, line);
    return Kind::Channel;
}

CLogDocumentReader::Kind CLogDocumentReader::PassOverChannel()
{
    m_passedOver.values.reset();
    m_channel = &m_passedOver;
    return Kind::Channel;
}

void CLogDocumentReader::StartChannelChild(const char* name)
{
    const struct
    {
        const char* name;
        bool* seen;
    } parts[] = {{"threshold", &m_thresholdSeen}, {"on", &m_onSeen}, {"off", &m_offSeen}};
    // The parts of an element passed over are never read.
    if (m_channel == &m_passedOver)
        return;
    for (const auto& part : parts) {
        if (Named(name, part.name) && !*part.seen) {
            *part.seen = true;
            CaptureElement(nullptr, part.name, PartBound::OfChannel);
        }
    }
}

void CLogDocumentReader::ReadValue(const Attributes& attributes)
{
    if (!m_valueReader) {
        ReadFirstValue();
        ++m_valueIndex;
        return;
    }
    CStagedSamples& staged = *m_channel->values;
    if (!staged.error.empty() || !attributes.AsTinyXmlSees() || attributes.count == 0) {
        // The few values that need it are read as TinyXML reads them; one without attributes has
        // neither time nor data.
        if (attributes.None())
            m_tagAttributes.clear();
        if (attributes.None() || ReadStartTagAttributes())
            StoreTagValue();
        ++m_valueIndex;
        return;
    }
    const std::string_view time = attributes.Value(0);
    m_stage->earliestTime = std::min(m_stage->earliestTime, CLogValueReader::NegativeTime(time, kEarliestAccepted));
    std::string error;
    if (!m_valueReader->Read(time, attributes.Value(attributes.count - 1), m_valueIndex, error)) {
        // The reason quotes the texts as the file has them, which the parser may have changed.
        if (ReadStartTagAttributes())
            StoreTagValue();
    } else if (staged.samples.size() < kMostSamples) {
        staged.samples.emplace_back(m_valueReader->GetSample());
        staged.NoteDistinct(m_valueReader->GetSample());
        staged.hasReals = staged.hasReals || m_valueReader->HasReals();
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
    m_channel->values = std::make_unique<CStagedSamples>();
    const TiXmlAttribute* time = first->FirstAttribute();
    const TiXmlAttribute* data = first->LastAttribute();
    StoreValue(time ? time->Value() : nullptr, data ? data->Value() : nullptr);
}

// A value's time is its first attribute, its data its last, as TinyXML reads them.
void CLogDocumentReader::StoreTagValue()
{
    const bool none = m_tagAttributes.empty();
    StoreValue(none ? nullptr : m_tagAttributes.front().value.c_str(),
               none ? nullptr : m_tagAttributes.back().value.c_str());
}

void CLogDocumentReader::StoreValue(const char* time, const char* data)
{
    m_stage->earliestTime = std::min(m_stage->earliestTime, CLogValueReader::NegativeTime(time, kEarliestAccepted));
    CStagedSamples& staged = *m_channel->values;
    if (!staged.error.empty())
        return;
    if (!m_valueReader->Read(time, data, m_valueIndex, staged.error)) {
        staged.samples.clear();
        return;
    }
    if (staged.samples.size() < kMostSamples) {
        staged.samples.emplace_back(m_valueReader->GetSample());
        staged.NoteDistinct(m_valueReader->GetSample());
    }
    staged.hasReals = staged.hasReals || m_valueReader->HasReals();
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
        const size_t end = ParserOffset();
        if (end < capture.start || end > m_window.End()) {
            Fail("The XML parser stands outside the element it ends.");
            return;
        }
        std::string text = m_window.Text(capture.start, end);
        m_leftOut->SetFirstLine(capture.line);
        if (capture.target == &m_layout) {
            ReadLayout(capture, std::move(text));
            EndElement();
            return;
        }
        // A channel's part is kept as its text, as TinyXML reads it, until the log's records tell
        // whether the channel is one the log knows.
        const std::string channelPart = !capture.target && m_channel ? AsTinyXmlTakesIt(text) : std::string();
        std::unique_ptr<TiXmlElement> element = ReadPart(capture, std::move(text));
        if (!m_failure.empty())
            return;
        if (!element) {
            // Left out.
        } else if (capture.target) {
            *capture.target = std::move(element);
        } else if (m_channel) {
            m_stage->PackPart(capture.name, capture.line, channelPart, *m_channel);
        }
    }
    EndElement();
}

void CLogDocumentReader::EndElement()
{
    const Kind kind = m_open.back();
    m_open.pop_back();
    m_namespaces.pop_back();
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

void CLogDocumentReader::CaptureElement(std::unique_ptr<TiXmlElement>* target, const char* name, PartBound bound)
{
    size_t start = 0, end = 0;
    int line = 0;
    if (FindStartTag(start, end, line))
        m_captures.push_back(Capture{m_open.size() + 1, start, line, target, name, bound, m_bounds.MaxNodes(bound), 0});
}

// A part beyond its bound is left out, and the log reads without it, unless the log cannot be
// read without it: the vehicle and the analog inputs decide which records convert the samples. A
// channel's part names its channel as the file does, by its first attribute.
void CLogDocumentReader::LeaveOutPart(const Capture& capture, const std::string& reason)
{
    if (capture.bound == PartBound::Needed) {
        Fail(FormatLogText("The log's \"%s\" at line %d cannot be read: ", capture.name, capture.line) + reason);
        return;
    }
    m_layoutLeftOut = m_layoutLeftOut || capture.bound == PartBound::Layout;
    CLogPartBounds::LeftOutPart part;
    part.name = capture.name;
    part.line = capture.line;
    part.reason = reason;
    if (capture.bound == PartBound::OfChannel && m_channel) {
        part.channel = m_channel;
        part.channelAttribute = CLogPartBounds::ChannelAttribute(m_stage->FirstAttribute(*m_channel));
    }
    m_bounds.LeaveOut(std::move(part));
}

// The text of the start tag the parser has just read, as an empty element's; false, with the read
// failed, where the parser stands outside one.
bool CLogDocumentReader::StartTagText(std::string& tag)
{
    size_t start = 0, end = 0;
    int line = 0;
    if (!FindStartTag(start, end, line))
        return false;
    m_leftOut->SetFirstLine(line);
    tag = m_window.Text(start, end);
    // The tag ends in "/>" or ">".
    if (tag[tag.size() - 2] != '/') {
        tag.pop_back();
        tag += "/>";
    }
    return true;
}

// The element whose start tag the parser has just read, with its attributes alone.
std::unique_ptr<TiXmlElement> CLogDocumentReader::ParseStartTag()
{
    std::string tag;
    return StartTagText(tag) ? ReadStartTag(std::move(tag)) : nullptr;
}

// The attributes of the start tag the parser has just read into m_tagAttributes, as the element
// ParseStartTag makes holds them: without the element where the tag is plain. False, with the
// read failed, where TinyXML cannot read the tag.
bool CLogDocumentReader::ReadStartTagAttributes()
{
    std::string tag;
    if (!StartTagText(tag))
        return false;
    if (CXmlPlainStartTag::Read(tag, CXmlInputCheck::Limits(), m_tagName, m_tagAttributes))
        return true;
    const std::unique_ptr<TiXmlElement> element = ReadStartTag(std::move(tag));
    if (!element)
        return false;
    m_tagAttributes.clear();
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        m_tagAttributes.push_back(CXmlTagAttribute{attribute->NameTStr(), attribute->ValueStr()});
    return true;
}

std::unique_ptr<TiXmlElement> CLogDocumentReader::ReadStartTag(std::string tag)
{
    CXmlInputCheck::Verdict verdict = CXmlInputCheck::Verdict::Safe;
    std::string error;
    std::unique_ptr<TiXmlElement> element = ReadElement(std::move(tag), CXmlInputCheck::Limits(), verdict, error);
    if (!element)
        Fail("TinyXML cannot read an element the XML parser read: " + error);
    return element;
}

// A saved log's dashboard is held to the bounds of a dashboard file and read as one is; a
// dashboard beyond them, or one TinyXML cannot read, is left out with its reason, and the log
// opens without it.
void CLogDocumentReader::ReadLayout(const Capture& capture, std::string text)
{
    CXmlDom dom;
    const CXmlInputCheck::Limits limits = LayoutXmlLimits();
    const CXmlInputCheck::Verdict verdict = dom.Read(AsTinyXmlTakesIt(std::move(text)), limits);
    if (verdict != CXmlInputCheck::Verdict::Safe)
        LeaveOutPart(capture, CXmlInputCheck::Describe(verdict, limits));
    else if (dom.Error() || !dom.RootElement())
        LeaveOutPart(capture, std::string("TinyXML cannot read it: ") + dom.ErrorDesc());
    else
        m_layout = dom.TakeRootElement();
}

// Every element read from its own text comes after the declaration, if there is one: it is
// marked as UTF-8 where the document is, so that TinyXML takes it as it would take the whole.
std::string CLogDocumentReader::AsTinyXmlTakesIt(std::string text) const
{
    bool declared = false;
    const std::string_view encoding = DeclaredEncoding(m_window.Head(), declared);
    if (m_utf8 || (declared && NamesUtf8(std::string(encoding).c_str())))
        text.insert(0, kUtf8Mark);
    return text;
}

// A part read within its bound; one beyond it is left out (LeaveOutPart), and one TinyXML
// cannot read ends the read.
std::unique_ptr<TiXmlElement> CLogDocumentReader::ReadPart(const Capture& capture, std::string text)
{
    CXmlInputCheck::Limits limits;
    limits.maxNodes = capture.maxNodes;
    CXmlInputCheck::Verdict verdict = CXmlInputCheck::Verdict::Safe;
    std::string error;
    std::unique_ptr<TiXmlElement> element = ReadElement(std::move(text), limits, verdict, error);
    if (!element && verdict == CXmlInputCheck::Verdict::TooManyNodes)
        LeaveOutPart(capture, CLogPartBounds::Reason(capture.bound, capture.maxNodes));
    else if (!element)
        Fail("TinyXML cannot read an element the XML parser read: " + error);
    return element;
}

// An element of plain text alone, as a log's notes of any length are, and an empty element of
// plain attributes, as a log's buses, channels and values are, millions of them, are built at
// once as TinyXML would build them, from the text's own bytes; every other goes through the
// check and TinyXML, and is taken out of the document TinyXML made, not copied. Without an
// element, verdict and error tell why.
std::unique_ptr<TiXmlElement> CLogDocumentReader::ReadElement(std::string text, const CXmlInputCheck::Limits& limits,
                                                              CXmlInputCheck::Verdict& verdict,
                                                              std::string& error) const
{
    if (std::unique_ptr<TiXmlElement> tag = CXmlPlainStartTag::Read(text, limits))
        return tag;
    if (std::unique_ptr<TiXmlElement> plain = CXmlPlainTextElement::Read(text)) {
        if (CountXmlNodes(*plain) <= limits.maxNodes)
            return plain;
        verdict = CXmlInputCheck::Verdict::TooManyNodes;
        error = CXmlInputCheck::Describe(verdict, limits);
        return nullptr;
    }
    CXmlDom dom;
    verdict = dom.Read(AsTinyXmlTakesIt(std::move(text)), limits);
    if (verdict != CXmlInputCheck::Verdict::Safe) {
        error = CXmlInputCheck::Describe(verdict, limits);
        return nullptr;
    }
    if (dom.Error() || !dom.RootElement()) {
        error = dom.ErrorDesc();
        return nullptr;
    }
    return dom.TakeRootElement();
}
