/*
 * Exercises CFileStream against real files in a temporary folder. Reads and writes go through a
 * buffer whose size is the constructor's last argument, yet GetPosition and GetLength report the
 * logical position and length as if nothing were buffered. The fixture writes a known byte pattern
 * with std::ofstream, and each test compares what the stream returns, or what ReadFileBytes finds
 * on disk, with that pattern. Pending writes reach the file when a buffer fills, on Flush, on
 * Close, on destruction, or before a read that follows a write. Typed reads return false at the
 * end of the data, while failures to open or read throw CFileException.
 */
#include "util/FileStream.h"
#include "TestSupport.h"
#include "util/FileException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class FileStreamTest : public testing::Test
{
protected:
    // A file of count bytes whose byte i is i modulo 251.
    std::string MakeFile(size_t count)
    {
        // The pattern repeats every 251 bytes, so a read from a wrong offset shows up as different
        // bytes.
        std::string bytes;
        for (size_t i = 0; i < count; ++i)
            bytes += static_cast<char>(i % 251);
        // Binary mode keeps the bytes as they are. The temporary ofstream closes at the end of the
        // statement, so the file is complete before the stream under test opens it.
        std::ofstream(m_path, std::ios::binary) << bytes;
        return bytes;
    }

    ScopedTempDir m_folder;
    // Relies on m_folder being declared first, since members are initialised in declaration order.
    std::string m_path = m_folder.Path() + "/stream.bin";
};

} // namespace

TEST_F(FileStreamTest, ReadsReturnLessOnlyAtTheEndOfTheFile)
{
    const std::string bytes = MakeFile(1000);
    CFileStream stream(m_path, CFileStream::OpenRead, 512);
    std::vector<char> buffer(600);
    // A read larger than the 512-byte buffer still returns everything asked for when the file
    // holds it.
    EXPECT_EQ(stream.Read(buffer.data(), 600), 600u);
    EXPECT_EQ(std::string(buffer.data(), 600), bytes.substr(0, 600));
    EXPECT_EQ(stream.GetPosition(), 600);
    // Only 400 of the 1000 bytes remain after position 600, so the short count marks the end of
    // the file, and the next read returns 0.
    EXPECT_EQ(stream.Read(buffer.data(), 600), 400u);
    EXPECT_EQ(std::string(buffer.data(), 400), bytes.substr(600));
    EXPECT_EQ(stream.Read(buffer.data(), 600), 0u);
}

TEST_F(FileStreamTest, WritesStayPendingUntilFlushed)
{
    std::vector<char> data(1000, 'w');
    CFileStream stream(m_path, CFileStream::OpenCreateWrite, 512);
    // 1000 bytes go through a 512-byte buffer: one full buffer of 512 reaches the disk and 488
    // stay pending.
    stream.Write(data.data(), data.size());
    EXPECT_EQ(ReadFileBytes(m_path).size(), 512u) << "one whole buffer written at once";
    EXPECT_EQ(stream.GetPosition(), 1000);
    // GetLength counts the pending bytes, so it reports 1000 while the file holds only 512.
    EXPECT_EQ(stream.GetLength(), 1000);
    stream.Flush();
    EXPECT_EQ(ReadFileBytes(m_path).size(), 1000u);

    stream.Write(data.data(), 10);
    stream.Close();
    EXPECT_EQ(ReadFileBytes(m_path).size(), 1010u) << "Close writes what is pending";

    {
        // OpenCreateWrite truncates the existing 1010-byte file, so only the three new bytes
        // remain.
        CFileStream scoped(m_path, CFileStream::OpenCreateWrite, 512);
        scoped.Write(data.data(), 3);
    }
    EXPECT_EQ(ReadFileBytes(m_path), "www") << "destruction writes what is pending";
}

TEST_F(FileStreamTest, SeeksDropTheReadAhead)
{
    const std::string bytes = MakeFile(1000);
    CFileStream stream(m_path, CFileStream::OpenRead, 512);
    char part[10];
    ASSERT_EQ(stream.Read(part, 10), 10u);
    EXPECT_EQ(stream.GetPosition(), 10) << "the read-ahead is not counted";
    // After the seek, the next read starts at 500 even though the first read fetched bytes beyond
    // it.
    EXPECT_EQ(stream.Seek(500, CFileStream::SeekBegin), 500);
    ASSERT_EQ(stream.Read(part, 10), 10u);
    EXPECT_EQ(std::string(part, 10), bytes.substr(500, 10));
    // The logical position is 510 after the second read, so moving back 20 gives 490.
    EXPECT_EQ(stream.Seek(-20, CFileStream::SeekCurrent), 490);
    ASSERT_EQ(stream.Read(part, 10), 10u);
    EXPECT_EQ(std::string(part, 10), bytes.substr(490, 10));
    // 1000 minus 4 is 996, so a 10-byte read from there returns only the last 4 bytes.
    EXPECT_EQ(stream.Seek(-4, CFileStream::SeekEnd), 996);
    EXPECT_EQ(stream.Read(part, 10), 4u);
}

TEST_F(FileStreamTest, SwitchingBetweenReadingAndWritingKeepsTheLogicalPosition)
{
    std::string bytes = MakeFile(1000);
    // Built without a path and opened afterwards through Open. It holds the same file open
    // read-write while the buffered stream below works on it.
    CFileStream stream(0);
    stream.Open(m_path, CFileStream::OpenReadWrite);
    ASSERT_TRUE(stream.IsOpen());
    {
        CFileStream buffered(m_path, CFileStream::OpenReadWrite, 512);
        char part[10];
        ASSERT_EQ(buffered.Read(part, 10), 10u);
        // The write lands at the first unread byte, not after the read-ahead.
        buffered.Write("XY", 2);
        // The position moves from 10 to 12 with the write, ignoring the bytes that were read
        // ahead.
        EXPECT_EQ(buffered.GetPosition(), 12);
        // The read after the write sends the pending bytes first.
        ASSERT_EQ(buffered.Read(part, 3), 3u);
        EXPECT_EQ(std::string(part, 3), bytes.substr(12, 3));
        EXPECT_EQ(ReadFileBytes(m_path).substr(10, 2), "XY");
    }
    // The expected content is the original with bytes 10 and 11 replaced, and nothing else changed
    // by the buffered reads.
    bytes.replace(10, 2, "XY");
    EXPECT_EQ(ReadFileBytes(m_path), bytes);
}

TEST_F(FileStreamTest, IntegersAndStringsRoundTrip)
{
    {
        CFileStream stream(m_path, CFileStream::OpenCreateWrite, 16);
        stream.WriteByte(0xAB);
        stream.WriteInt(-2);
        stream.WriteString("");
        // This text is 42 characters, longer than the 16-byte buffer, so writing and reading it
        // crosses several buffer refills.
        stream.WriteString("a longer text than the sixteen-byte buffer");
    }
    // The byte takes offset 0 and the int takes offsets 1 to 4, so the empty string's 4-byte
    // length field lies at offsets 5 to 8.
    EXPECT_EQ(ReadFileBytes(m_path).substr(5, 4), std::string(4, '\0')) << "an empty string is four zero bytes";

    CFileStream stream(m_path, CFileStream::OpenRead, 16);
    uint8_t byte = 0;
    int32_t value = 0;
    // Starts non-empty so the test shows that ReadString replaces the text.
    std::string text = "x";
    EXPECT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(stream.ReadInt(value));
    EXPECT_EQ(value, -2);
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, "a longer text than the sixteen-byte buffer");
    // Everything written has been read, so further typed reads report false rather than throwing.
    EXPECT_FALSE(stream.ReadInt(value));
    EXPECT_FALSE(stream.ReadByte(byte));
}

// A damaged length never decides how much memory is taken, and a failed read leaves the
// position before the length.
TEST_F(FileStreamTest, StringsThatDoNotFitTheFileAreRefused)
{
    struct Case
    {
        std::string bytes;
        const char* what;
    };
    // Each case starts with a length field, followed by fewer bytes than it announces or by a
    // negative count, as the names say.
    const Case cases[] = {
        {std::string("\x0A\0\0\0ab", 6), "10 announced, 2 present"},
        {std::string("\xFF\xFF\xFF\x7F", 4), "2 GiB announced"},
        {std::string("\xFE\xFF\xFF\xFF"
                     "abc",
                     7),
         "negative length"},
    };
    for (const Case& c : cases) {
        std::ofstream(m_path, std::ios::binary) << c.bytes;
        CFileStream stream(m_path, CFileStream::OpenRead, 512);
        std::string text = "previous";
        EXPECT_FALSE(stream.ReadString(text)) << c.what;
        // A refused string leaves the target empty rather than holding its previous value.
        EXPECT_EQ(text, "") << c.what;
        EXPECT_EQ(stream.GetPosition(), 0) << c.what;
    }
}

TEST_F(FileStreamTest, FileErrorsThrow)
{
    // A missing parent folder makes creating fail, and a missing file makes opening for reading
    // fail, both inside the constructor.
    EXPECT_THROW(CFileStream(m_folder.Path() + "/missing/file", CFileStream::OpenCreateWrite, 512), CFileException);
    EXPECT_THROW(CFileStream(m_folder.Path() + "/missing.bin", CFileStream::OpenRead, 512), CFileException);

    try {
        CFileStream folder(m_folder.Path(), CFileStream::OpenRead, 512);
        ADD_FAILURE() << "a folder is no file to read";
    } catch (const CFileException& error) {
        // The message is the path followed by the reason, ending with a full stop.
        EXPECT_EQ(std::string(error.what()), m_folder.Path() + " is not a regular file.");
    }

    // The process's own memory is a regular file whose first page cannot be read.
    const std::string unreadable = "/proc/self/mem";
    // Opening succeeds here; the failure comes only at the first read.
    CFileStream memory(unreadable, CFileStream::OpenRead, 512);
    char byte;
    try {
        memory.Read(&byte, 1);
        ADD_FAILURE() << "reading an unreadable page must throw";
    } catch (const CFileException& error) {
        // The exception carries the path separately from its message.
        EXPECT_EQ(error.GetPath(), unreadable);
        EXPECT_NE(std::string(error.what()).find("Cannot read " + unreadable), std::string::npos);
    }
}
