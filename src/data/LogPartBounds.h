#pragma once
// How far the parts of a log document that are read into trees of their own may grow, and the
// channels a log may hold; and which parts a read left out beyond their bounds. A part the log
// reads without (the tool's and the vehicle's identity, the notes, a channel's threshold and
// states, the dashboard, the channels beyond the most) is left out, and the log opens without it:
// what was left out is told in the event log at the end of the read, and to the user, who would
// lose it with the next save. No log this program or the tuner writes comes near the bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CStagedChannel;

class CLogPartBounds
{
public:
    // The log's own parts ("ravl_version", "get_vehicle_id", "notes", "vehicle_ident",
    // "analog_inputs") each, a channel's part ("threshold", "on", "off"; this program writes 9
    // nodes or fewer) each and the channels' parts together, in nodes as the check counts them
    // (XmlInputCheck.h). A dashboard is bounded as a dashboard file is (LayoutLimits.h).
    static constexpr size_t kMaxLogPartNodes = size_t(1) << 17;
    static constexpr size_t kMaxChannelPartNodes = 1024;
    static constexpr size_t kMaxChannelPartsNodes = size_t(1) << 18;
    // The channel elements of parameters the log knows that a log holds: each makes or joins a
    // channel of the log. A tuner streams a few hundred parameters at most. Elements of
    // parameters the log does not know (a save keeps every channel a legacy log held) are passed
    // over and count for none.
    static constexpr size_t kMaxChannels = 8192;
    // The attributes of an element read on its own, again and again ("log_data", a bus, a
    // channel, its values, a value); this program writes 5 or fewer.
    // TinyXML looks for each attribute among those before it, so a parse of such elements takes
    // time with the square of their attributes, and each attribute kept takes about 130 bytes.
    // An element of more refuses the log.
    static constexpr int kMaxElementAttributes = 64;

    // How a part is bounded, and what becomes of the log when it is beyond its bound: the
    // dashboard and a part the log reads without are left out; the log is refused without a part
    // that decides how its samples are named and converted.
    enum class Kind { Layout, LeftOut, Needed, OfChannel };

    // A part left out: its element's name and the line it begins on (the channels of a legacy
    // log: the record); a channel's part names its channel as the file does (its first
    // attribute), and by the name the log gives the channel once it is read.
    struct LeftOutPart
    {
        std::string name;
        int64_t line = 0;
        const char* place = "line";
        std::string reason;
        std::string channelAttribute;
        const CStagedChannel* channel = nullptr;
        std::string channelName;
    };

    // The nodes a part of the kind may hold.
    static size_t MaxNodes(Kind kind);
    // Why a part is beyond its bound, which was maxNodes when it began.
    static std::string Reason(Kind kind, size_t maxNodes);
    // The nodes the parts of the channels a log knows may still hold together: those of a
    // channel element of no parameter the log knows count for none, so they are counted as
    // each element is bound.
    size_t ChannelPartsRoom() const;
    // The nodes of a channel's part that was kept.
    void CountChannelPart(size_t nodes);
    // How a part names its channel: by the element's first attribute (its address, in the logs of
    // this program and the tuner), cut short where it is long.
    static std::string ChannelAttribute(const std::pair<std::string_view, std::string_view>& first);

    // Whether a log that holds this many channel elements of known parameters may take one more.
    static bool TakesChannel(size_t channels) { return channels < kMaxChannels; }
    // The channel elements of known parameters beyond the most are left out, once the log is
    // read: the first is told with its line, in the event log at once, and the rest are counted.
    void LeaveOutChannels(int line, size_t count);
    // The channels of a legacy log beyond the most, count of them, are left out: told with the
    // record that names the first.
    void LeaveOutRecordChannels(int64_t record, size_t count);

    void LeaveOut(LeftOutPart part);
    // The parts left out: the first few, with their reasons, and how many there were in all
    // (channels beyond the most count as one).
    const std::vector<LeftOutPart>& GetTold() const { return m_told; }
    size_t GetLeftOutCount() const { return m_leftOutCount; }
    bool LeftOutAny() const { return m_leftOutCount > 0; }
    // The channels a read left out beyond the most it may hold.
    size_t GetChannelsLeftOut() const { return m_channelsLeftOut; }
    // The channels of the parts told get the names the log gave them (CStagedChannel::bound),
    // once it is read and before its stage goes.
    void NameChannels();

    // One line for each part told, and one for the rest, in the event log, as the method's: those
    // left out since the last report (a read of the text leaves out some, a read of its log data
    // others).
    void Report(const char* method = "CLogDocumentReader::Parse");
    // Which part it is, after "the" or "The log's": ""threshold" of the channel "RPM"
    // (pid_address="12") at line 3".
    std::string Describe(const LeftOutPart& part) const;

    void Reset();

private:
    static constexpr size_t kToldParts = 8;

    void LeaveOutChannelsAt(int64_t position, size_t count, const char* place);

    std::vector<LeftOutPart> m_told;
    size_t m_leftOutCount = 0;
    size_t m_toldReported = 0;
    size_t m_countReported = 0;
    size_t m_channelPartNodes = 0;
    size_t m_channelsLeftOut = 0;
};
