#include "util/SecureFile.h"
#include "TestStorageKeys.h"
#include "TestSupport.h"
#include "util/UiInterfaces.h"

#include <gtest/gtest.h>

#include <liblzf/lzf.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>

namespace {

const size_t kHeaderSize = 34;

std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string RepetitiveXml(size_t count)
{
    std::string xml = "<log_data version='1.0'>";
    for (int i = 0; xml.size() < count; ++i)
        xml += "<sample t='" + std::to_string(i * 50) + "' v='12.5'/>";
    return xml.substr(0, count);
}

int32_t IntAt(const std::string& file, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, file.data() + offset, 4);
    return value;
}

void PutIntAt(std::string& file, size_t offset, int32_t value)
{
    std::memcpy(&file[offset], &value, 4);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A container with a header of our choosing: the payload is enciphered as the program does,
// padded with zeros to the next block.
std::string Container(uint8_t flag, int32_t enciphered, int32_t payloadLength, int32_t original, std::string payload)
{
    payload.resize((payload.size() + 7) / 8 * 8, '\0');
    StorageCipher cipher;
    MakeStorageCipher(TestStorageKeys(), cipher);
    blowfish_encrypt_blocks(cipher.context, reinterpret_cast<uint8_t*>(payload.data()), payload.size());
    std::string file("\x11\0\0\0SecureFile:V1.00:", 21);
    file += static_cast<char>(flag);
    for (const int32_t value : {enciphered, payloadLength, original})
        file.append(reinterpret_cast<const char*>(&value), 4);
    return file + payload;
}

class FakePrompter : public IFileErrorPrompter
{
public:
    FakePrompter() { g_FileErrorPrompter = this; }
    ~FakePrompter() { g_FileErrorPrompter = nullptr; }
    void ShowFileError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

class SecureFileTest : public testing::Test
{
protected:
    void SetUp() override { InstallTestStorageKeys(); }

    bool Save(const std::string& data, const std::string& path)
    {
        CSecureFile file;
        return file.SaveData(data.data(), static_cast<int32_t>(data.size()), path);
    }

    // Loads the path and checks that it fails with exactly one log line holding expected.
    void ExpectLoadFails(const std::string& path, const std::string& expected, const std::string& what)
    {
        CapturedLog log;
        CSecureFile file;
        EXPECT_FALSE(file.LoadData(path)) << what;
        EXPECT_EQ(file.GetSize(), 0) << what;
        EXPECT_EQ(file.GetData(), nullptr) << what;
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_NE(lines[0].find(expected), std::string::npos) << what << ": " << lines[0];
    }

    // ReadText fails on the path as LoadData does, with the same single log line.
    void ExpectReadFails(const std::string& path, const std::string& expected, const std::string& what)
    {
        CapturedLog log;
        EXPECT_FALSE(CSecureFile::ReadText(path, [](const char*, size_t, int64_t) { return true; })) << what;
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_NE(lines[0].find(expected), std::string::npos) << what << ": " << lines[0];
    }

    // The text as ReadText hands it over, and how many slices it took.
    std::string ReadText(const std::string& path, int& slices)
    {
        std::string text;
        slices = 0;
        const bool read = CSecureFile::ReadText(path, [&](const char* data, size_t size, int64_t total) {
            text.append(data, size);
            EXPECT_LE(static_cast<int64_t>(text.size()), total);
            ++slices;
            return true;
        });
        EXPECT_TRUE(read) << path;
        return text;
    }

    ScopedTempDir m_folder;
    std::string m_path = m_folder.Path() + "/log.vlg";
};

} // namespace

TEST_F(SecureFileTest, DataComesBackWhateverItsLength)
{
    for (const size_t length : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(1) << 20}) {
        for (const std::string& data : {RandomBytes(length, static_cast<unsigned>(length)), RepetitiveXml(length)}) {
            ASSERT_TRUE(Save(data, m_path)) << length;
            CSecureFile file;
            ASSERT_TRUE(file.LoadData(m_path)) << length;
            ASSERT_EQ(file.GetSize(), static_cast<int32_t>(length));
            EXPECT_EQ(std::string(file.GetData(), length), data) << length;
            EXPECT_EQ(file.GetData()[length], '\0') << "a zero byte follows the data";
        }
    }
}

// The data is compressed whenever LZF's output is no longer than the data, and stored otherwise.
TEST_F(SecureFileTest, CompressedWheneverTheOutputFitsInTheDataLength)
{
    struct Case
    {
        const char* what;
        std::string data;
        char flag;
        int32_t payload;
    };
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const Case cases[] = {
        {"ten bytes LZF cannot shrink", "0123456789", 0, 10},
        {"71 bytes that compress to 70", alphabet + alphabet.substr(0, 9), 1, 70},
        {"43 bytes that compress to exactly 43", "llikckckckkqocqdglefgaqmajclhfqfgbloqmbjbkq", 1, 43},
        {"70 bytes whose output would be 70 but LZF keeps a margin", alphabet + alphabet.substr(0, 8), 0, 70},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Save(c.data, m_path)) << c.what;
        const std::string bytes = ReadFileBytes(m_path);
        EXPECT_EQ(bytes[21], c.flag) << c.what;
        EXPECT_EQ(IntAt(bytes, 26), c.payload) << c.what;
        EXPECT_EQ(IntAt(bytes, 30), static_cast<int32_t>(c.data.size())) << c.what;
        CSecureFile file;
        ASSERT_TRUE(file.LoadData(m_path)) << c.what;
        EXPECT_EQ(std::string(file.GetData(), static_cast<size_t>(file.GetSize())), c.data) << c.what;
    }
}

// Headers that the loader accepts with nothing to unpack load as empty data.
TEST_F(SecureFileTest, EmptyDataLoadsAsEmpty)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"compressed, nothing stored", Container(1, 0, 0, 0, "")},
        {"stored, nothing stored", Container(0, 0, 0, 0, "")},
        {"compressed block of which nothing is data", Container(1, 8, 8, 0, "\x1F\x01\x02\x03\x04\x05\x06\x07")},
    };
    for (const Case& c : cases) {
        WriteFile(m_path, c.bytes);
        CapturedLog log;
        CSecureFile file;
        ASSERT_TRUE(file.LoadData(m_path)) << c.what;
        EXPECT_EQ(file.GetSize(), 0) << c.what;
        ASSERT_NE(file.GetData(), nullptr) << c.what;
        EXPECT_EQ(file.GetData()[0], '\0') << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what;
    }
}

TEST_F(SecureFileTest, TheHeaderDescribesThePayload)
{
    ASSERT_TRUE(Save("0123456789", m_path));
    std::string bytes = ReadFileBytes(m_path);
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x11\0\0\0SecureFile:V1.00:", 21));
    EXPECT_EQ(bytes[21], 0) << "ten bytes LZF cannot shrink are stored";
    EXPECT_EQ(IntAt(bytes, 22), 16);
    EXPECT_EQ(IntAt(bytes, 26), 10);
    EXPECT_EQ(IntAt(bytes, 30), 10);
    EXPECT_EQ(bytes.size(), kHeaderSize + 16);
    EXPECT_EQ(bytes.find("0123456789"), std::string::npos) << "the payload is enciphered";

    const std::string xml = RepetitiveXml(20000);
    ASSERT_TRUE(Save(xml, m_path));
    bytes = ReadFileBytes(m_path);
    EXPECT_EQ(bytes[21], 1) << "a repetitive text is compressed";
    EXPECT_LT(IntAt(bytes, 26), 20000 / 4);
    EXPECT_EQ(IntAt(bytes, 22), (IntAt(bytes, 26) + 7) / 8 * 8);
    EXPECT_EQ(IntAt(bytes, 30), 20000);
    EXPECT_EQ(bytes.size(), kHeaderSize + static_cast<size_t>(IntAt(bytes, 22)));
}

TEST_F(SecureFileTest, ThePaddingOfTheLastBlockIsZeros)
{
    const std::string data = "nine byte";
    ASSERT_TRUE(Save(data, m_path));
    std::string payload = ReadFileBytes(m_path).substr(kHeaderSize);
    ASSERT_EQ(payload.size(), 16u);
    StorageCipher cipher;
    MakeStorageCipher(TestStorageKeys(), cipher);
    blowfish_decrypt_blocks(cipher.context, reinterpret_cast<uint8_t*>(&payload[0]), payload.size());
    EXPECT_EQ(payload, data + std::string(7, '\0'));
}

TEST_F(SecureFileTest, NamesEndingInXmlAreReadAsPlainText)
{
    const std::string xml = "<log_document/>";
    const std::string plain = m_folder.Path() + "/log.xml";
    WriteFile(plain, xml);
    CSecureFile file;
    ASSERT_TRUE(file.LoadData(plain));
    EXPECT_EQ(std::string(file.GetData(), static_cast<size_t>(file.GetSize())), xml);
    EXPECT_EQ(file.GetData()[xml.size()], '\0');

    // A log saved under a name ending ".xml" is a container, and opens again as one.
    const std::string savedXml = m_folder.Path() + "/saved.xml";
    ASSERT_TRUE(Save(xml, savedXml));
    ASSERT_NE(ReadFileBytes(savedXml), xml) << "written enciphered";
    ASSERT_TRUE(file.LoadData(savedXml));
    EXPECT_EQ(std::string(file.GetData(), static_cast<size_t>(file.GetSize())), xml);

    // Vehicle files and upper-case names are containers whatever they end in.
    const std::string vehicle = m_folder.Path() + "/1G1YY.veh";
    ASSERT_TRUE(Save(xml, vehicle));
    ASSERT_TRUE(file.LoadData(vehicle));
    EXPECT_EQ(std::string(file.GetData()), xml);
    const std::string vehicleXml = m_folder.Path() + "/1G1YY.veh.xml";
    ASSERT_TRUE(Save(xml, vehicleXml));
    ASSERT_TRUE(file.LoadData(vehicleXml));
    EXPECT_EQ(std::string(file.GetData()), xml);
    const std::string upper = m_folder.Path() + "/LOG.XML";
    WriteFile(upper, xml);
    ExpectLoadFails(upper, "Not a secure file header: ", "upper-case extension");
    ExpectLoadFails(m_folder.Path() + "/missing.xml", "Xml file open failed", "missing plain file");
}

// A plain file goes to its reader a slice at a time, whole and in order; which files are plain is
// what LoadData decides.
TEST_F(SecureFileTest, PlainTextIsHandedOverInSlices)
{
    std::string xml = "<log_document>";
    while (xml.size() < 3 * 1024 * 1024)
        xml += "<value time='" + std::to_string(xml.size()) + "'/>";
    xml += "</log_document>";
    const std::string plain = m_folder.Path() + "/log.xml";
    WriteFile(plain, xml);
    std::string read;
    int slices = 0;
    ASSERT_TRUE(CSecureFile::ReadPlainText(plain, [&](const char* data, size_t size, int64_t total) {
        EXPECT_EQ(total, static_cast<int64_t>(xml.size()));
        read.append(data, size);
        ++slices;
        return true;
    }));
    EXPECT_EQ(read, xml);
    EXPECT_GE(slices, 3) << "a slice at a time";
    EXPECT_FALSE(CSecureFile::ReadPlainText(plain, [](const char*, size_t, int64_t) { return false; }))
        << "the reader stops it";
    EXPECT_TRUE(CSecureFile::IsPlainText(plain));

    const std::string savedXml = m_folder.Path() + "/saved.xml";
    ASSERT_TRUE(Save(xml, savedXml));
    EXPECT_FALSE(CSecureFile::IsPlainText(savedXml)) << "a container under a plain name";
    EXPECT_FALSE(CSecureFile::IsPlainText(m_path));
    CapturedLog log;
    EXPECT_FALSE(CSecureFile::ReadPlainText(m_folder.Path() + "/missing.xml",
                                            [](const char*, size_t, int64_t) { return true; }));
    EXPECT_EQ(log.CountContaining("Xml file open failed"), 1u);
}

// A text handed over a piece at a time is saved as the same file as the whole text, and comes
// back a slice at a time; containers whose payload liblzf compressed open both ways.
TEST_F(SecureFileTest, TextSavedAndReadInSlicesIsTheFileOfTheWholeText)
{
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"one byte", "x"},
        {"bytes LZF cannot shrink, stored", RandomBytes(5000, 4)},
        {"output as long as the text but for LZF's margin, stored", alphabet + alphabet.substr(0, 8)},
        {"a long log text, compressed", RepetitiveXml(3 * 1024 * 1024 + 5)},
    };
    const std::string whole = m_folder.Path() + "/whole.vlg";
    for (const auto& c : cases) {
        ASSERT_TRUE(Save(c.text, whole)) << c.what;
        int writes = 0;
        const auto write = [&c, &writes](const std::function<void(const char*, size_t)>& receiver) {
            ++writes;
            for (size_t done = 0; done < c.text.size(); done += 1000)
                receiver(c.text.data() + done, std::min<size_t>(1000, c.text.size() - done));
        };
        CSecureFile file;
        ASSERT_TRUE(file.SaveText(write, m_path)) << c.what;
        EXPECT_TRUE(ReadFileBytes(m_path) == ReadFileBytes(whole)) << c.what;
        EXPECT_EQ(writes, ReadFileBytes(m_path)[21] == 1 ? 1 : 2) << c.what << ": a stored text is written again";
        int slices = 0;
        EXPECT_TRUE(ReadText(m_path, slices) == c.text) << c.what;
        EXPECT_GE(slices, static_cast<int>(c.text.size() >> 20)) << c.what;
    }

    const std::string xml = RepetitiveXml(100000);
    std::string payload(xml.size(), '\0');
    const unsigned length =
        lzf_compress(xml.data(), static_cast<unsigned>(xml.size()), payload.data(), static_cast<unsigned>(xml.size()));
    ASSERT_GT(length, 0u);
    WriteFile(m_path, Container(1, static_cast<int32_t>((length + 7) / 8 * 8), static_cast<int32_t>(length),
                                static_cast<int32_t>(xml.size()), payload.substr(0, length)));
    CSecureFile file;
    ASSERT_TRUE(file.LoadData(m_path));
    EXPECT_TRUE(std::string(file.GetData(), static_cast<size_t>(file.GetSize())) == xml);
    int slices = 0;
    EXPECT_TRUE(ReadText(m_path, slices) == xml);

    CapturedLog log;
    EXPECT_FALSE(CSecureFile::ReadText(m_path, [](const char*, size_t, int64_t) { return false; }))
        << "the reader stops it";
    EXPECT_FALSE(file.SaveText([](const std::function<void(const char*, size_t)>&) {}, m_path)) << "empty text";
    EXPECT_TRUE(ReadText(m_path, slices) == xml) << "the file stays";
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("CSecureFile::SaveData, bad param"), std::string::npos) << lines[0];
}

// Bytes after the E payload bytes are not read, and stored data is the payload's first N bytes,
// so such containers (written by other programs) load their data.
TEST_F(SecureFileTest, ContainersHoldingMoreThanTheirDataLoadTheData)
{
    const std::string data = RandomBytes(100, 1);
    ASSERT_TRUE(Save(data, m_path));
    const std::string stored = ReadFileBytes(m_path);
    ASSERT_EQ(stored[21], 0);
    const std::string xml = RepetitiveXml(5000);
    ASSERT_TRUE(Save(xml, m_path));
    const std::string compressed = ReadFileBytes(m_path);
    ASSERT_EQ(compressed[21], 1);
    auto withN = [](std::string bytes, int32_t original) {
        PutIntAt(bytes, 30, original);
        return bytes;
    };

    const struct
    {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"stored, a block after the payload", stored + "12345678", data},
        {"stored, a few bytes after the payload", stored + "xyz", data},
        {"compressed, bytes after the payload", compressed + RandomBytes(21, 3), xml},
        {"stored N one below C", withN(stored, 99), data.substr(0, 99)},
        {"stored N a block below C", withN(stored, 90), data.substr(0, 90)},
        {"stored N of 0", withN(stored, 0), ""},
        {"stored N below C, bytes after the payload", withN(stored, 50) + "tail", data.substr(0, 50)},
    };
    const std::string path = m_folder.Path() + "/other.vlg";
    for (const auto& c : cases) {
        WriteFile(path, c.bytes);
        CapturedLog log;
        CSecureFile file;
        ASSERT_TRUE(file.LoadData(path)) << c.what;
        EXPECT_TRUE(std::string(file.GetData(), static_cast<size_t>(file.GetSize())) == c.expected) << c.what;
        EXPECT_EQ(file.GetData()[file.GetSize()], '\0') << c.what;
        int slices = 0;
        EXPECT_TRUE(ReadText(path, slices) == c.expected) << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what;
    }
}

TEST_F(SecureFileTest, BadRequestsFailWithOneLogLine)
{
    CapturedLog log;
    CSecureFile file;
    EXPECT_FALSE(file.SaveData("x", 0, m_path));
    EXPECT_FALSE(file.SaveData(nullptr, 5, m_path));
    EXPECT_FALSE(file.SaveData("x", -1, m_path));
    EXPECT_FALSE(file.SaveData("x", 1, ""));
    EXPECT_FALSE(file.LoadData(""));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(lines[i].find("CSecureFile::SaveData, bad param"), std::string::npos) << lines[i];
    EXPECT_NE(lines[4].find("CSecureFile::LoadData, bad file name"), std::string::npos) << lines[4];
    EXPECT_FALSE(std::filesystem::exists(m_path)) << "nothing is written for a refused save";
}

// Damaged and hostile files fail cleanly: no crash, no allocation beyond the file's size.
TEST_F(SecureFileTest, DamagedContainersFailWithAClearReason)
{
    const std::string data = RandomBytes(100, 1);
    ASSERT_TRUE(Save(data, m_path));
    const std::string stored = ReadFileBytes(m_path);
    ASSERT_EQ(stored[21], 0);
    ASSERT_TRUE(Save(RepetitiveXml(5000), m_path));
    const std::string compressed = ReadFileBytes(m_path);
    ASSERT_EQ(compressed[21], 1);

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    auto with = [](std::string bytes, size_t offset, int32_t value) {
        PutIntAt(bytes, offset, value);
        return bytes;
    };
    std::string corruptBody = compressed;
    for (size_t i = kHeaderSize; i < corruptBody.size(); ++i)
        corruptBody[i] = static_cast<char>(corruptBody[i] ^ 0x5A);
    std::string badFlag = stored;
    badFlag[21] = 7;
    const Case cases[] = {
        {"empty file", "", "Not a secure file header: "},
        {"signature only", stored.substr(0, 21), "Damaged secure file header"},
        {"wrong signature", std::string("\x11\0\0\0SecureFile:V9.99:", 21) + stored.substr(21),
         "Not a secure file header: SecureFile:V9.99:"},
        {"huge signature length", with(stored, 0, 0x7FFFFFFF), "Not a secure file header: "},
        {"negative signature length", with(stored, 0, -5), "Not a secure file header: "},
        {"truncated header", stored.substr(0, 27), "Damaged secure file header"},
        {"truncated payload", stored.substr(0, stored.size() - 8), "Secure file is shorter than its header says"},
        {"payload cut inside a block", stored.substr(0, stored.size() - 3),
         "Secure file is shorter than its header says"},
        {"flag neither 0 nor 1", badFlag, "Damaged secure file header"},
        {"E not a multiple of 8", with(stored, 22, 110), "Damaged secure file header"},
        {"negative E", with(stored, 22, -8), "Damaged secure file header"},
        {"huge E", with(stored, 22, 0x7FFFFFF8), "Secure file is shorter than its header says"},
        {"C above E", with(stored, 26, 200), "Assertion Failed!"},
        {"negative C", with(stored, 26, -1), "Damaged secure file header"},
        {"stored N above C", with(stored, 30, 101), "Damaged secure file header"},
        {"negative N", with(stored, 30, -1), "Damaged secure file header"},
        {"compressed N beyond any LZF output", with(compressed, 30, 0x7FFFFFFF), "Damaged secure file header"},
        {"compressed N with nothing stored", Container(1, 0, 0, 5, ""), "Damaged secure file header"},
        {"compressed N altered", with(compressed, 30, 5001),
         "Uncompressed size not the same as the original size for "},
        {"corrupt LZF body", corruptBody, "Uncompressed size not the same as the original size for "},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.Path() + "/damaged.vlg";
        WriteFile(path, c.bytes);
        ExpectLoadFails(path, c.expected, c.what);
        ExpectReadFails(path, c.expected, c.what);
    }
    ExpectLoadFails(m_folder.Path() + "/missing.vlg", "Log file open failed", "missing container");
}

TEST_F(SecureFileTest, AFileErrorWhileReadingIsShownToTheUser)
{
    FakePrompter prompter;
    // The process's own memory, a regular file whose first page cannot be read.
    const std::string unreadable = m_folder.Path() + "/memory.veh";
    std::filesystem::create_symlink("/proc/self/mem", unreadable);
    ExpectLoadFails(unreadable, unreadable + " not found.", "an unreadable file");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("Cannot read " + unreadable), std::string::npos) << prompter.messages[0];

    // What is no regular file is refused when it is opened, which is no read error.
    const std::string folder = m_folder.Path() + "/folder.veh";
    std::filesystem::create_directory(folder);
    ExpectLoadFails(folder, "Log file open failed: " + folder + " is not a regular file.", "a folder");
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(SecureFileTest, AFailedSaveKeepsThePreviousFile)
{
    ASSERT_TRUE(Save("the previous log", m_path));

    // Writes beyond 1000 bytes fail, as on a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved2 = true;
    {
        CapturedLog log;
        saved2 = Save(RandomBytes(5000, 2), m_path);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved2);

    CSecureFile file;
    ASSERT_TRUE(file.LoadData(m_path));
    EXPECT_EQ(std::string(file.GetData()), "the previous log");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(SecureFileTest, AFailedLoadLeavesTheObjectEmpty)
{
    ASSERT_TRUE(Save("loaded before", m_path));
    CSecureFile file;
    ASSERT_TRUE(file.LoadData(m_path));
    std::string bytes = ReadFileBytes(m_path);
    PutIntAt(bytes, 30, 14);
    const std::string damaged = m_folder.Path() + "/damaged.vlg";
    WriteFile(damaged, bytes);
    CapturedLog log;
    EXPECT_FALSE(file.LoadData(damaged));
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetData(), nullptr);
}

// A log is replaced through a temporary file of a short name of its own beside it, as every file
// the program writes anew: the replacement keeps the file's permissions, a name as long as the
// file system allows is saved too, and a file the user may not write is kept as it is.
TEST_F(SecureFileTest, AReplacedLogKeepsItsPermissionsAndOneTheUserMayNotWriteIsKept)
{
    namespace fs = std::filesystem;
    const auto permissions = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; };
    const auto text = [](const std::string& path) {
        CSecureFile file;
        return file.LoadData(path) ? std::string(file.GetData()) : std::string("(unreadable)");
    };
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string longestPath = m_folder.Path() + "/" + std::string(251, 'n') + ".log";
    for (const std::string& path : {m_path, longestPath}) {
        ASSERT_TRUE(Save("first", path)) << path.size();
        fs::permissions(path, shared);
        ASSERT_TRUE(Save("second", path)) << path.size();
        EXPECT_EQ(permissions(path), shared) << "not what the umask gives a new file";
        EXPECT_EQ(text(path), "second");
    }

    fs::permissions(m_path, readOnly);
    {
        const ScopedNoFileOverride user;
        ASSERT_TRUE(user.IsSet());
        CapturedLog log;
        CSecureFile file;
        EXPECT_FALSE(file.SaveData("third", 5, m_path));
        EXPECT_EQ(file.GetSaveError(), "Cannot write " + m_path + ": Permission denied");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.GetSaveError()), std::string::npos) << log.Lines()[0];
    }
    EXPECT_EQ(text(m_path), "second");
    EXPECT_EQ(permissions(m_path), readOnly);
    // Whoever may write any file (root) replaces it, and it stays read-only.
    if (::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) == 0) {
        ASSERT_TRUE(Save("third", m_path));
        EXPECT_EQ(text(m_path), "third");
        EXPECT_EQ(permissions(m_path), readOnly);
    }
    EXPECT_EQ(FileNamesIn(m_folder.Path()).size(), 2u) << "no temporary file is left behind";
}
