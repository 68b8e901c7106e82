#include "util/AppFolders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh home; the documents folder is found from it as on a user's machine.
class AppFoldersTest : public testing::Test
{
protected:
    AppFoldersTest()
        : m_home("HOME", m_temp.Path())
        , m_noConfigHome("XDG_CONFIG_HOME", nullptr)
        , m_noDocuments("XDG_DOCUMENTS_DIR", nullptr)
    {
    }

    ScopedTempDir m_temp;
    ScopedEnv m_home;
    ScopedEnv m_noConfigHome;
    ScopedEnv m_noDocuments;
};

// Keeps the current folder of the test process as it was.
class CurrentFolderGuard
{
public:
    CurrentFolderGuard() : m_saved(fs::current_path()) {}
    ~CurrentFolderGuard() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

} // namespace

TEST_F(AppFoldersTest, DataFolderIsVelmoraInTheDocumentsFolder)
{
    CAppFolders folders("Quorvex", "Velmora", false);
    const std::string program = m_temp.Path() + "/Documents/Velmora/";
    EXPECT_TRUE(fs::is_directory(program)) << "created at construction";

    EXPECT_EQ(folders.GetDataPath("runtime.txt", ""), program + "runtime.txt");
    EXPECT_FALSE(fs::exists(program + "runtime.txt")) << "only folders are created";

    for (const char* sub : {"logs", "dashboards", "vehicles"}) {
        EXPECT_FALSE(fs::exists(program + sub));
        EXPECT_EQ(folders.GetDataPath("", sub), program + sub + "/");
        EXPECT_TRUE(fs::is_directory(program + sub)) << sub << " is created on demand";
        EXPECT_EQ(folders.GetDataPath("a.xml", std::string(sub) + "/"), program + sub + "/a.xml");
    }
}

TEST_F(AppFoldersTest, DocumentsFolderFollowsTheXdgRules)
{
    const std::string home = m_temp.Path();
    struct Case
    {
        const char* what;
        std::string userDirsLine; // written to ~/.config/user-dirs.dirs when not empty
        std::string environment; // XDG_DOCUMENTS_DIR when not empty
        std::string expected;
    };
    const Case cases[] = {
        {"default", "", "", home + "/Documents"},
        {"user-dirs with $HOME", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "", home + "/Dokumente"},
        {"user-dirs absolute", "XDG_DOCUMENTS_DIR=\"" + home + "/abs docs\"", "", home + "/abs docs"},
        {"environment wins", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", home + "/env", home + "/env"},
        {"relative environment value is unset", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "env", home + "/Dokumente"},
        {"relative environment value without user-dirs", "", "env", home + "/Documents"},
        {"relative user-dirs value is unset", "XDG_DOCUMENTS_DIR=\"Dokumente\"", "", home + "/Documents"},
    };
    // A relative folder would land here, beside the data folder's parent.
    CurrentFolderGuard folderGuard;
    fs::create_directory(home + "/work");
    fs::current_path(home + "/work");
    for (const Case& c : cases) {
        fs::remove_all(home + "/.config");
        if (!c.userDirsLine.empty()) {
            fs::create_directories(home + "/.config");
            std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                            << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                            << c.userDirsLine << "\n";
        }
        std::unique_ptr<ScopedEnv> env;
        if (!c.environment.empty())
            env = std::make_unique<ScopedEnv>("XDG_DOCUMENTS_DIR", c.environment);
        EXPECT_EQ(FindDocumentsFolder(), c.expected) << c.what;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.what << ": created when missing";
        CAppFolders folders("Quorvex", "Velmora", false);
        EXPECT_EQ(folders.GetDataPath("runtime.txt", ""), c.expected + "/Velmora/runtime.txt") << c.what;
        EXPECT_TRUE(fs::is_empty(home + "/work")) << c.what << ": nothing is made in the current folder";
    }
}

TEST_F(AppFoldersTest, WithoutADocumentsFolderTheStartFolderIsUsed)
{
    CurrentFolderGuard guard;
    const std::string start = m_temp.Path() + "/start";
    fs::create_directories(start);
    fs::current_path(start);

    ScopedEnv noHome("HOME", nullptr);
    CAppFolders folders("Quorvex", "Velmora", false);
    EXPECT_EQ(folders.GetDataPath("runtime.txt", ""), start + "/runtime.txt");
    EXPECT_EQ(folders.GetDataPath("a.log", "logs"), start + "/logs/a.log");
    EXPECT_TRUE(fs::is_directory(start + "/logs"));

    ScopedEnv home("HOME", m_temp.Path());
    CAppFolders noUserFolder("Quorvex", "Velmora", true);
    EXPECT_EQ(noUserFolder.GetDataPath("runtime.txt", ""), start + "/runtime.txt");
}

TEST_F(AppFoldersTest, AnUnusableDocumentsFolderFallsBackToTheStartFolder)
{
    CurrentFolderGuard guard;
    fs::current_path(m_temp.Path());
    std::ofstream(m_temp.Path() + "/Documents") << "a file, not a folder";
    CAppFolders folders("Quorvex", "Velmora", false);
    EXPECT_EQ(folders.GetDataPath("runtime.txt", ""), m_temp.Path() + "/runtime.txt");
}

TEST_F(AppFoldersTest, ChangeFolderTakesSubFoldersOrAbsolutePaths)
{
    CurrentFolderGuard guard;
    CAppFolders folders("Quorvex", "Velmora", false);
    const std::string program = m_temp.Path() + "/Documents/Velmora/";

    EXPECT_EQ(folders.ChangeFolder("logs"), program + "logs/");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), program + "logs"));

    EXPECT_EQ(folders.ChangeFolder(""), program);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), program));

    const std::string absolute = m_temp.Path() + "/elsewhere";
    fs::create_directories(absolute);
    EXPECT_EQ(folders.ChangeFolder(absolute), absolute);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), absolute));
}

TEST_F(AppFoldersTest, LastFolderKeepsTheFolderOfTheChosenFile)
{
    CAppFolders folders("Quorvex", "Velmora", false);
    EXPECT_EQ(folders.GetLastFolder(), "");
    EXPECT_EQ(folders.SetLastFolder("/data/logs/drive.xml"), "/data/logs/");
    EXPECT_EQ(folders.SetLastFolder("/data/dashboards/"), "/data/dashboards/");
    EXPECT_EQ(folders.SetLastFolder("no-folder.xml"), "/data/dashboards/");
    EXPECT_EQ(folders.SetLastFolder(""), "/data/dashboards/");
}

TEST_F(AppFoldersTest, ExeFolderIsTheFolderOfTheRunningProgram)
{
    CAppFolders folders("Quorvex", "Velmora", false);
    const std::string exe = folders.GetExeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(fs::exists(exe + "util_tests"));
}

TEST(ProgramDataFolder, IsTheExeFolderInABuildTreeElseShareVelmora)
{
    ScopedTempDir temp;
    const std::string bin = temp.Path() + "/bin";
    fs::create_directory(bin);
    EXPECT_EQ(ProgramDataFolderFor(bin + "/"), temp.Path() + "/share/velmora/") << "installed";
    EXPECT_EQ(ProgramDataFolderFor(bin), temp.Path() + "/share/velmora/");

    std::ofstream(bin + "/velmora.keys") << "# keys\n";
    EXPECT_EQ(ProgramDataFolderFor(bin + "/"), bin + "/") << "build tree";
    EXPECT_EQ(ProgramDataFolderFor(bin), bin + "/");

    CAppFolders folders("Quorvex", "Velmora", false);
    EXPECT_EQ(folders.GetProgramDataFolder(), ProgramDataFolderFor(folders.GetExeFolder()));
}

TEST(AppendPath, JoinsWithExactlyOneSlashAndCreatesTheLastLevel)
{
    ScopedTempDir temp;
    const std::string base = temp.Path();
    EXPECT_EQ(AppendPath(base, "f.txt", ""), base + "/f.txt");
    EXPECT_EQ(AppendPath(base + "/", "f.txt", "sub"), base + "/sub/f.txt");
    EXPECT_TRUE(fs::is_directory(base + "/sub"));
    EXPECT_EQ(AppendPath(base, "", "sub2/"), base + "/sub2/");
    EXPECT_EQ(AppendPath("", "f.txt", ""), "f.txt");
}
