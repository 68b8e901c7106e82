// Every kind of save onto a file system that keeps no permissions (FAT through FUSE answers
// ENOSYS when a file's permissions are set, others EOPNOTSUPP): the file is written without them,
// and what was saved opens again; a refusal of any other kind keeps the old file. Each save is a
// process of its own (SaveRunMain.cpp) with a library preloaded that makes the file system's
// answer (NoPermissionsShim.cpp).
#include "TestSupport.h"
#include "app/DashboardFile.h"
#include "app/SettingsStore.h"
#include "util/SecureFile.h"
#include "util/TestStorageKeys.h"
#include "xml/XmlDom.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int kRunWait = 30000;

// A save of one kind: the bytes it is handed, the file it replaces, and what the saved file
// holds when the program opens it again.
struct SaveKind
{
    const char* kind;
    std::string name;
    std::string oldBytes;
    std::string newBytes;
    std::function<std::string(const std::string& path)> reopen;
};

std::string ReopenedLog(const std::string& path)
{
    CSecureFile file;
    if (!file.LoadData(path))
        return "<not opened>";
    return std::string(file.GetData(), static_cast<size_t>(file.GetSize()));
}

std::string ReopenedDashboard(const std::string& path)
{
    CXmlDom dom;
    std::string error;
    if (!CDashboardFile::Load(path, dom, error))
        return "<not opened: " + error + ">";
    std::string root;
    dom.GetRootXml(root);
    return root;
}

std::string ReopenedSettings(const std::string& path)
{
    const CSettingsStore store(QString::fromStdString(path));
    return store.value(QStringLiteral("Saved/Bytes")).toByteArray().toStdString();
}

std::vector<SaveKind> Kinds()
{
    const std::string layout = "<log_layout version=\"1.0\"><tab caption=\"Kept\" /></log_layout>";
    return {
        {"log", "saved.LOG", "the log as it was before this save", "the log's new text", ReopenedLog},
        {"dashboard", "saved.dsh", "<log_layout version=\"1.0\"><tab caption=\"Old\" /></log_layout>", layout,
         ReopenedDashboard},
        {"settings", "Velmora.conf", "[Saved]\nBytes=old\n", "the settings' new value", ReopenedSettings},
    };
}

// The save as a process of its own, where the target's folder lies on a file system that answers
// every change of permissions with error; its status, and its output in told.
int RunSave(const SaveKind& save, const std::string& source, const std::string& target, int error,
            std::string& told)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_NO_PERMISSIONS));
    environment.insert(QStringLiteral("VELMORA_NO_PERMISSIONS_FOLDER"),
                       QString::fromStdString(fs::canonical(fs::path(target).parent_path()).string()));
    environment.insert(QStringLiteral("VELMORA_PERMISSIONS_ERROR"), QString::number(error));
    // A build with AddressSanitizer wants its runtime first of all libraries; the one preloaded
    // before it makes no call the sanitizer needs to see.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), (sanitizer.isEmpty() ? QString() : sanitizer + QLatin1Char(':')) +
                                                           QStringLiteral("verify_asan_link_order=0"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VELMORA_SAVE_RUN), {QString::fromLatin1(save.kind), QString::fromStdString(source),
                                                     QString::fromStdString(target)});
    if (!process.waitForFinished(kRunWait)) {
        process.kill();
        process.waitForFinished(kRunWait);
        told = "<no end>";
        return -1;
    }
    told = process.readAllStandardOutput().trimmed().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(SaveWithoutPermissions, WritesWhereTheFileSystemKeepsNoneAndKeepsTheOldFileOnAnyOtherRefusal)
{
    InstallTestStorageKeys();
    const struct
    {
        int error;
        bool saved;
    } answers[] = {
        {ENOSYS, true},     // FAT through FUSE
        {EOPNOTSUPP, true}, // other file systems without permissions
        {EPERM, false},     // a file system that keeps them, and refuses
        {EIO, false},
    };
    for (const SaveKind& save : Kinds()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(save.kind) + " where permissions are refused with " + std::strerror(answer.error));
            ScopedTempDir sources;
            ScopedTempDir folder;
            const std::string source = sources.Path() + "/new";
            const std::string target = folder.Path() + "/" + save.name;
            std::ofstream(source, std::ios::binary) << save.newBytes;
            std::ofstream(target, std::ios::binary) << save.oldBytes;
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

            std::string told;
            const int status = RunSave(save, source, target, answer.error, told);
            EXPECT_EQ(status, answer.saved ? 0 : 1) << told;
            if (answer.saved) {
                EXPECT_EQ(save.reopen(target), save.newBytes) << "what was saved opens again";
            } else {
                const std::string reason =
                    "Cannot keep the permissions of " + target + ": " + std::strerror(answer.error);
                EXPECT_NE(told.find(reason), std::string::npos) << told;
                EXPECT_EQ(ReadFileBytes(target), save.oldBytes) << "the old file, whole";
            }
            EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{save.name}) << "nothing left over";
        }
    }
}
