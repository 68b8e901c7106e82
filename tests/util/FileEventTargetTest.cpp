#include "util/FileEventTarget.h"
#include "TestSupport.h"
#include "util/AppFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the program's data folder at a fresh temporary documents folder.
class FileEventTargetTest : public testing::Test
{
protected:
    FileEventTargetTest()
        : m_documents(m_temp.Path() + "/Documents")
        , m_env("XDG_DOCUMENTS_DIR", m_documents)
        , m_saved(g_AppFolders)
    {
        g_AppFolders = CAppFolders("Quorvex", "Velmora", false);
    }
    ~FileEventTargetTest() override { g_AppFolders = m_saved; }

    std::string LogPath() const { return m_documents + "/Velmora/runtime.txt"; }

    ScopedTempDir m_temp;
    std::string m_documents;
    ScopedEnv m_env;
    CAppFolders m_saved;
};

} // namespace

TEST_F(FileEventTargetTest, LinesReachTheFileOnlyWhenFlushedWithCrLf)
{
    CFileEventTarget target("runtime.txt");
    ASSERT_TRUE(target.IsOpen());
    EXPECT_EQ(target.GetPath(), LogPath());

    target.Write("first");
    target.Write("");
    target.Write("ends in a line break\n");
    EXPECT_EQ(ReadFileBytes(LogPath()), "") << "writers never touch the disk";

    target.Flush();
    EXPECT_EQ(ReadFileBytes(LogPath()), "first\r\nends in a line break\r\n");

    target.Write("third");
    target.Flush();
    EXPECT_EQ(ReadFileBytes(LogPath()), "first\r\nends in a line break\r\nthird\r\n");
}

// A text is written as one line whatever it holds: a file name with a line break cannot forge
// a second line, and every escape reads back one way.
TEST_F(FileEventTargetTest, ControlCharactersOfATextAreEscapedOnItsOneLine)
{
    const struct
    {
        std::string text;
        std::string line;
    } cases[] = {
        {"Loading /logs/a\n1234 Error: forged.log", "Loading /logs/a\\n1234 Error: forged.log\r\n"},
        {"a\r\nb", "a\\r\\nb\r\n"},
        {"tab\there", "tab\\there\r\n"},
        {std::string("nul\0bell\a del\x7F esc\x1B", 19), "nul\\x00bell\\x07 del\\x7F esc\\x1B\r\n"},
        {"C:\\logs\\n.log", "C:\\\\logs\\\\n.log\r\n"},
        {"caf\xC3\xA9 Fahrzeug\xE4.log", "caf\xC3\xA9 Fahrzeug\xE4.log\r\n"},
        {"two breaks at the end\n\n", "two breaks at the end\\n\r\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(LogPath());
        CFileEventTarget target("runtime.txt");
        ASSERT_TRUE(target.IsOpen());
        target.Write(c.text);
        target.Flush();
        EXPECT_EQ(ReadFileBytes(LogPath()), c.line) << c.text;
    }
}

TEST_F(FileEventTargetTest, EveryStartEmptiesTheFileAndTheDestructorFlushes)
{
    {
        CFileEventTarget first("runtime.txt");
        first.Write("first run");
    }
    EXPECT_EQ(ReadFileBytes(LogPath()), "first run\r\n");
    {
        CFileEventTarget second("runtime.txt");
        second.Write("second run");
    }
    EXPECT_EQ(ReadFileBytes(LogPath()), "second run\r\n");
}

TEST_F(FileEventTargetTest, ASecondWriterStaysSilentWhileTheFirstHoldsTheFile)
{
    CFileEventTarget first("runtime.txt");
    first.Write("from the first instance");
    first.Flush();

    CFileEventTarget second("runtime.txt");
    EXPECT_FALSE(second.IsOpen());
    second.Write("from the second instance");
    second.Flush();
    EXPECT_EQ(ReadFileBytes(LogPath()), "from the first instance\r\n");
}

TEST_F(FileEventTargetTest, AFullDiskStopsLoggingForTheRestOfTheRun)
{
    std::filesystem::create_directories(m_documents + "/Velmora");
    std::filesystem::create_symlink("/dev/full", LogPath());
    CFileEventTarget target("runtime.txt");
    ASSERT_TRUE(target.IsOpen());
    target.Write("lost to a full disk");
    target.Flush();
    EXPECT_FALSE(target.IsOpen());
    target.Write("not accepted");
    target.Flush(); // no error, no exception
}

TEST_F(FileEventTargetTest, AnUnopenableFileLeavesTheTargetSilent)
{
    std::filesystem::create_directories(LogPath()); // a folder where the file should be
    CFileEventTarget target("runtime.txt");
    EXPECT_FALSE(target.IsOpen());
    target.Write("dropped");
    target.Flush();
}

// A named pipe in the file's place leaves the target silent at once: the program starts instead
// of waiting for something to read the pipe. A device takes the lines as before.
TEST_F(FileEventTargetTest, ANamedPipeLeavesTheTargetSilentWithoutWaiting)
{
    std::filesystem::create_directories(std::filesystem::path(LogPath()).parent_path());
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a device");
        std::filesystem::remove(LogPath());
        if (pipe)
            ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/null", LogPath());
        auto opened = std::async(std::launch::async, [] {
            CFileEventTarget target("runtime.txt");
            target.Write("dropped");
            target.Flush();
            return target.IsOpen();
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A reader lets the stuck open go, so that the test fails instead of hanging.
            const int reader = ::open(LogPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            opened.wait();
            ::close(reader);
            FAIL() << "the open waited for a reader";
        }
        EXPECT_EQ(opened.get(), !pipe);
    }
}

TEST_F(FileEventTargetTest, TheGlobalLogWritesThroughTheFileTarget)
{
    CFileEventTarget target("runtime.txt");
    g_EventLog.SetTarget(&target);
    g_EventLog.Error("./util/SecureFile.cpp", 10, "CSecureFile::LoadData", "bad header");
    g_EventLog.SetTarget(nullptr);
    target.Flush();
    const std::string content = ReadFileBytes(LogPath());
    EXPECT_NE(content.find(" Error: ./util/SecureFile.cpp, line 10, CSecureFile::LoadData, bad header\r\n"),
              std::string::npos)
        << content;
}
