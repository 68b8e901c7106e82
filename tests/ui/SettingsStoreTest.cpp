// The program's settings store on files it cannot read or keep: what the start and the end of a
// run say, and whether the run's settings stay; and on a file that another copy of the program
// or the user changes during the run. Tests may run as root, who may read and write any file:
// each run is made as an ordinary user sees files.
#include "app/SettingsStore.h"
#include "TestDisk.h"
#include "TestSupport.h"
#include "app/SettingsIniText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;

// A configuration folder of the test's own, with the program's settings file in it.
struct SettingsHome
{
    SettingsHome() { std::ofstream(file) << "[Test]\nBefore=1\n"; }
    ~SettingsHome()
    {
        // Everything is left removable.
        std::error_code ignored;
        for (const std::string& path : {config, folder})
            fs::permissions(path, fs::perms::owner_all, ignored);
    }

    ScopedTempDir home;
    std::string config = home.Path() + "/config";
    std::string folder = config + "/Quorvex";
    std::string file = folder + "/Velmora.conf";
    bool made = fs::create_directories(folder);
};

// No file can be opened for the life of the guard, as when a process has used up its file
// descriptors: the limit is the lowest descriptor still free.
class ScopedNoFreeDescriptor
{
public:
    ScopedNoFreeDescriptor()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        rlimit limit = m_saved;
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        m_set = setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~ScopedNoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    ScopedNoFreeDescriptor(const ScopedNoFreeDescriptor&) = delete;
    ScopedNoFreeDescriptor& operator=(const ScopedNoFreeDescriptor&) = delete;

    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// The program's settings in a configuration folder for the life of the object: the store finds
// the files through the environment, as QStandardPaths does.
struct ScopedConfigFolder
{
    explicit ScopedConfigFolder(const std::string& config) : env("XDG_CONFIG_HOME", config) {}

    ScopedEnv env;
};

// A run of the store: what its start and its end said.
struct StoreRun
{
    std::string start;
    std::string end;
};

// How the run's own file fails it besides its permissions.
enum class Failure { None, FullDiskAtTheEnd, NoDescriptorAtTheStart };

StoreRun RunStore(Failure failure)
{
    const ScopedNoFileOverride user;
    EXPECT_TRUE(user.IsSet());
    // The disk stays full while the store writes at its end, too.
    std::unique_ptr<ScopedFileSizeLimit> limit;
    std::unique_ptr<ScopedNoFreeDescriptor> noDescriptor;
    if (failure == Failure::NoDescriptorAtTheStart) {
        noDescriptor = std::make_unique<ScopedNoFreeDescriptor>();
        EXPECT_TRUE(noDescriptor->IsSet());
    }
    CSettingsStore store;
    noDescriptor.reset();
    StoreRun run{store.GetRefusal().toStdString(), ""};
    store.setValue(QStringLiteral("Test/Run"), QStringLiteral("kept"));
    if (failure == Failure::FullDiskAtTheEnd) {
        limit = std::make_unique<ScopedFileSizeLimit>(16);
        EXPECT_TRUE(limit->IsSet());
    }
    run.end = store.Keep().toStdString();
    return run;
}

} // namespace

TEST(SettingsStore, ASettingsFileItCannotReadOrKeepIsToldWithTheReason)
{
    const std::string starts = " The program starts with its default settings and keeps none of this run.";
    const std::string notKept = "This run's settings are not kept: ";
    struct Case
    {
        const char* what;
        std::function<void(SettingsHome&)> prepare;
        // The paths are those below the configuration folder.
        std::string start;
        std::string end;
        bool kept;
        Failure failure = Failure::None;
    };
    const Case cases[] = {
        {"a file it may read and write", [](SettingsHome&) {}, "", "", true},
        {"a write-only file", [](SettingsHome& h) { fs::permissions(h.file, fs::perms::owner_write); },
         "Cannot read @/Quorvex/Velmora.conf: Permission denied." + starts, "", false},
        {"a read-only file", [](SettingsHome& h) { fs::permissions(h.file, fs::perms::owner_read); }, "",
         notKept + "Cannot write @/Quorvex/Velmora.conf: Permission denied.", false},
        {"a read-only folder", [](SettingsHome& h) { fs::permissions(h.folder, kReadOnly); }, "",
         notKept + "Cannot write @/Quorvex/Velmora.conf: Permission denied.", false},
        {"no folder, and none may be made",
         [](SettingsHome& h) {
             fs::remove_all(h.folder);
             fs::permissions(h.config, kReadOnly);
         },
         "", notKept + "Cannot make the folder @/Quorvex: Permission denied.", false},
        {"a full disk", [](SettingsHome&) {}, "", notKept + "Cannot write @/Quorvex/Velmora.conf: File too large.",
         false, Failure::FullDiskAtTheEnd},
        // The file looks readable, but QSettings could not open it: it is never written.
        {"a file QSettings could not open", [](SettingsHome&) {},
         "QSettings cannot read @/Quorvex/Velmora.conf." + starts, "", false, Failure::NoDescriptorAtTheStart},
        {"a folder where the file should be",
         [](SettingsHome& h) {
             fs::remove(h.file);
             fs::create_directory(h.file);
         },
         "@/Quorvex/Velmora.conf is not a regular file." + starts, "", false},
        {"a file where the folder should be",
         [](SettingsHome& h) {
             fs::remove_all(h.folder);
             std::ofstream(h.folder) << "[Test]\nBefore=1\n";
         },
         "@/Quorvex is not a folder." + starts, "", false},
        {"an organization's file it may not read",
         [](SettingsHome& h) {
             std::ofstream(h.config + "/Quorvex.conf") << "[Test]\nOrganization=1\n";
             fs::permissions(h.config + "/Quorvex.conf", fs::perms::owner_write);
         },
         "Cannot read @/Quorvex.conf: Permission denied. The program reads its settings from @/Quorvex/Velmora.conf "
         "alone.",
         "", true},
        {"text that is no setting", [](SettingsHome& h) { std::ofstream(h.file) << "[Test\nBefore=1\n"; },
         "The settings files hold text that is no setting; it is passed over.", "", true},
    };
    // Each case's folder stays until the end: QSettings keeps what it knows of a file by its name.
    std::vector<std::unique_ptr<SettingsHome>> homes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsHome& home = *homes.emplace_back(std::make_unique<SettingsHome>());
        ASSERT_TRUE(home.made);
        c.prepare(home);
        const ScopedConfigFolder config(home.config);
        const StoreRun run = RunStore(c.failure);
        const auto placed = [&home](std::string text) {
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
                text.replace(at, 1, home.config);
            return text;
        };
        EXPECT_EQ(run.start, placed(c.start));
        EXPECT_EQ(run.end, placed(c.end));
        std::error_code ignored;
        fs::permissions(home.file, fs::perms::owner_read | fs::perms::owner_write, ignored);
        const std::string kept = fs::is_regular_file(home.file) ? ReadFileBytes(home.file) : std::string();
        EXPECT_EQ(kept.find("Run=kept") != std::string::npos, c.kept) << kept;
        if (!c.kept && fs::is_regular_file(home.file)) {
            EXPECT_EQ(kept, "[Test]\nBefore=1\n") << "the old bytes";
        }
        if (fs::is_directory(home.folder)) {
            EXPECT_EQ(FileNamesIn(home.folder).size(), 1u) << "no temporary file is left";
        }
    }
}

// The organization's file still adds its defaults behind the program's own file, and only what
// the program's own file holds is written to it. Nothing of the run's is left in the temporary
// folder once the store is gone.
TEST(SettingsStore, TheOrganizationsFileAddsDefaultsThatStayOutOfTheProgramsFile)
{
    SettingsHome home;
    ASSERT_TRUE(home.made);
    const std::string organizationFile = home.config + "/Quorvex.conf";
    std::ofstream(organizationFile) << "[Test]\nBefore=0\nOrganization=2\n";
    const ScopedConfigFolder config(home.config);
    const ScopedTempDir temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.Path());
    {
        CSettingsStore store;
        EXPECT_EQ(store.GetRefusal().toStdString(), "");
        EXPECT_EQ(store.value(QStringLiteral("Test/Before")).toInt(), 1) << "the program's own file first";
        EXPECT_EQ(store.value(QStringLiteral("Test/Organization")).toInt(), 2);
        store.beginGroup(QStringLiteral("Test"));
        EXPECT_EQ(store.value(QStringLiteral("Organization")).toInt(), 2) << "in a group too";
        store.endGroup();
        store.setValue(QStringLiteral("Test/Run"), QStringLiteral("kept"));
        EXPECT_EQ(store.Keep().toStdString(), "");
    }
    EXPECT_EQ(FileNamesIn(temporary.Path()), std::vector<std::string>{}) << "nothing of the run's elsewhere";
    EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nRun=kept\n");
    EXPECT_EQ(ReadFileBytes(organizationFile), "[Test]\nBefore=0\nOrganization=2\n");
}

namespace {

// The working folder of the process for the life of the guard.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder) : m_saved(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder()
    {
        std::error_code ignored;
        fs::current_path(m_saved, ignored);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path m_saved;
};

// Several writes during a run and the one at its end.
void WriteSeveralTimes(CSettingsStore& store)
{
    for (int value = 1; value <= 3; ++value) {
        store.setValue(QStringLiteral("Test/Run"), value);
        QCoreApplication::sendPostedEvents(&store, QEvent::UpdateRequest);
    }
    store.setValue(QStringLiteral("Test/End"), QStringLiteral("kept"));
}

} // namespace

// Each write reads the file through a copy that lives for that read only. A temporary folder
// that cannot hold it (seen as an ordinary user sees files) is passed over for the settings
// folder, told once however many writes pass it over, and the settings are kept; nothing is
// left in either folder, and a folder the temporary folder names but that is not there is not
// made.
TEST(SettingsStore, TheCopyIsMadeBesideTheFileWhereTheTemporaryFolderCannotHoldIt)
{
    struct Case
    {
        const char* what;
        // The temporary folder as named, made in the scratch folder (the working folder too).
        std::function<std::string(const std::string& scratch)> prepare;
        // Why it is passed over, after "The temporary folder <as named>".
        std::string reason;
    };
    const Case cases[] = {
        {"a read-only folder",
         [](const std::string& scratch) {
             fs::create_directory(scratch + "/tmp");
             fs::permissions(scratch + "/tmp", kReadOnly);
             return scratch + "/tmp";
         },
         " cannot hold a copy of the settings: Permission denied"},
        {"a regular file",
         [](const std::string& scratch) {
             std::ofstream(scratch + "/tmp") << "a file\n";
             return scratch + "/tmp";
         },
         " cannot hold a copy of the settings: Not a directory"},
        {"a folder that is not there", [](const std::string& scratch) { return scratch + "/tmp"; },
         " cannot hold a copy of the settings: No such file or directory"},
        {"a relative path",
         [](const std::string& scratch) {
             fs::create_directory(scratch + "/tmp");
             return std::string("tmp");
         },
         " is no absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsHome home;
        ASSERT_TRUE(home.made);
        const ScopedConfigFolder config(home.config);
        const ScopedTempDir scratch;
        const ScopedWorkingFolder working(scratch.Path());
        const std::string temporary = c.prepare(scratch.Path());
        const ScopedEnv tmpdir("TMPDIR", temporary);
        const std::vector<std::string> before = FileNamesIn(scratch.Path());
        const CapturedLog told;
        {
            const ScopedNoFileOverride user;
            ASSERT_TRUE(user.IsSet());
            CSettingsStore store;
            WriteSeveralTimes(store);
            EXPECT_EQ(store.Keep().toStdString(), "");
        }
        EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nEnd=kept\nRun=3\n");
        const std::string reason = "CSettingsCopyReader::Read, The temporary folder " + temporary + c.reason +
                                   ". The settings file " + home.file + " is read through a copy beside it.";
        EXPECT_EQ(told.CountContaining(reason), 1u);
        EXPECT_EQ(told.Lines().size(), 1u);
        EXPECT_EQ(FileNamesIn(home.folder), std::vector<std::string>{"Velmora.conf"});
        std::error_code ignored;
        fs::permissions(scratch.Path() + "/tmp", fs::perms::owner_all, ignored);
        EXPECT_EQ(FileNamesIn(scratch.Path()), before) << "nothing made in the working folder";
        if (fs::is_directory(scratch.Path() + "/tmp")) {
            EXPECT_EQ(FileNamesIn(scratch.Path() + "/tmp"), std::vector<std::string>{});
        }
    }
}

// A full temporary folder is passed over as one that cannot be written. Only a disk of the
// test's own is full in one folder alone: the file size limit would fill the settings folder too.
TEST(SettingsStore, TheCopyIsMadeBesideTheFileWhereTheTemporaryFolderIsFull)
{
    ScopedTestDisk disk;
    if (!disk.IsOwnFileSystem())
        GTEST_SKIP() << "this program may not mount a tmpfs";
    SettingsHome home;
    ASSERT_TRUE(home.made);
    const ScopedConfigFolder config(home.config);
    const ScopedEnv tmpdir("TMPDIR", disk.Path());
    const CapturedLog told;
    {
        CSettingsStore store;
        ASSERT_TRUE(disk.Fill());
        WriteSeveralTimes(store);
        EXPECT_EQ(store.Keep().toStdString(), "");
    }
    disk.Free();
    EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nEnd=kept\nRun=3\n");
    EXPECT_EQ(told.CountContaining("The temporary folder " + disk.Path() +
                                   " cannot hold a copy of the settings: No space left on device. The settings file " +
                                   home.file + " is read through a copy beside it."),
              1u);
    EXPECT_EQ(told.Lines().size(), 1u);
    EXPECT_EQ(FileNamesIn(disk.Path()), std::vector<std::string>{});
    EXPECT_EQ(FileNamesIn(home.folder), std::vector<std::string>{"Velmora.conf"});
}

// Whatever stands in the copy's place while the run writes (a cleaner of the temporary folder
// that took it away, a link put there by the same user), the store removes only the name it
// made: a folder a link leads to keeps every file, and no copy is left behind.
TEST(SettingsStore, ALinkInTheCopysPlaceIsRemovedAloneAndNoCopyIsLeft)
{
    SettingsHome home;
    ASSERT_TRUE(home.made);
    const ScopedConfigFolder config(home.config);
    const ScopedTempDir temporary;
    const ScopedTempDir other;
    const ScopedEnv tmpdir("TMPDIR", temporary.Path());
    fs::create_directory(other.Path() + "/sub");
    std::ofstream(other.Path() + "/a.conf") << "[Other]\nA=1\n";
    std::ofstream(other.Path() + "/sub/b.conf") << "[Other]\nB=2\n";
    // Whatever the store makes in the temporary folder is put out of the way for a link.
    const auto linkInItsPlace = [&temporary, &other] {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(temporary.Path(), ignored)) {
            if (entry.is_symlink(ignored))
                continue;
            fs::remove_all(entry.path(), ignored);
            fs::create_directory_symlink(other.Path(), entry.path(), ignored);
        }
    };
    {
        CSettingsStore store;
        RepeatingThread linking(linkInItsPlace);
        for (int value = 1; value <= 50; ++value) {
            store.setValue(QStringLiteral("Test/Run"), value);
            QCoreApplication::sendPostedEvents(&store, QEvent::UpdateRequest);
        }
        linking.Stop();
        store.setValue(QStringLiteral("Test/End"), QStringLiteral("kept"));
        store.Keep();
    }
    EXPECT_EQ(ReadFileBytes(other.Path() + "/a.conf"), "[Other]\nA=1\n");
    EXPECT_EQ(ReadFileBytes(other.Path() + "/sub/b.conf"), "[Other]\nB=2\n");
    EXPECT_EQ(FileNamesIn(other.Path()), (std::vector<std::string>{"a.conf", "sub"}));
    for (const std::string& name : FileNamesIn(temporary.Path())) {
        EXPECT_TRUE(fs::is_symlink(temporary.Path() + "/" + name)) << name << " is the test's link, not a copy";
    }
    EXPECT_EQ(FileNamesIn(home.folder), std::vector<std::string>{"Velmora.conf"});
}

// A change is written once the event loop runs, as QSettings would have written it; a write that
// fails during the run is told once in the event log however often it fails alike, at the end of
// the run too, and the next change that fits is written.
TEST(SettingsStore, AChangeIsWrittenDuringTheRunAndAFailureIsToldOnce)
{
    SettingsHome home;
    ASSERT_TRUE(home.made);
    const ScopedConfigFolder config(home.config);
    const CapturedLog told;
    CSettingsStore store;
    const auto change = [&store](int value) {
        store.setValue(QStringLiteral("Test/Run"), value);
        QCoreApplication::sendPostedEvents(&store, QEvent::UpdateRequest);
    };
    change(1);
    EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nRun=1\n");
    {
        const ScopedFileSizeLimit fullDisk(16);
        ASSERT_TRUE(fullDisk.IsSet());
        change(2);
        change(3);
        EXPECT_EQ(store.Keep().toStdString(),
                  "This run's settings are not kept: Cannot write " + home.file + ": File too large.");
    }
    EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nRun=1\n") << "the old bytes";
    EXPECT_EQ(told.CountContaining("CSettingsStore::Write, This run's settings are not kept: Cannot write " +
                                   home.file + ": File too large."),
              1u);
    change(4);
    EXPECT_EQ(ReadFileBytes(home.file), "[Test]\nBefore=1\nRun=4\n");
    EXPECT_EQ(store.Keep().toStdString(), "");
    EXPECT_EQ(told.Lines().size(), 1u);
    EXPECT_EQ(FileNamesIn(home.folder).size(), 1u) << "no temporary file is left";
}

// Another copy of the program, or the user with an editor, changes the file while this run
// holds its settings: a write of this run changes only the keys this run changed, in the file
// as it stands then, and the last writer's value of a key wins.
TEST(SettingsStore, AWriteChangesOnlyWhatThisRunChangedInTheFileAsItStandsThen)
{
    const auto key = [](const char* name) { return QString::fromLatin1(name); };
    // Another copy's change, written at the next turn of its event loop.
    const auto otherCopySets = [](const QString& file, const QString& name, const QVariant& value) {
        CSettingsStore other(file);
        other.setValue(name, value);
        QCoreApplication::sendPostedEvents(&other, QEvent::UpdateRequest);
    };
    struct Case
    {
        const char* what;
        std::function<void(CSettingsStore& run, const QString& file)> steps;
        std::string after;
    };
    const Case cases[] = {
        {"another copy's change between this run's read and its write",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Test/Other"), 2);
             run.setValue(key("Test/Run"), 3);
         },
         "[Test]\nBoth=0\nGone=1\nOther=2\nRun=3\n"},
        {"a key the user added by hand",
         [&](CSettingsStore& run, const QString& file) {
             std::ofstream(file.toStdString(), std::ios::app) << "[Hand]\nAdded=4\n";
             run.setValue(key("Test/Run"), 3);
         },
         "[Hand]\nAdded=4\n\n[Test]\nBoth=0\nGone=1\nRun=3\n"},
        {"a key this run removed",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Test/Other"), 2);
             run.remove(key("Test/Gone"));
         },
         "[Test]\nBoth=0\nOther=2\n"},
        {"a group this run removed, to which another copy added a key",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Test/Other"), 2);
             otherCopySets(file, key("Kept/Other"), 5);
             run.beginGroup(key("Test"));
             run.remove(QString());
             run.endGroup();
         },
         "[Kept]\nOther=5\n"},
        {"a key both changed, this run last",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Test/Both"), 2);
             run.setValue(key("Test/Both"), 3);
         },
         "[Test]\nBoth=3\nGone=1\n"},
        {"a key both changed, the other copy last",
         [&](CSettingsStore& run, const QString& file) {
             run.setValue(key("Test/Both"), 3);
             EXPECT_EQ(run.Keep().toStdString(), "");
             otherCopySets(file, key("Test/Both"), 2);
         },
         "[Test]\nBoth=2\nGone=1\n"},
        {"a key another copy changed, which this run sets to the value it read",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Test/Both"), 2);
             run.beginGroup(key("Test"));
             run.setValue(key("Both"), 0);
             run.endGroup();
         },
         "[Test]\nBoth=2\nGone=1\n"},
        {"the recent files of a copy that opened a log, when the other one exits",
         [&](CSettingsStore& run, const QString& file) {
             otherCopySets(file, key("Recent File List"), QStringList{key("/logs/Sample Drive.log")});
             run.setValue(key("Window Placement/geometry"), QByteArray("placed"));
         },
         "[General]\nRecent%20File%20List=/logs/Sample Drive.log\n\n[Test]\nBoth=0\nGone=1\n\n"
         "[Window%20Placement]\ngeometry=@ByteArray(placed)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir folder;
        const std::string file = folder.Path() + "/Velmora.conf";
        std::ofstream(file) << "[Test]\nBoth=0\nGone=1\n";
        {
            CSettingsStore run(QString::fromStdString(file));
            c.steps(run, QString::fromStdString(file));
            EXPECT_EQ(run.Keep().toStdString(), "");
        }
        EXPECT_EQ(ReadFileBytes(file), c.after);
        EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"Velmora.conf"}) << "no lock is left";
    }
}

// Setting a key to what this run read for it is no change, whether the program's own file held
// it, a file behind it did, or neither and the caller's default was read; a key the run never
// read, or changed before, is a change.
TEST(SettingsStore, AKeySetToWhatThisRunReadForItIsNoChange)
{
    const QString key = QStringLiteral("Test/Key");
    struct Case
    {
        const char* what;
        std::function<void(CSettingsStore& run)> steps;
        std::string after;
    };
    const Case cases[] = {
        {"the own file's value", [&](CSettingsStore& run) { run.setValue(key, run.value(key, 7)); }, "[Test]\nKey=1\n"},
        {"the organization's value",
         [&](CSettingsStore& run) {
             run.setValue(QStringLiteral("Test/Organization"), run.value(QStringLiteral("Test/Organization"), 7));
         },
         "[Test]\nKey=1\n"},
        {"the default",
         [&](CSettingsStore& run) {
             run.setValue(QStringLiteral("Test/New"), run.value(QStringLiteral("Test/New"), 7));
         },
         "[Test]\nKey=1\n"},
        {"the default read in a group",
         [&](CSettingsStore& run) {
             run.beginGroup(QStringLiteral("Test"));
             const QVariant read = run.value(QStringLiteral("New"), QStringLiteral("7"));
             run.endGroup();
             run.setValue(QStringLiteral("Test/New"), read.toInt());
         },
         "[Test]\nKey=1\n"},
        {"a value never read", [&](CSettingsStore& run) { run.setValue(QStringLiteral("Test/New"), 7); },
         "[Test]\nKey=1\nNew=7\n"},
        {"another value than the default",
         [&](CSettingsStore& run) {
             run.value(QStringLiteral("Test/New"), 7);
             run.setValue(QStringLiteral("Test/New"), 8);
         },
         "[Test]\nKey=1\nNew=8\n"},
        {"the default again after a change that was written",
         [&](CSettingsStore& run) {
             run.value(QStringLiteral("Test/New"), 7);
             run.setValue(QStringLiteral("Test/New"), 8);
             EXPECT_EQ(run.Keep().toStdString(), "");
             run.setValue(QStringLiteral("Test/New"), 7);
         },
         "[Test]\nKey=1\nNew=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsHome home;
        ASSERT_TRUE(home.made);
        std::ofstream(home.file) << "[Test]\nKey=1\n";
        std::ofstream(home.config + "/Quorvex.conf") << "[Test]\nOrganization=2\n";
        const ScopedConfigFolder config(home.config);
        {
            CSettingsStore run;
            EXPECT_EQ(run.GetRefusal().toStdString(), "");
            c.steps(run);
            EXPECT_EQ(run.Keep().toStdString(), "");
        }
        EXPECT_EQ(ReadFileBytes(home.file), c.after);
        EXPECT_EQ(ReadFileBytes(home.config + "/Quorvex.conf"), "[Test]\nOrganization=2\n");
    }
}

// A write takes the lock QSettings takes to write the file. While another program holds it, the
// write waits a moment, leaves the file alone and says why; the changes are written next time.
TEST(SettingsStore, AWriteWaitsForTheLockAndKeepsItsChangesForTheNextWrite)
{
    ScopedTempDir folder;
    const std::string file = folder.Path() + "/Velmora.conf";
    std::ofstream(file) << "[Test]\nBefore=1\n";
    CSettingsStore run(QString::fromStdString(file));
    run.setValue(QStringLiteral("Test/Run"), 1);
    {
        QLockFile writing(QString::fromStdString(file + ".lock"));
        ASSERT_TRUE(writing.lock());
        EXPECT_EQ(run.Keep().toStdString(), "This run's settings are not kept: Cannot write " + file +
                                                ": another program holds its lock " + file + ".lock.");
        EXPECT_EQ(ReadFileBytes(file), "[Test]\nBefore=1\n");
    }
    EXPECT_EQ(run.Keep().toStdString(), "");
    EXPECT_EQ(ReadFileBytes(file), "[Test]\nBefore=1\nRun=1\n");
}

namespace {

// The lock file as QLockFile leaves it when its program ends without letting it go: the program
// it names is gone.
void LeaveStaleLock(const std::string& lockFile)
{
    std::string text;
    {
        QLockFile lock(QString::fromStdString(lockFile));
        ASSERT_TRUE(lock.lock());
        text = ReadFileBytes(lockFile);
    }
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    std::ofstream(lockFile) << std::to_string(ended) << text.substr(text.find('\n'));
    // Older than QLockFile's 30 s, so that even a lock it cannot read is one it would take over.
    fs::last_write_time(lockFile, fs::last_write_time(lockFile) - std::chrono::minutes(1));
}

void MakeFolderLock(const std::string& lockFile)
{
    fs::create_directory(lockFile);
    std::ofstream(lockFile + "/inside") << "not a lock\n";
}

} // namespace

// A lock file that no wait would free is told for what it is, not as another program's lock; it
// is left as it is, and so is everything in it, and the settings file keeps its bytes. A stale
// lock that may be removed is taken over, as QLockFile does. Each lock is tried as an ordinary
// user sees files.
TEST(SettingsStore, ALockFileThatCannotBeTakenIsToldForWhatItIs)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& lock)> prepare;
        // The lock file's permissions, once made.
        fs::perms permissions;
        // After "Cannot write <file>: "; @ is the lock file. Empty when the settings are kept.
        std::string reason;
    };
    const fs::perms usual = fs::perms::owner_read | fs::perms::owner_write;
    const Case cases[] = {
        {"a folder", MakeFolderLock, fs::perms::owner_all, "@ is not a regular file."},
        {"a stale lock it may not read", LeaveStaleLock, fs::perms::none,
         "its lock @ cannot be read: Permission denied."},
        {"a stale lock it may not remove", LeaveStaleLock, fs::perms::owner_read,
         "the stale lock @ of a program that has ended cannot be removed: Permission denied."},
        {"a stale lock it may remove", LeaveStaleLock, usual, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir folder;
        const std::string file = folder.Path() + "/Velmora.conf";
        const std::string lock = file + ".lock";
        std::ofstream(file) << "[Test]\nBefore=1\n";
        c.prepare(lock);
        const std::string lockBytes = fs::is_regular_file(lock) ? ReadFileBytes(lock) : "";
        fs::permissions(lock, c.permissions);
        std::string end;
        {
            const ScopedNoFileOverride user;
            ASSERT_TRUE(user.IsSet());
            CSettingsStore run(QString::fromStdString(file));
            run.setValue(QStringLiteral("Test/Run"), 1);
            end = run.Keep().toStdString();
        }
        std::string reason = c.reason;
        for (size_t at = reason.find('@'); at != std::string::npos; at = reason.find('@', at))
            reason.replace(at, 1, lock);
        if (reason.empty()) {
            EXPECT_EQ(end, "");
            EXPECT_EQ(ReadFileBytes(file), "[Test]\nBefore=1\nRun=1\n");
            EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"Velmora.conf"});
            continue;
        }
        EXPECT_EQ(end, "This run's settings are not kept: Cannot write " + file + ": " + reason);
        EXPECT_EQ(ReadFileBytes(file), "[Test]\nBefore=1\n");
        EXPECT_EQ(FileNamesIn(folder.Path()), (std::vector<std::string>{"Velmora.conf", "Velmora.conf.lock"}));
        std::error_code ignored;
        fs::permissions(lock, fs::perms::owner_all, ignored);
        if (fs::is_directory(lock)) {
            EXPECT_EQ(ReadFileBytes(lock + "/inside"), "not a lock\n");
        } else {
            EXPECT_EQ(ReadFileBytes(lock), lockBytes) << "the lock file as it was";
        }
    }
}

namespace {

// Values of every kind QSettings writes in its own way, under names that need escaping.
QVariantMap EveryKindOfValue()
{
    return {
        {QStringLiteral("Top"), 1},
        {QStringLiteral("General/Group named General"), 2},
        {QStringLiteral("Settings/Gauge Theme"), 3},
        {QStringLiteral("Settings/truth"), true},
        {QStringLiteral("Settings/fraction"), 0.1},
        {QStringLiteral("Settings/large"), qlonglong(1234567890123LL)},
        {QStringLiteral("Settings/separators"), QStringLiteral("  lead;ing, \"quoted\" \\ = x\ty\n")},
        {QStringLiteral("Settings/at"), QStringLiteral("@at")},
        {QStringLiteral("Settings/empty"), QString()},
        {QStringLiteral("Settings/trailing blank"), QStringLiteral("x ")},
        {QStringLiteral("Settings/beyond ASCII"), QString::fromUtf8("Caf\xc3\xa9 1\xe2\x82\xac"
                                                                    "a \xf0\x9f\x98\x80"
                                                                    "b")},
        {QStringLiteral("Settings/zero"), QString::fromLatin1("a\0"
                                                              "1b",
                                                              4)},
        {QStringLiteral("Settings/controls"), QString::fromLatin1("a\x01"
                                                                  "f\x7f")},
        {QStringLiteral("Settings/no list"), QStringList()},
        {QStringLiteral("Settings/list of one"), QStringList{QStringLiteral("a, b")}},
        {QStringLiteral("Settings/list"),
         QStringList{QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral(" d")}},
        {QStringLiteral("Settings/values"), QVariantList{1, QStringLiteral("x")}},
        {QStringLiteral("Settings/one value"), QVariantList{1}},
        {QStringLiteral("Settings/bytes"), QByteArray("\x00\x01\xff"
                                                      "abc\x80"
                                                      "9",
                                                      8)},
        {QStringLiteral("Settings/rectangle"), QRect(1, 2, 3, 4)},
        {QStringLiteral("Settings/size"), QSize(5, 6)},
        {QStringLiteral("Settings/point"), QPoint(7, 8)},
        {QStringLiteral("Settings/time"),
         QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone(QByteArrayLiteral("Europe/Paris")))},
        {QStringLiteral("Settings/nothing"), QVariant()},
        {QStringLiteral("Settings/single float"), 1.5f},
        {QStringLiteral("Settings/deep/er/key"), 9},
        {QString::fromUtf8("Gr\xc3\xa9 %/k\xe2\x82\xac!\\"), 10},
    };
}

} // namespace

// The store's text of the settings is the very text QSettings writes for them, and QSettings
// reads it back as the same values; a group named "general" in any case keeps its case.
TEST(SettingsIniText, IsTheTextQSettingsWritesAndReadsBack)
{
    ScopedTempDir folder;
    const QVariantMap values = EveryKindOfValue();
    const QString byQSettings = QString::fromStdString(folder.Path() + "/qsettings.conf");
    {
        QSettings settings(byQSettings, QSettings::NativeFormat);
        for (auto value = values.begin(); value != values.end(); ++value)
            settings.setValue(value.key(), value.value());
    }
    EXPECT_EQ(SettingsIniText(values).toStdString(), ReadFileBytes(byQSettings.toStdString()));

    QVariantMap withLowerCase = values;
    withLowerCase.insert(QStringLiteral("general/lower case"), 11);
    std::ofstream(folder.Path() + "/store.conf", std::ios::binary) << SettingsIniText(withLowerCase).toStdString();
    const QSettings read(QString::fromStdString(folder.Path() + "/store.conf"), QSettings::NativeFormat);
    EXPECT_EQ(read.status(), QSettings::NoError);
    EXPECT_EQ(read.allKeys().size(), withLowerCase.size());
    for (auto value = withLowerCase.begin(); value != withLowerCase.end(); ++value) {
        SCOPED_TRACE(value.key().toStdString());
        const QVariant back = read.value(value.key());
        const int type = value.value().userType();
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
            EXPECT_EQ(back.toStringList(), value.value().toStringList());
        else if (type == QMetaType::QByteArray || type == QMetaType::QString)
            EXPECT_EQ(back.toByteArray(), value.value().toByteArray());
        else
            EXPECT_EQ(back.toString(), value.value().toString());
    }
}
