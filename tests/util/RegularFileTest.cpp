#include "util/RegularFile.h"
#include "TestStorageKeys.h"
#include "TestSupport.h"
#include "util/AppFolders.h"
#include "util/FileException.h"
#include "util/FileStream.h"
#include "util/KeyFile.h"
#include "util/MaskVfs.h"
#include "util/SecureFile.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>

namespace fs = std::filesystem;

namespace {

// A folder with one path of every kind a user or a folder could hand a reader.
class RegularFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fifo.IsMade());
        std::ofstream(m_regular) << "name = 0102\n";
        fs::create_symlink(m_regular, m_linkToRegular);
        fs::create_symlink(m_fifo.Path(), m_linkToFifo);
        fs::create_symlink("/dev/null", m_device);
        fs::create_directory(m_folderPath);
        MakeSocket();
    }
    ~RegularFileTest() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    void MakeSocket()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_socketPath.size() >= sizeof address.sun_path)
            return;
        std::copy(m_socketPath.begin(), m_socketPath.end(), address.sun_path);
        m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }

    ScopedTempDir m_temp;
    ScopedFifo m_fifo{m_temp.Path() + "/pipe"};
    std::string m_regular = m_temp.Path() + "/plain.txt";
    std::string m_linkToRegular = m_temp.Path() + "/link-to-plain";
    std::string m_linkToFifo = m_temp.Path() + "/link-to-pipe";
    std::string m_device = m_temp.Path() + "/device";
    std::string m_folderPath = m_temp.Path() + "/folder";
    std::string m_socketPath = m_temp.Path() + "/socket";
    int m_socket = -1;
};

} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesOpenAndOthersAreRefusedAtOnce)
{
    struct Case
    {
        const char* what;
        std::string path;
        std::string error; // empty when the file opens
    };
    const Case cases[] = {
        {"a regular file", m_regular, ""},
        {"a link to a regular file", m_linkToRegular, ""},
        {"a named pipe", m_fifo.Path(), m_fifo.Path() + " is not a regular file."},
        {"a link to a named pipe", m_linkToFifo, m_linkToFifo + " is not a regular file."},
        {"a device", m_device, m_device + " is not a regular file."},
        {"a folder", m_folderPath, m_folderPath + " is not a regular file."},
        {"a missing file", m_temp.Path() + "/missing", "Cannot open " + m_temp.Path() + "/missing: No such file"},
    };
    for (const Case& c : cases) {
        CRegularFile file(c.path);
        EXPECT_EQ(file.IsOpen(), c.error.empty()) << c.what;
        EXPECT_EQ(file.IsOtherKind(), c.error.find("is not a regular file") != std::string::npos) << c.what;
        EXPECT_EQ(file.GetError().rfind(c.error, 0), 0u) << c.what << ": " << file.GetError();
        std::string text;
        EXPECT_EQ(file.ReadAll(100, text), c.error.empty()) << c.what;
        EXPECT_EQ(text, c.error.empty() ? "name = 0102\n" : "") << c.what;
    }
    if (m_socket >= 0) {
        const CRegularFile socketFile(m_socketPath);
        EXPECT_FALSE(socketFile.IsOpen()) << "a socket cannot be opened as a file at all";
    }
}

TEST_F(RegularFileTest, ReadsTheWholeFileOnlyUpToTheLimit)
{
    std::ofstream(m_regular) << std::string(40000, 'x');
    std::string text;
    CRegularFile whole(m_regular);
    ASSERT_TRUE(whole.ReadAll(40000, text));
    EXPECT_EQ(text.size(), 40000u);
    EXPECT_EQ(whole.GetSize(), 40000u);

    CRegularFile larger(m_regular);
    EXPECT_FALSE(larger.ReadAll(39999, text));
    EXPECT_EQ(larger.GetError(), m_regular + " is larger than 39999 bytes.");
    EXPECT_TRUE(text.empty());

    // Reads block again once the file is open: the descriptor passes on unchanged.
    const int fd = CRegularFile::OpenOrThrow(m_regular);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    EXPECT_THROW(CRegularFile::OpenOrThrow(m_fifo.Path()), CFileException);
}

// Every reader of the storage layer that a user or a folder hands a path refuses a named pipe,
// a device and a folder with the reason, instead of waiting on it or reading it.
TEST_F(RegularFileTest, EveryReaderRefusesWhatIsNoRegularFile)
{
    InstallTestStorageKeys();
    ASSERT_TRUE(RegisterMaskVfs());
    struct Reader
    {
        const char* what;
        // The reason the reader gives, in its error or its log line.
        std::function<std::string(const std::string& path)> read;
        // The end of the name the reader is handed (the plain-text readers go by ".xml").
        std::string suffix;
        // The reader names the file a link leads to rather than the link.
        bool namesTheTarget = false;
    };
    // A log or a vehicle support file read whole; the plain-text reader by the ".xml" suffix.
    const auto loadWhole = [](const std::string& path) {
        CapturedLog log;
        CSecureFile file;
        EXPECT_FALSE(file.LoadData(path));
        return log.Lines().empty() ? std::string() : log.Lines().back();
    };
    const Reader readers[] = {
        {"the buffered file",
         [](const std::string& path) {
             try {
                 CFileStream stream(path, CFileStream::OpenRead, 512);
             } catch (const CFileException& failure) {
                 return std::string(failure.what());
             }
             return std::string("opened");
         },
         ""},
        {"the key file",
         [](const std::string& path) {
             CKeyFile keys;
             return keys.Load(path) ? std::string("loaded") : keys.GetLastError();
         },
         ""},
        {"a container (a log, a vehicle support file)", loadWhole, ""},
        {"a plain log document, whole", loadWhole, ".xml"},
        {"a log document in slices",
         [](const std::string& path) {
             CapturedLog log;
             EXPECT_FALSE(CSecureFile::ReadText(path, [](const char*, size_t, int64_t) { return true; }));
             return log.Lines().empty() ? std::string() : log.Lines().back();
         },
         ".xml"},
        {"the masked parameter database",
         [](const std::string& path) {
             CapturedLog log;
             sqlite3* db = nullptr;
             EXPECT_NE(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, kMaskVfsName), SQLITE_OK);
             sqlite3_close(db);
             return log.Lines().empty() ? std::string() : log.Lines().back();
         },
         "", true},
    };
    for (const Reader& reader : readers) {
        for (const char* name : {"pipe", "device", "folder"}) {
            std::string path = m_temp.Path() + "/" + name;
            if (!reader.suffix.empty()) {
                std::error_code ignored;
                if (!fs::is_symlink(path + reader.suffix, ignored))
                    fs::create_symlink(path, path + reader.suffix);
                path += reader.suffix;
            }
            const std::string named = reader.namesTheTarget ? fs::canonical(path).string() : path;
            const std::string reason = reader.read(path);
            EXPECT_NE(reason.find(named + " is not a regular file."), std::string::npos)
                << reader.what << ", " << name << ": " << reason;
        }
    }
}

TEST_F(RegularFileTest, AUserDirsFileThatIsNoRegularFileCountsAsNone)
{
    const std::string config = m_temp.Path() + "/config";
    fs::create_directory(config);
    ScopedFifo userDirs(config + "/user-dirs.dirs");
    ScopedEnv home("HOME", m_temp.Path());
    ScopedEnv configHome("XDG_CONFIG_HOME", config);
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(FindDocumentsFolder(), m_temp.Path() + "/Documents");
}
