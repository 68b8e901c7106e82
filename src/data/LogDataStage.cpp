/*
 * Holds each staged channel element as offsets into two NUL-separated strings, and rebuilds its
 * TinyXML element and parts only when the channel is bound. AddChannel appends the element's name
 * and attributes to packed, sharing the previous channel's range when the bytes repeat. PackPart
 * appends each part's name, line and text to packedParts. MakeElement, AttributeOf and
 * FirstAttribute walk a range with PackedTexts, while AddParts reparses each part under a node
 * limit and charges it to the bounds. CStagedSamples keeps a bitmap of raw values once a channel
 * grows large, so GetDistinct can list them.
 */
#include "data/LogDataStage.h"

#include "data/LogPartBounds.h"
#include "xml/XmlDom.h"
#include "xml/XmlInputCheck.h"
#include "xml/XmlLeftOutReferences.h"

#include <string>

#include <tinyxml.h>

namespace {

// Below this many samples every sample is converted for the range; a channel with more keeps a
// bit per raw value below 2^16.
const size_t kCountedFrom = 4096;
// 2^16 values make a bitmap of 1024 words of 64 bits, or 8 KiB, per counted channel.
const uint64_t kDistinctValues = 1u << 16;

// Value 1000 sets bit 40 of word 15, since 1000 = 15 * 64 + 40; the caller keeps the value below
// 64 times the vector's size.
void SetBit(std::vector<uint64_t>& bits, uint64_t value)
{
    bits[value / 64] |= uint64_t(1) << (value % 64);
}

// The texts of one channel element in the packed names and values, or in its packed parts, one
// after the other.
class PackedTexts
{
public:
    PackedTexts(const std::string& packed, size_t begin, size_t end)
        : m_at(packed.data() + begin), m_end(packed.data() + end)
    {
    }
    PackedTexts(const std::string& packed, const CStagedChannel& channel)
        : PackedTexts(packed, channel.packedBegin, channel.packedEnd)
    {
    }
    bool AtEnd() const { return m_at >= m_end; }
    // Each text is read up to its NUL and the cursor steps past it; callers take a value right
    // after its name without checking AtEnd, which holds because AddChannel always packs the two
    // together.
    std::string_view Next()
    {
        const std::string_view text(m_at);
        m_at += text.size() + 1;
        return text;
    }

private:
    const char* m_at;
    const char* m_end;
};

} // namespace

CStagedChannel::CStagedChannel() = default;
CStagedChannel::~CStagedChannel() = default;

void CStagedSamples::NoteDistinct(const CParamValue& sample)
{
    if (!distinctKnown)
        return;
    const uint64_t raw = sample.GetRawValue();
    // A float, a value of 2^16 or more, or a byte count unlike the earlier samples' ends counting
    // for good and frees the bitmap; the first sample only sets rawCount.
    if (sample.IsRawFloat() || raw >= kDistinctValues || (samples.size() > 1 && sample.GetRawCount() != rawCount)) {
        distinctKnown = false;
        distinctRaws.clear();
        distinctRaws.shrink_to_fit();
        return;
    }
    rawCount = sample.GetRawCount();
    if (!distinctRaws.empty()) {
        SetBit(distinctRaws, raw);
    } else if (samples.size() >= kCountedFrom) {
        distinctRaws.assign(kDistinctValues / 64, 0);
        for (const CStoredSample& stored : samples)
            SetBit(distinctRaws, stored.ToValue().GetRawValue());
    }
}

bool CStagedSamples::GetDistinct(std::vector<uint32_t>& distinct) const
{
    // Also false for a channel below kCountedFrom samples, whose bitmap was never built.
    if (!distinctKnown || distinctRaws.empty())
        return false;
    size_t count = 0;
    for (const uint64_t word : distinctRaws)
        count += static_cast<size_t>(__builtin_popcountll(word));
    distinct.reserve(count);
    for (size_t word = 0; word < distinctRaws.size(); ++word) {
        // Clearing the lowest set bit and taking its index yields values in ascending order: word
        // 15 with bit 40 set gives 1000.
        for (uint64_t bits = distinctRaws[word]; bits != 0; bits &= bits - 1)
            distinct.push_back(static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    }
    return true;
}

CLogDataStage::CLogDataStage() = default;
CLogDataStage::~CLogDataStage() = default;

CStagedChannel& CLogDataStage::AddChannel(const TiXmlElement& element, int line)
{
    // Packed as name NUL, then name NUL value NUL for each attribute, the layout MakeElement and
    // AttributeOf walk back.
    const size_t begin = packed.size();
    packed += element.ValueStr();
    packed += '\0';
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        packed += attribute->NameTStr();
        packed += '\0';
        packed += attribute->ValueStr();
        packed += '\0';
    }
    CStagedChannel& channel = channels.emplace_back();
    channel.bus = buses.empty() ? 0 : static_cast<uint32_t>(buses.size() - 1);
    channel.line = line;
    channel.packedBegin = begin;
    channel.packedEnd = packed.size();
    // A channel repeated element after element keeps one copy of its name and attributes.
    if (channels.size() > 1) {
        const CStagedChannel& previous = channels[channels.size() - 2];
        const size_t size = previous.packedEnd - previous.packedBegin;
        // Sizes are compared before bytes; on a match the new bytes are cut off and both channels
        // share one range, which SameElement then recognises.
        if (size == channel.packedEnd - begin && packed.compare(begin, size, packed, previous.packedBegin, size) == 0) {
            packed.resize(begin);
            channel.packedBegin = previous.packedBegin;
            channel.packedEnd = previous.packedEnd;
        }
    }
    return channel;
}

bool CLogDataStage::SameElement(const CStagedChannel& one, const CStagedChannel& other)
{
    return one.bus == other.bus && one.packedBegin == other.packedBegin && one.packedEnd == other.packedEnd;
}

void CLogDataStage::PackPart(const char* name, int line, const std::string& text, CStagedChannel& channel)
{
    // Equal bounds mean no part yet, so the first part starts the range; later parts only move
    // partsEnd, so no other channel's parts may be packed in between.
    if (channel.partsBegin == channel.partsEnd)
        channel.partsBegin = packedParts.size();
    packedParts += name;
    packedParts += '\0';
    packedParts += std::to_string(line);
    packedParts += '\0';
    packedParts += text;
    packedParts += '\0';
    channel.partsEnd = packedParts.size();
}

std::unique_ptr<TiXmlElement> CLogDataStage::MakeElement(const CStagedChannel& channel) const
{
    // The first text is the element's name; the rest come in name and value pairs.
    PackedTexts texts(packed, channel);
    auto element = std::make_unique<TiXmlElement>(std::string(texts.Next()));
    while (!texts.AtEnd()) {
        const std::string_view name = texts.Next();
        element->SetAttribute(std::string(name), std::string(texts.Next()));
    }
    return element;
}

void CLogDataStage::AddParts(const CStagedChannel& channel, TiXmlElement& element)
{
    // The character references a part's text left out were told when it was read.
    CXmlLeftOutReferences toldBefore;
    CXmlInputCheck::Limits limits;
    limits.maxNodes = CLogPartBounds::kMaxChannelPartNodes;
    PackedTexts texts(packedParts, channel.partsBegin, channel.partsEnd);
    while (!texts.AtEnd()) {
        const std::string_view name = texts.Next();
        const int line = std::stoi(std::string(texts.Next()));
        CXmlDom dom;
        const bool read = dom.Read(std::string(texts.Next()), limits) == CXmlInputCheck::Verdict::Safe &&
                          !dom.Error() && dom.RootElement();
        // The text was read so once already.
        if (!read)
            continue;
        std::unique_ptr<TiXmlElement> part = dom.TakeRootElement();
        const size_t nodes = CountXmlNodes(*part);
        // Without bounds every readable part is kept; with them, a part larger than the room still
        // left is recorded as left out, and only kept parts are charged.
        if (bounds && nodes > bounds->ChannelPartsRoom()) {
            CLogPartBounds::LeftOutPart leftOut;
            leftOut.name = name;
            leftOut.line = line;
            leftOut.reason = CLogPartBounds::Reason(CLogPartBounds::Kind::OfChannel, bounds->ChannelPartsRoom());
            leftOut.channel = &channel;
            leftOut.channelAttribute = CLogPartBounds::ChannelAttribute(FirstAttribute(channel));
            bounds->LeaveOut(std::move(leftOut));
            continue;
        }
        if (bounds)
            bounds->CountChannelPart(nodes);
        element.LinkEndChild(part.release());
    }
}

std::string_view CLogDataStage::AttributeOf(const CStagedChannel& channel, std::string_view name) const
{
    PackedTexts texts(packed, channel);
    texts.Next();
    while (!texts.AtEnd()) {
        const std::string_view attribute = texts.Next();
        const std::string_view value = texts.Next();
        if (attribute == name)
            return value;
    }
    // A missing attribute and an empty value both give an empty view.
    return {};
}

std::pair<std::string_view, std::string_view> CLogDataStage::FirstAttribute(const CStagedChannel& channel) const
{
    PackedTexts texts(packed, channel);
    texts.Next();
    if (texts.AtEnd())
        return {};
    const std::string_view name = texts.Next();
    return {name, texts.Next()};
}
