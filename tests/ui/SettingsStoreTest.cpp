// The program's settings store on files it cannot read or keep: what the start and the end of a
// run say, and whether the run's settings stay. Tests may run as root, who may read and write
// any file: each run is made as an ordinary user sees files.
#include "app/SettingsStore.h"
#include "TestSupport.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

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

// The program's settings in a configuration folder for the life of the object. The store finds
// the files through the environment, as QStandardPaths does; QSettings keeps the folder it was
// given when the process first asked, so it is told.
class ScopedConfigFolder
{
public:
    explicit ScopedConfigFolder(const std::string& config)
        : m_before(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        , m_env("XDG_CONFIG_HOME", config)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config));
    }
    ~ScopedConfigFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_before); }
    ScopedConfigFolder(const ScopedConfigFolder&) = delete;
    ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

private:
    QString m_before;
    ScopedEnv m_env;
};

// A run of the store: what its start and its end said.
struct StoreRun
{
    std::string start;
    std::string end;
};

StoreRun RunStore(bool fullDisk)
{
    const ScopedNoFileOverride user;
    EXPECT_TRUE(user.IsSet());
    // The disk stays full while the store writes at its end, too.
    std::unique_ptr<ScopedFileSizeLimit> limit;
    CSettingsStore store;
    StoreRun run{store.GetRefusal().toStdString(), ""};
    store.Settings().setValue(QStringLiteral("Test/Run"), QStringLiteral("kept"));
    if (fullDisk) {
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
        bool fullDisk = false;
    };
    const Case cases[] = {
        {"a file it may read and write", [](SettingsHome&) {}, "", "", true},
        {"a write-only file", [](SettingsHome& h) { fs::permissions(h.file, fs::perms::owner_write); },
         "Cannot read @/Quorvex/Velmora.conf: Permission denied." + starts, "", false},
        {"a read-only file", [](SettingsHome& h) { fs::permissions(h.file, fs::perms::owner_read); }, "",
         notKept + "Cannot write @/Quorvex/Velmora.conf: Permission denied.", false},
        {"a read-only folder", [](SettingsHome& h) { fs::permissions(h.folder, kReadOnly); }, "",
         notKept + "Cannot create a temporary file for @/Quorvex/Velmora.conf: Permission denied.", false},
        {"no folder, and none may be made",
         [](SettingsHome& h) {
             fs::remove_all(h.folder);
             fs::permissions(h.config, kReadOnly);
         },
         "", notKept + "Cannot make the folder @/Quorvex: Permission denied.", false},
        {"a full disk", [](SettingsHome&) {}, "", notKept + "Cannot write @/Quorvex/Velmora.conf: File too large.",
         false, true},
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
        // QSettings keeps telling the error it met first, also once it has written the file.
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
        const StoreRun run = RunStore(c.fullDisk);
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
        if (fs::is_directory(home.folder)) {
            EXPECT_EQ(FileNamesIn(home.folder).size(), 1u) << "no temporary file is left";
        }
    }
}
