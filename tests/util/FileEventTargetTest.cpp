#include "util/FileEventTarget.h"
#include "TestSupport.h"
#include "util/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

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
