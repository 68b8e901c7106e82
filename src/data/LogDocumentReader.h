#pragma once
// Reads the text of a log document in one pass with a streaming parser (libxml2's SAX2 push
// parser), a slice at a time as it comes from the file, so that a log of millions of samples
// never becomes a tree of elements: the root's small children
// ("ravl_version", "get_vehicle_id", "log_layout") and the small parts of "log_data" become
// TinyXML elements parsed from their own text, as a parse of the whole document would give
// them, and every sample goes straight into the stage of its channel (LogDataStage.h), where a
// channel element's attributes and parts wait packed until the log knows its parameters. Reading
// the staged "log_data" into a log then gives the channels, samples and reasons that
// CLogData::ReadFromXml gives for the parsed document.
//
// Bytes are taken as they are, whatever encoding the text names, as TinyXML takes them; so are
// control characters that XML does not allow, raw or as character references, in text and
// attribute values (a log's notes and texts hold them). Character references are read as a
// dashboard's are (XmlReferenceMend.h), however many digits they have; those left out of the
// elements read are told in one line for the document. Any other error of the text ends the
// read. Text nested deeper than kMaxXmlNesting is refused like everywhere else; what follows
// the root element is not read.
//
// Text that would make the parser take time with the square of its size is refused with its
// reason before the parser gets there: an element of more attributes than kMaxXmlAttributes
// (CXmlStreamCheck looks at each slice before the parser does), defaults for attributes from
// the document type, and more namespace declarations in scope than a few.
#include "data/LogDataStage.h"
#include "data/LogPartBounds.h"
#include "data/TextWindow.h"
#include "util/Utf8Validity.h"
#include "xml/XmlInputCheck.h"
#include "xml/XmlPlainStartTag.h"
#include "xml/XmlStreamCheck.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogData;
class CVehicleIdentifier;
class IProgress;
class TiXmlElement;
struct CLogDataStage;
struct CStagedChannel;
class CLogValueReader;
class CXmlLeftOutReferences;

struct _xmlError;

class CLogDocumentReader
{
public:
    CLogDocumentReader();
    ~CLogDocumentReader();
    CLogDocumentReader(const CLogDocumentReader&) = delete;
    CLogDocumentReader& operator=(const CLogDocumentReader&) = delete;

    // Parses the document; the progress counts the bytes parsed. False, with the reason in the
    // event log, for text that is no well-formed document or nests too deeply: nothing of it
    // is kept then. The text is not needed afterwards.
    bool Parse(const char* text, size_t size, IProgress* progress);
    // Parses the document of a log file as CSecureFile::LoadData reads it, a slice at a time as
    // it is read (from a container, deciphered and decompressed): the text is never held whole.
    bool ReadFile(const std::string& path, IProgress* progress);
    // Parses a text that source hands to its sink a slice at a time (each slice valid during the
    // call; total is the text's length); source may be asked twice, for a text that turns out
    // to be no UTF-8. Source answers false when it cannot hand the text over.
    using SliceSink = std::function<bool(const char* data, size_t size, int64_t total)>;
    using TextSource = std::function<bool(const SliceSink& sink)>;
    bool ParseSlices(const TextSource& source, IProgress* progress);

    // The root's first child element of each name; none when it has no such child.
    const TiXmlElement* GetToolInfo() const { return m_toolInfo.get(); }
    const TiXmlElement* GetVehicleInfo() const { return m_vehicleInfo.get(); }
    const TiXmlElement* GetLayout() const { return m_layout.get(); }
    // Whether the root has a "log_layout" that was left out: beyond the bounds of a dashboard,
    // or no text TinyXML reads (the event log tells why).
    bool IsLayoutLeftOut() const { return m_layoutLeftOut; }
    bool HasLogData() const;
    // The parts of the log left out beyond their bounds (LogPartBounds.h); a channel's part
    // names its channel once the log data are read.
    const CLogPartBounds& GetPartBounds() const { return m_bounds; }
    // Reads the root's first "log_data" into the log (CLogData::ReadFromStage); its samples
    // move into the log's channels, so it is read once.
    bool ReadLogData(CLogData& log, const CVehicleIdentifier* fallbackVehicle);

private:
    // What an open element is to the reader.
    enum class Kind { Root, LogData, Bus, Channel, Values, Ignored };
    using PartBound = CLogPartBounds::Kind;
    struct Capture;

    // The attributes of a start tag as the parser gives them.
    struct Attributes;
    struct Callbacks;

    void Start(const char* name, const Attributes& attributes);
    void End();
    Kind StartChild(Kind parent, const char* name, const Attributes& attributes);
    void StartLogDataChild(const char* name);
    Kind StartBus(const Attributes& attributes);
    Kind StartChannel(const Attributes& attributes);
    // A channel element of no address: its values are read for their times alone.
    Kind PassOverChannel();
    bool ReadsOnItsOwn(const Attributes& attributes);
    void StartChannelChild(const char* name);
    void ReadValue(const Attributes& attributes);
    void ReadFirstValue();
    void StoreTagValue();
    void StoreValue(const char* time, const char* data);
    void CaptureElement(std::unique_ptr<TiXmlElement>* target, const char* name, PartBound bound);
    void CountCapturedNodes(size_t nodes);
    void LeaveOutPart(const Capture& capture, const std::string& reason);
    bool FindStartTag(size_t& start, size_t& end, int& line);
    int StartTagLine();
    size_t ParserOffset() const;
    bool StartTagText(std::string& tag);
    std::unique_ptr<TiXmlElement> ParseStartTag();
    bool ReadStartTagAttributes();
    std::unique_ptr<TiXmlElement> ReadStartTag(std::string tag);
    // The bookkeeping of an element's end, once what it captured is handled.
    void EndElement();
    void ReadLayout(const Capture& capture, std::string text);
    std::string AsTinyXmlTakesIt(std::string text) const;
    std::unique_ptr<TiXmlElement> ReadPart(const Capture& capture, std::string text);
    std::unique_ptr<TiXmlElement> ReadElement(std::string text, const CXmlInputCheck::Limits& limits,
                                              CXmlInputCheck::Verdict& verdict, std::string& error) const;
    void Fail(const std::string& reason);
    void NoteParserError(const _xmlError* error);
    bool DigitsReadAsText() const;
    bool Begin(bool latin1);
    bool FeedSlice(const char* data, size_t size, IProgress* progress);
    bool ParseSlice(const char* data, size_t size, IProgress* progress);
    const char* ParserBytes(const char* data, size_t size);
    void ShowProgress(IProgress* progress);
    bool Finish(IProgress* progress);
    bool FinishWithoutRoot();
    bool CheckParser();
    bool ParseSlices(const TextSource& source, IProgress* progress, bool checkedBySource);
    bool TryParse(bool latin1, const TextSource& source, IProgress* progress);
    bool ReadAgainAsLatin1() const;
    bool Refuse();
    void Reset();

    struct Parser;
    std::unique_ptr<Parser> m_parser;
    // The errors the parser reported that end the read, and the first of them.
    int m_refusedErrors = 0;
    int m_refusedLine = 0;
    // Where in the text the parser stood at the first of them, and its code.
    size_t m_refusedOffset = 0;
    int m_refusedCode = 0;
    std::string m_refusedMessage;
    // Whether the parser read a character reference otherwise than TinyXML does since the last
    // start tag it reported.
    bool m_referenceMisread = false;
    // Bytes above 127 are read as ISO-8859-1, so every byte goes through as it is, as TinyXML
    // takes it; without such bytes the text is read as UTF-8, byte for byte as well.
    bool m_latin1 = false;
    bool m_sawHighByte = false;
    // Whether the bytes the parser got as UTF-8 are UTF-8.
    CUtf8Validity m_utf8Validity;
    // A part of the text with its raw control characters stood in for, while the parser reads it.
    std::string m_parserBytes;
    CTextWindow m_window;
    // The first bytes, until it is known whether they are a UTF-8 byte-order mark.
    std::string m_start;
    bool m_startDone = false;
    // Whether every byte so far was white space.
    bool m_blank = true;
    int64_t m_total = 0;
    int64_t m_done = 0;
    // The most bytes the progress has shown in all readings of the text.
    int64_t m_progressShown = 0;
    // Whether TinyXML would take the text as UTF-8 (a byte-order mark, or a declaration that
    // names UTF-8 or no encoding): each element parsed from its own text is taken the same way.
    bool m_utf8 = false;
    std::string m_failure;
    bool m_rootDone = false;
    // Gathers the character references left out of the elements read from their own texts
    // while the text is parsed.
    CXmlLeftOutReferences* m_leftOut = nullptr;
    // The start tags of the text, unless its source checks them as it reads (ReadFile).
    CXmlStreamCheck m_streamCheck;
    bool m_checkedBySource = false;

    std::vector<Kind> m_open;
    // The namespace declarations in scope of each open element.
    std::vector<size_t> m_namespaces;
    std::vector<Capture> m_captures;
    std::unique_ptr<TiXmlElement> m_toolInfo;
    std::unique_ptr<TiXmlElement> m_vehicleInfo;
    std::unique_ptr<TiXmlElement> m_layout;
    bool m_layoutLeftOut = false;
    CLogPartBounds m_bounds;
    bool m_toolSeen = false;
    bool m_vehicleSeen = false;
    bool m_layoutSeen = false;

    std::unique_ptr<CLogDataStage> m_stage;
    bool m_notesSeen = false;
    bool m_identSeen = false;
    bool m_inputsSeen = false;
    bool m_busChannelsBegun = false;
    // The bus element read last, and whether the stage holds it yet.
    CLogDataStage::Bus m_bus;
    bool m_busStaged = false;
    CStagedChannel* m_channel = nullptr;
    // The channel element of no address read last: its values are read for their times alone.
    CStagedChannel m_passedOver;
    bool m_thresholdSeen = false;
    bool m_onSeen = false;
    bool m_offSeen = false;
    bool m_valuesSeen = false;
    std::unique_ptr<TiXmlElement> m_valuesElement;
    // The name and attributes of the last start tag read without an element, their room used
    // again for the next.
    std::string m_tagName;
    std::vector<CXmlTagAttribute> m_tagAttributes;
    std::unique_ptr<CLogValueReader> m_valueReader;
    int32_t m_valueIndex = 0;
};
