// velmora-fuzz-seeds: writes the seed corpora of the fuzz targets, a few small sound inputs and
// edge cases each, with the program's own writers under the build's key file (the legacy log
// comes from the emulated tuner, since the program only reads that format).
//
//     velmora-fuzz-seeds CORPUS_FOLDER
#include "EngineModel.h"
#include "LegacyLog.h"
#include "LinkFuzzSupport.h"
#include "ToolReplies.h"
#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecordMgr.h"
#include "util/LzfEncoder.h"
#include "util/SecureFile.h"
#include "xml/XmlDom.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Root of the corpus, set from the command line in main before any seed is written; each target
// gets a subfolder of it named after the target.
std::filesystem::path g_corpus;

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void WriteSeed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    // The target's folder is created on demand, so the corpus folder may start empty or not exist
    // yet.
    const std::filesystem::path folder = g_corpus / target;
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in an error state, so the write is skipped and flush reports
    // false; an existing seed of the same name is overwritten because of trunc.
    if (!file.flush())
        StopFuzzing("cannot write " + (folder / name).string());
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty result and no error.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The container the program saves for these bytes.
Bytes Container(const Bytes& bytes)
{
    const std::string path = Scratch().NewFile(".log");
    CSecureFile file;
    // SaveData takes an int32_t size, so the bytes must stay below 2^31.
    if (!file.SaveData(bytes.data(), static_cast<int32_t>(bytes.size()), path))
        StopFuzzing("cannot save a container");
    return ReadFile(path);
}

// Three PIDs of the GM E40 test car, five samples each.
void RecordChannels(CLogData& log)
{
    // PID and value width in bytes: 0x0C takes two bytes, the other two take one.
    const struct
    {
        uint32_t pid;
        uint8_t size;
    } channels[] = {{0x0C, 2}, {0x0D, 1}, {0x05, 1}};
    for (const auto& c : channels) {
        std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().Create(kPidAddressType);
        address->SetAddress64(c.pid);
        address->SetModule("PCM");
        // FindOrAddParam returns the existing channel when the address is already in the log, so
        // the channel goes onto the legacy bus once per PID.
        CParamDescriptor* channel = log.FindOrAddParam(*address);
        log.AddToBus(CLogData::kLegacyBus, channel);
        for (int n = 0; n < 5; ++n) {
            CParamValue sample;
            // Raw values climb by 3 from 0x40 (0x40, 0x43, ... 0x4C) and times by 100 from 0 to
            // 400.
            sample.SetRawValue(static_cast<uint64_t>(0x40 + n * 3), c.size);
            sample.SetTime(static_cast<uint32_t>(n * 100));
            channel->AddSample(sample);
        }
    }
}

// A log document as the program saves one: tool, log data and a one-tab layout.
std::string LogDocumentText()
{
    CLogData log;
    log.SetNotes("Seed log");
    log.GetVehicleIdentifier().ParsePartNum("4100");
    log.GetVehicleIdentifier().GetVin().SetText("1G1YY22G965100000");
    RecordChannels(log);
    CXmlDom document;
    // LinkEndChild hands each element to its parent, so the document frees root, tool and the
    // released log data.
    auto* root = new TiXmlElement("log_document");
    document.LinkEndChild(root);
    auto* tool = new TiXmlElement("ravl_version");
    tool->SetAttribute("part", "4100");
    root->LinkEndChild(tool);
    root->LinkEndChild(log.WriteAsXml().release());
    // The layout's pid_address 12 is PID 0x0C, one of the recorded channels, so the tab refers to
    // a channel the log holds.
    CXmlDom layout("<log_layout version=\"1.0\"><tab_view selected=\"1\" caption=\"Chart 1\" "
                   "param_view_class=\"CParamChartView\"><param_tab_view><param_view>"
                   "<param pid_address=\"12\" setname=\"SAE\"/></param_view></param_tab_view></tab_view>"
                   "</log_layout>");
    // A clone is taken because the original root belongs to layout, which is destroyed at the end
    // of this function.
    root->LinkEndChild(layout.RootElement()->Clone());
    std::string text;
    document.GetRootXml(text);
    return text;
}

void WriteLogSeeds()
{
    const std::string text = LogDocumentText();
    WriteSeed("log_document", "saved.xml", BytesOf(text));
    WriteSeed("log_document", "no_parameters.xml",
              BytesOf("<log_document><log_data version=\"1.0\"><notes/></log_data></log_document>"));
    WriteSeed("log_document", "other_version.xml",
              BytesOf("<log_document><log_data version=\"2.0\"><parameters/></log_data></log_document>"));
    // Other writers leave control characters raw in texts.
    WriteSeed("log_document", "raw_control_characters.xml",
              BytesOf("<log_document><log_data version=\"1.0\"><notes>a\x01"
                      "b\x1F</notes><parameters><param pid_address=\"12\" name=\"n\x0B\"><on text=\"\x02\"/>"
                      "<values size=\"2\"><value time=\"0\" data=\"1\"/></values></param></parameters></log_data>"
                      "</log_document>"));

    // Channels the database does not know, with parts, before a known one that a second bus
    // goes on with.
    WriteSeed("log_document", "unknown_channels_and_two_buses.xml",
              BytesOf("<log_document><log_data version=\"1.0\"><vehicle_ident manufacturer=\"GM\" part=\"4100\"/>"
                      "<parameters busid=\"A\"><param pid_address=\"70000\"><threshold><minimum valid=\"1\" "
                      "value=\"1\"/></threshold><on text=\"x\"/><values size=\"2\"><value time=\"0\" data=\"1\"/>"
                      "</values></param><param pid_address=\"12\"><off text=\"o\"/><values size=\"2\"><value "
                      "time=\"0\" data=\"1\"/></values></param></parameters><parameters busid=\"B\"><param "
                      "pid_address=\"12\"><values size=\"2\"><value time=\"10\" data=\"2\"/></values></param>"
                      "</parameters></log_data></log_document>"));

    // The full document text goes in compressed; the four-byte "<x/>" gives the stored form that
    // shorterData edits.
    const Bytes saved = Container(BytesOf(text));
    WriteSeed("container", "compressed.log", saved);
    const Bytes stored = Container(BytesOf("<x/>"));
    WriteSeed("container", "stored.log", stored);
    Bytes trailing = saved;
    trailing.insert(trailing.end(), {'t', 'a', 'i', 'l'});
    WriteSeed("container", "bytes_after_payload.log", trailing);
    // Stored, the data may be shorter than the payload: N (at offset 30) is 3 of its 4 bytes.
    Bytes shorterData = stored;
    shorterData.at(30) = 3;
    WriteSeed("container", "stored_data_shorter.log", shorterData);
    // Dropping the last 8 bytes leaves a container whose payload ends early.
    WriteSeed("container", "cut_short.log", Bytes(saved.begin(), saved.end() - 8));
    WriteSeed("container", "plain.xml", BytesOf("<log_document><log_data version=\"1.0\"/></log_document>"));
}

// A slice length, the text's length (16 bits, least significant byte first) and the text's LZF
// payload, as the stream coder's target takes them.
Bytes LzfSeed(uint8_t slice, const Bytes& text)
{
    // Two length bytes, low first: a 3000-byte text gives 184 then 11 (11 * 256 + 184), so texts
    // must stay below 65536 bytes.
    Bytes seed = {slice, static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    CLzfEncoder encoder([&seed](const uint8_t* data, size_t size) { seed.insert(seed.end(), data, data + size); });
    encoder.Write(text.data(), text.size());
    encoder.Finish();
    return seed;
}

void WriteLzfSeeds()
{
    const std::string text = LogDocumentText();
    // The fuzzer adds 1 to the first byte, so 15 gives slices of 16 bytes; the cut to 3000 bytes
    // keeps the length within two bytes.
    WriteSeed("lzf_stream", "log_text.bin", LzfSeed(15, BytesOf(text.substr(0, 3000))));
    // Slice byte 0 gives one-byte slices, and 2000 equal bytes give long back references.
    WriteSeed("lzf_stream", "long_run.bin", LzfSeed(0, Bytes(2000, 'r')));
    Bytes farReach;
    for (size_t i = 0; i < 8192; ++i)
        farReach.push_back(static_cast<uint8_t>(i * 2654435761u >> 13));
    // Repeats the first 600 bytes, starting 8192 bytes after the original, so back references must
    // reach that far.
    farReach.insert(farReach.end(), farReach.begin(), farReach.begin() + 600);
    WriteSeed("lzf_stream", "farthest_reach.bin", LzfSeed(255, farReach));
}

void AppendBigEndian32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// "SIMPLEPACBEGI3": memory addresses with four data bytes.
Bytes MemoryFormatLog(int records)
{
    const std::string signature = "SIMPLEPACBEGI3";
    Bytes log(signature.begin(), signature.end());
    // The 14-byte signature is padded with zeros to a 32-byte header before the first record.
    log.resize(32, 0);
    for (int n = 0; n < records; ++n) {
        // Each record is three big-endian words: time in steps of 250, an address switching
        // between 0xFF8000 and 0xFF8004, and a data word.
        AppendBigEndian32(log, static_cast<uint32_t>(n * 250));
        AppendBigEndian32(log, 0xFF8000u + static_cast<uint32_t>(n % 2) * 4);
        AppendBigEndian32(log, 0x01020304u * static_cast<uint32_t>(n + 1));
    }
    // A last record follows the samples, with the next time, an all-ones address and zero data;
    // with 0 records it alone follows the header.
    AppendBigEndian32(log, static_cast<uint32_t>(records * 250));
    AppendBigEndian32(log, 0xFFFFFFFFu);
    AppendBigEndian32(log, 0);
    return log;
}

void WriteBinaryLogSeeds()
{
    WriteSeed("binary_log", "pid_format.bin", BuildLegacyLog(CEngineModel(), 4, 100));
    WriteSeed("binary_log", "memory_format.bin", MemoryFormatLog(4));
    WriteSeed("binary_log", "header_only.bin", MemoryFormatLog(0));
}

const char* const kSuccessReply = "<ravl_rpc seq='1'><ravl_rpc_response query='get_version' status='Success'>"
                                  "<ravl_version version='3.1' part='4100'/></ravl_rpc_response></ravl_rpc>";

void WriteToolReplySeeds()
{
    WriteSeed("tool_reply", "success.xml", BytesOf(kSuccessReply));
    WriteSeed("tool_reply", "bad_status.xml",
              BytesOf("<ravl_rpc seq='1'><ravl_rpc_response status='Success'/>"
                      "<ravl_rpc_response status='Busy'/><ravl_rpc_response/></ravl_rpc>"));
    WriteSeed("tool_reply", "other_sequence.xml", BytesOf("<ravl_rpc seq='2'><ravl_rpc_response/></ravl_rpc>"));
    WriteSeed("tool_reply", "no_sequence.xml", BytesOf("<ravl_rpc/>"));
    WriteSeed("tool_reply", "second_root.xml", BytesOf("<?xml version='1.0'?><note/><ravl_rpc seq='1'/>"));
    WriteSeed("tool_reply", "unclosed.xml", BytesOf("<ravl_rpc seq='1'><ravl_rpc_response>"));
    // A NUL byte after the XML, then four binary bytes, so the reader meets data after the text
    // ends.
    Bytes withPayload = BytesOf("<ravl_rpc seq='1'/>");
    withPayload.push_back(0);
    withPayload.insert(withPayload.end(), {0x13, 0x34, 0x00, 0xFF});
    WriteSeed("tool_reply", "payload.bin", withPayload);
}

void WriteLogDownloadSeeds()
{
    WriteSeed("log_download", "log.xml", BytesOf(LogDocument("4", "LOG0001", CEngineModel(), 3)));
    WriteSeed("log_download", "complaint.xml", BytesOf(LogDocument("4", "LOG0001", CEngineModel(), 3, "Log bad")));
    WriteSeed("log_download", "status_only.xml",
              BytesOf("<ravl_rpc seq='4'><ravl_rpc_response query='get_log_data' status='File Not Found'/>"
                      "</ravl_rpc>"));
    // Of the four names, '../up', '/abs' and the empty one must never come out of
    // CLogFileList::Read, since the download fuzzer traps on any name that fails IsSafeName.
    WriteSeed("log_download", "file_list.xml",
              BytesOf("<ravl_rpc seq='5'><ravl_rpc_response query='file_list_directory' status='Success'>"
                      "<file_list dir='data_logs' count='4'><file name='LOG0001'/><file name='../up'/>"
                      "<file name='/abs'/><file name=''/></file_list></ravl_rpc_response></ravl_rpc>"));
}

void WriteFrameSeeds()
{
    const LinkSecret secret = ProgramLinkSecret();
    // chunkBytes defaults to the link's chunk limit, so most messages go as one chunk plus the
    // closing empty frame.
    const auto frame = [&secret](const Bytes& message, size_t chunkBytes = RSLIP_CHUNK_DATA_LIMIT) {
        return FrameMessage(secret, message.data(), message.size(), chunkBytes);
    };
    const Bytes reply = BytesOf(kSuccessReply);
    WriteSeed("frames", "reply.bin", frame(reply));

    Bytes withPayload = reply;
    // A NUL, then 40 bytes of n * 37 wrapped to a byte (0, 37, 74, ...).
    withPayload.push_back(0);
    for (int n = 0; n < 40; ++n)
        withPayload.push_back(static_cast<uint8_t>(n * 37));
    WriteSeed("frames", "payload.bin", frame(withPayload));

    std::string repeated;
    for (int n = 0; n < 12; ++n)
        repeated += "<ravl_rpc_response status='Success'/>";
    WriteSeed("frames", "compressed.bin", frame(BytesOf("<ravl_rpc seq='1'>" + repeated + "</ravl_rpc>")));
    // With 48-byte chunks the same reply takes several frames, numbered in sequence from 0.
    WriteSeed("frames", "chunks.bin", frame(reply, 48));

    // Before any message: stray END bytes, an escape pair, a zero byte and one more END.
    Bytes noise = {RSLIP_END, RSLIP_END, RSLIP_ESC, RSLIP_ESC_ESC, 0x00, RSLIP_END};
    // Framed once and appended twice, so both copies are the same bytes; FrameMessage's salts
    // depend only on the bytes written, so rerunning gives the same seed.
    const Bytes twoMessages = frame(BytesOf("<ravl_rpc seq='7'/>"));
    noise.insert(noise.end(), twoMessages.begin(), twoMessages.end());
    noise.insert(noise.end(), twoMessages.begin(), twoMessages.end());
    WriteSeed("frames", "noise_and_two_messages.bin", noise);
}

// The support file the program writes for the test car, as text.
void WriteVehicleSeeds()
{
    // Set before OpenProgramDatabase and the save below, so code that reads the variable from here
    // on sees the scratch folder.
    setenv("XDG_DOCUMENTS_DIR", Scratch().Path().c_str(), 1);
    OpenProgramDatabase();
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum("4100");
    vehicle.GetVin().SetText("1G1YY22G965100000");
    g_PidRecordMgr.SetVehicle(vehicle);
    g_PidRecordMgr.Load(false);
    // After Load, one PID is marked supported and one not, so the saved file holds both states.
    g_PidRecordMgr.SetSupportedByAddress(0x0C, true);
    g_PidRecordMgr.SetSupportedByAddress(0x0D, false);
    const std::string key = vehicle.GetVinOrCalId();
    if (!g_PidRecordMgr.SavePidSupportedInfo(key))
        StopFuzzing("cannot save the vehicle file");
    CSecureFile file;
    // The saved file is read back through CSecureFile, and the seed is the data it yields, not the
    // file on disk.
    if (!file.LoadData(CPidRecordMgr::SupportFilePath(key)))
        StopFuzzing("cannot read the vehicle file back");
    WriteSeed("vehicle_file", "saved.veh.txt", Bytes(file.GetData(), file.GetData() + file.GetSize()));
    WriteSeed("vehicle_file", "other_version.veh.txt",
              BytesOf("<vehicle version='0.1'><parameters module='PCM'><param pid_address='12' supported='1'/>"
                      "</parameters></vehicle>"));
}

std::string HexOf(size_t count, uint8_t first)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t n = 0; n < count; ++n) {
        // Each byte is first + n * 7, wrapped to 8 bits, written as two upper-case digits:
        // HexOf(3, 0x41) is "41484F", and HexOf(40, ...) gives 80 digits.
        const uint8_t byte = static_cast<uint8_t>(first + n * 7);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Key files of made-up values, never the program's own.
void WriteKeyFileSeeds()
{
    // A comment, a blank line, spaces on both sides of '=' or none, leading blanks and a CRLF line
    // ending, with all four keys.
    WriteSeed("key_file", "complete.keys",
              BytesOf("# made-up keys\n\nstorage_key = " + HexOf(40, 0x41) + "\n  storage_mask_left=" + HexOf(4, 0x10) +
                      "\nstorage_mask_right = " + HexOf(4, 0x20) + "\r\nlink_secret = " + HexOf(24, 0x30) + "\n"));
    // The storage key starts with a zero byte and still has 40 bytes; the link secret has 23, one
    // fewer than in complete.keys.
    WriteSeed("key_file", "zero_byte_and_short.keys",
              BytesOf("storage_key = 00" + HexOf(39, 0x41) + "\nlink_secret = " + HexOf(23, 1) + "\n"));
    // Three digits, an odd count that cannot form whole bytes.
    WriteSeed("key_file", "odd_digits.keys", BytesOf("storage_key = ABC\n"));
    // The same key given twice, with different values.
    WriteSeed("key_file", "twice.keys", BytesOf("link_secret = 00\nlink_secret = 01\n"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-fuzz-seeds CORPUS_FOLDER\n");
        return 2;
    }
    // Must be set before any Write...Seeds call, since WriteSeed builds every path on it.
    g_corpus = argv[1];
    // Installed first, before Container and WriteVehicleSeeds save through CSecureFile.
    InstallProgramStorageKeys();
    WriteLogSeeds();
    WriteLzfSeeds();
    WriteBinaryLogSeeds();
    WriteToolReplySeeds();
    WriteLogDownloadSeeds();
    // Reads the link secret from the program's key file and stops the run if that file cannot be
    // loaded.
    WriteFrameSeeds();
    // Changes XDG_DOCUMENTS_DIR for the rest of the process, so it runs after the seeds that do
    // not need it.
    WriteVehicleSeeds();
    WriteKeyFileSeeds();
    return 0;
}
