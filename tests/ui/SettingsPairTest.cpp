// Two copies of the program on one settings file, each a process of its own as users run them:
// what one copy or the user changed stays when the other writes or ends. Two stores in one
// process would share what QSettings keeps of the file and could not show it. Each run is the
// settings run program (SettingsRunMain.cpp), driven step by step.
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const int kAnswerWait = 30000;

// A user's configuration folders: the user's own and two system ones behind it.
struct SettingsUser
{
    ScopedTempDir home;
    std::string config = home.Path() + "/config";
    std::string system1 = home.Path() + "/system1";
    std::string system2 = home.Path() + "/system2";
    std::string file = config + "/Quorvex/Velmora.conf";
    bool made = fs::create_directories(config + "/Quorvex") && fs::create_directories(system1) &&
                fs::create_directories(system2);
};

// The environment of a program the user runs.
QProcessEnvironment EnvironmentOf(const SettingsUser& user)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(user.home.Path()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(user.config));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromStdString(user.system1 + ":" + user.system2));
    return environment;
}

// The same where no symbolic link can be made, as on a folder of exFAT.
QProcessEnvironment WithoutLinks(QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_NO_SYMLINK));
    // A build with AddressSanitizer wants its runtime first of all libraries; the one preloaded
    // before it makes no call the sanitizer needs to see.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (sanitizer.isEmpty() ? QString() : sanitizer + QLatin1Char(':')) +
                           QStringLiteral("verify_asan_link_order=0"));
    return environment;
}

// One copy of the program's settings, running until it exits or the object goes.
class SettingsRun
{
public:
    explicit SettingsRun(const SettingsUser& user) : SettingsRun(EnvironmentOf(user)) {}
    explicit SettingsRun(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VELMORA_SETTINGS_RUN), QStringList());
        m_started = m_process.waitForStarted(kAnswerWait);
    }
    ~SettingsRun()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kAnswerWait))
            m_process.kill();
    }
    SettingsRun(const SettingsRun&) = delete;
    SettingsRun& operator=(const SettingsRun&) = delete;

    bool IsStarted() const { return m_started; }

    // The step's answer; the words of a step are separated by tabs.
    std::string Ask(const std::string& step)
    {
        Send(step);
        return Answer();
    }
    // A step whose answer is waited for later, while the test does something meanwhile.
    void Send(const std::string& step)
    {
        m_process.write(QByteArray::fromStdString(step + "\n"));
        m_process.waitForBytesWritten(kAnswerWait);
    }
    std::string Answer()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kAnswerWait))
                return "<no answer>";
        }
        return m_process.readLine().trimmed().toStdString();
    }
    // The end of the run: what its last write said.
    std::string Exit()
    {
        const std::string told = Ask("exit");
        m_process.waitForFinished(kAnswerWait);
        return told;
    }

private:
    QProcess m_process;
    bool m_started = false;
};

void Write(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The user's editor saves a new file and renames it over the old one.
void RenameOver(const std::string& path, const std::string& text)
{
    Write(path + ".new", text);
    fs::rename(path + ".new", path);
}

timespec ModificationTime(const std::string& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

void SetModificationTime(const std::string& path, const timespec& time)
{
    const timespec times[2] = {time, time};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

// Both copies read their settings, one changes some and ends, the other ends without a change
// (or changes another one); the user may edit the file meanwhile. What neither copy changed is
// never written: the file keeps the first copy's changes, the user's edit and the values only
// the organization's file holds.
TEST(SettingsPair, ACopyWritesOnlyWhatItChanged)
{
    struct Case
    {
        const char* what;
        std::string before; // the user's file, if any
        std::string organization; // the organization's file in the first system folder, if any
        std::vector<std::string> b; // the second copy's steps between loading and saving
        bool handEdit; // the user adds settings while both run
        std::string after; // the user's file, if any
    };
    const Case cases[] = {
        {"a first run: the second copy ends without a change",
         "",
         "",
         {},
         false,
         "[Settings]\nGauge%20Theme=0\nShow%20Infrequently%20Used%20Pids=1\n"},
        {"a first run: the second copy sets the first one's settings to what it read",
         "",
         "",
         {"infrequent\t0", "theme\t4"},
         false,
         "[Settings]\nGauge%20Theme=0\nShow%20Infrequently%20Used%20Pids=1\n"},
        {"a first run: both copies chose a theme, the second one last",
         "",
         "",
         {"theme\t2"},
         false,
         "[Settings]\nGauge%20Theme=2\nShow%20Infrequently%20Used%20Pids=1\n"},
        {"settings added by hand while both run",
         "[Settings]\nDisplay%20Units=0\n",
         "",
         {},
         true,
         "[Hand]\nAdded=1\n\n[Settings]\nDisplay%20Units=2\nGauge%20Theme=0\nShow%20Infrequently%20Used%20Pids=1\n"},
        {"the organization's values",
         "",
         "[Settings]\nAppend%20Units%20To%20Pid%20Labels=0\nGauge%20Style=3\n",
         {},
         false,
         "[Settings]\nGauge%20Theme=0\nShow%20Infrequently%20Used%20Pids=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsUser user;
        ASSERT_TRUE(user.made);
        if (!c.before.empty())
            Write(user.file, c.before);
        if (!c.organization.empty())
            Write(user.system1 + "/Quorvex.conf", c.organization);
        SettingsRun a(user);
        SettingsRun b(user);
        ASSERT_TRUE(a.IsStarted() && b.IsStarted());
        EXPECT_EQ(a.Ask("load"), "ok");
        EXPECT_EQ(b.Ask("load"), "ok");
        if (c.handEdit)
            RenameOver(user.file, "[Hand]\nAdded=1\n\n[Settings]\nDisplay%20Units=2\n");
        EXPECT_EQ(a.Ask("infrequent\t1"), "ok");
        EXPECT_EQ(a.Ask("theme\t0"), "ok");
        EXPECT_EQ(a.Ask("save"), "ok");
        EXPECT_EQ(a.Exit(), "");
        for (const std::string& step : c.b)
            EXPECT_EQ(b.Ask(step), "ok");
        EXPECT_EQ(b.Ask("save"), "ok");
        EXPECT_EQ(b.Exit(), "");
        EXPECT_EQ(ReadFileBytes(user.file), c.after);
        EXPECT_EQ(FileNamesIn(user.config + "/Quorvex"), std::vector<std::string>{"Velmora.conf"})
            << "no link, lock or temporary file is left";
        if (!c.organization.empty()) {
            // A later change of the organization's file reaches the user.
            Write(user.system1 + "/Quorvex.conf", "[Settings]\nGauge%20Style=5\n");
            SettingsRun later(user);
            EXPECT_EQ(later.Ask("read\tSettings/Gauge Style\t0"), "5");
            EXPECT_EQ(later.Exit(), "");
        }
    }
}

// Writes in quick succession at the same size: QSettings takes a file whose size and
// modification time (to the millisecond) did not change for the one it read before. Setting the
// written file's time back to that of the version read makes that case certain; each write
// still starts from the file as it stands, so no change written before is undone.
TEST(SettingsPair, EachWriteStartsFromTheFileAsItStands)
{
    struct Case
    {
        const char* what;
        bool otherCopyWrites; // else this copy's own earlier write
        std::string after;
    };
    const Case cases[] = {
        {"this copy's own earlier write", false, "[Settings]\nX=1\nY=1\nZ=0\n"},
        {"another copy's write", true, "[Settings]\nX=0\nY=1\nZ=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsUser user;
        ASSERT_TRUE(user.made);
        Write(user.file, "[Settings]\nX=0\nY=0\nZ=0\n");
        const timespec read = ModificationTime(user.file);
        SettingsRun run(user);
        ASSERT_TRUE(run.IsStarted());
        EXPECT_EQ(run.Ask("read\tSettings/X"), "0");
        if (c.otherCopyWrites) {
            SettingsRun other(user);
            EXPECT_EQ(other.Ask("set\tSettings/Z\t1"), "ok");
            EXPECT_EQ(other.Exit(), "");
        } else {
            EXPECT_EQ(run.Ask("set\tSettings/X\t1"), "ok");
            EXPECT_EQ(run.Ask("turn"), "ok");
        }
        SetModificationTime(user.file, read);
        EXPECT_EQ(run.Ask("set\tSettings/Y\t1"), "ok");
        EXPECT_EQ(run.Ask("turn"), "ok");
        EXPECT_EQ(ReadFileBytes(user.file), c.after);
        EXPECT_EQ(run.Exit(), "");
        EXPECT_EQ(ReadFileBytes(user.file), c.after);
    }
}

// While another program holds the file's lock, the end of a run (the write asked for by the last
// change, the last write, the store's going) waits for it once, about two seconds in all, tells
// why the settings are not kept and leaves the file alone; whatever the lock file holds: a
// program's name, nothing (a program that died before it wrote it, a full disk) or text naming
// no program. QLockFile takes over only a lock whose program is gone, or one older than 30 s.
TEST(SettingsPair, TheEndOfARunWaitsOnceForALockAnotherProgramHolds)
{
    struct Case
    {
        const char* what;
        bool heldByThisProgram; // else the lock file holds the text
        std::string text;
    };
    const Case cases[] = {
        {"a lock this test holds", true, ""},
        {"an empty lock file", false, ""},
        {"a lock file that names no program", false, "no program here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsUser user;
        ASSERT_TRUE(user.made);
        Write(user.file, "[Settings]\nX=0\n");
        SettingsRun run(user);
        ASSERT_TRUE(run.IsStarted());
        QLockFile held(QString::fromStdString(user.file + ".lock"));
        if (c.heldByThisProgram)
            ASSERT_TRUE(held.lock());
        else
            Write(user.file + ".lock", c.text);
        EXPECT_EQ(run.Ask("set\tSettings/X\t1"), "ok");
        QElapsedTimer ending;
        ending.start();
        EXPECT_EQ(run.Ask("turn"), "ok");
        EXPECT_EQ(run.Exit(), "This run's settings are not kept: Cannot write " + user.file +
                                  ": another program holds its lock " + user.file + ".lock.");
        EXPECT_GE(ending.elapsed(), 1900) << "the lock was waited for";
        // One wait of two seconds; each further one would take two more.
        EXPECT_LT(ending.elapsed(), 4000);
        EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=0\n");
    }
}

// A write during the run never holds the window while another program holds the lock: it finds
// the lock held at once, keeps the change, and comes again on its own until the lock is free.
TEST(SettingsPair, AWriteDuringTheRunDoesNotWaitForTheLockAndComesAgainOnceItIsFree)
{
    SettingsUser user;
    ASSERT_TRUE(user.made);
    Write(user.file, "[Settings]\nX=0\n");
    SettingsRun run(user);
    ASSERT_TRUE(run.IsStarted());
    QLockFile held(QString::fromStdString(user.file + ".lock"));
    ASSERT_TRUE(held.lock());
    EXPECT_EQ(run.Ask("set\tSettings/X\t1"), "ok");
    QElapsedTimer writing;
    writing.start();
    EXPECT_EQ(run.Ask("turn"), "ok");
    // A wait for the lock would take two seconds.
    EXPECT_LT(writing.elapsed(), 1000) << "the write did not wait";
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=0\n");
    held.unlock();
    bool written = false;
    for (int turn = 0; turn < 100 && !written; ++turn) {
        EXPECT_EQ(run.Ask("events\t100"), "ok");
        written = ReadFileBytes(user.file) == "[Settings]\nX=1\n";
    }
    EXPECT_TRUE(written) << "the write came again once the lock was free";
    EXPECT_EQ(run.Exit(), "");
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=1\n");
}

// A lock another program held through a write during the run is waited for again at the end of
// the run: when that program lets it go during the end's wait, the change is written.
TEST(SettingsPair, TheEndOfARunWaitsForALockHeldThroughAnEarlierWrite)
{
    SettingsUser user;
    ASSERT_TRUE(user.made);
    Write(user.file, "[Settings]\nX=0\n");
    SettingsRun run(user);
    ASSERT_TRUE(run.IsStarted());
    QLockFile held(QString::fromStdString(user.file + ".lock"));
    ASSERT_TRUE(held.lock());
    EXPECT_EQ(run.Ask("set\tSettings/X\t1"), "ok");
    EXPECT_EQ(run.Ask("turn"), "ok");
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=0\n");
    run.Send("exit");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    held.unlock();
    EXPECT_EQ(run.Answer(), "");
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=1\n");
}

// A settings folder on a file system that takes no symbolic link (exFAT, FAT, some network
// mounts) keeps the settings as any other folder does, and holds nothing but the settings file
// during the run and after it.
TEST(SettingsPair, SettingsAreKeptInAFolderThatTakesNoLink)
{
    SettingsUser user;
    ASSERT_TRUE(user.made);
    Write(user.file, "[Settings]\nX=0\n");
    const QProcessEnvironment noLinks = WithoutLinks(EnvironmentOf(user));
    QProcess link;
    link.setProcessEnvironment(noLinks);
    link.start(QStringLiteral("ln"), {QStringLiteral("-s"), QStringLiteral("Velmora.conf"),
                                      QString::fromStdString(user.config + "/Quorvex/link")});
    ASSERT_TRUE(link.waitForFinished(kAnswerWait));
    ASSERT_NE(link.exitCode(), 0) << "the folder takes no link";
    SettingsRun run(noLinks);
    ASSERT_TRUE(run.IsStarted());
    EXPECT_EQ(run.Ask("set\tSettings/X\t1"), "ok");
    EXPECT_EQ(run.Ask("turn"), "ok");
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=1\n") << "written during the run";
    EXPECT_EQ(FileNamesIn(user.config + "/Quorvex"), std::vector<std::string>{"Velmora.conf"});
    EXPECT_EQ(run.Ask("set\tSettings/Y\t2"), "ok");
    EXPECT_EQ(run.Exit(), "");
    EXPECT_EQ(ReadFileBytes(user.file), "[Settings]\nX=1\nY=2\n") << "written at the end";
    EXPECT_EQ(FileNamesIn(user.config + "/Quorvex"), std::vector<std::string>{"Velmora.conf"});
}

// The files behind the user's are those QSettings("Quorvex", "Velmora") reads, in its order: a
// key that several files hold takes the value QSettings gives it. File i of the order below
// holds the keys "from j" for every j up to i, so that "from j" is read from file j only when
// every file before it in QSettings' order is one of those before it here.
TEST(SettingsPair, TheFilesBehindTheUsersAreReadInQSettingsOrder)
{
    SettingsUser user;
    ASSERT_TRUE(user.made);
    const std::vector<std::string> files = {
        user.file,
        user.config + "/Quorvex.conf",
        user.system1 + "/Quorvex/Velmora.conf",
        user.system2 + "/Quorvex/Velmora.conf",
        user.system1 + "/Quorvex.conf",
        user.system2 + "/Quorvex.conf",
    };
    for (size_t i = 0; i < files.size(); ++i) {
        std::string text = "[Order]\n";
        for (size_t j = 0; j <= i; ++j)
            text += "from" + std::to_string(j) + "=" + std::to_string(i) + "\n";
        Write(files[i], text);
    }
    SettingsRun run(user);
    ASSERT_TRUE(run.IsStarted());
    for (size_t j = 0; j < files.size(); ++j) {
        SCOPED_TRACE(files[j]);
        const std::string key = "Order/from" + std::to_string(j);
        EXPECT_EQ(run.Ask("qsettings\t" + key), std::to_string(j)) << "QSettings' own order";
        EXPECT_EQ(run.Ask("read\t" + key), std::to_string(j));
    }
    EXPECT_EQ(run.Exit(), "");
}
