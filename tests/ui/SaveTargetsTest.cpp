// Every way the program saves a file, onto every kind of target, with room, on a full disk and
// on a disk with one free block: a link is followed and stays a link while its file is replaced
// (or made, when it does not exist yet), a disk without room keeps the old bytes, and a path that
// is or leads to a named pipe, a device or a folder is refused at once with the reason the
// readers give, and left as it was. Behind a link the file's permissions decide as for a file
// named directly.
#include "EngineModel.h"
#include "FakeDocumentPrompts.h"
#include "LegacyLog.h"
#include "TestDisk.h"
#include "TestSupport.h"
#include "ToolReplies.h"
#include "app/DashboardFile.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "comm/FileInStream.h"
#include "data/LogData.h"
#include "data/LogTestSupport.h"
#include "data/PidAddress.h"
#include "util/FileException.h"
#include "util/MaskIo.h"
#include "util/OutputFile.h"
#include "util/SecureFile.h"
#include "util/TestStorageKeys.h"
#include "views/pages/InfoPageState.h"

#include <QCoreApplication>
#include <QEvent>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A save as the program makes it: false, with the reason the user is shown, when it failed. What
// it reads, it finds made beforehand (while the disk still has room).
struct SavePath
{
    const char* what;
    std::function<bool(const std::string& path, std::string& error)> save;
    std::function<void()> prepare = [] {};
};

bool Catching(std::string& error, const std::function<void()>& save)
{
    try {
        save();
        return true;
    } catch (const CFileException& failure) {
        error = failure.what();
        return false;
    }
}

// Bytes that LZF cannot shorten, so that the container is longer than a full disk's last room.
std::string Incompressible(size_t length)
{
    std::string bytes(length, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

// A plain database file as the masking takes it: a header of 1024-byte pages in rollback-journal
// mode, then whole pages.
std::string PlainDatabase()
{
    std::string bytes = Incompressible(8 * 1024);
    const char header[] = "SQLite format 3\0\x04\x00\x01\x01";
    bytes.replace(0, sizeof header - 1, header, sizeof header - 1);
    return bytes;
}

// The store tells a failure as a sentence after these words.
const std::string kNotKept = "This run's settings are not kept: ";

// What a text of the settings store gives as the reason: the words after kNotKept, without the
// sentence's full stop.
std::string NotKeptReason(const std::string& told)
{
    const size_t at = told.find(kNotKept);
    if (at == std::string::npos)
        return told;
    std::string reason = told.substr(at + kNotKept.size());
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return reason;
}

// A store that passed its file over at the start keeps none of the run's settings: the start
// told why.
bool PassedOver(const CSettingsStore& store, std::string& error)
{
    const std::string keepsNone = " The program starts with its default settings and keeps none of this run.";
    const std::string refusal = store.GetRefusal().toStdString();
    if (refusal.size() < keepsNone.size() ||
        refusal.compare(refusal.size() - keepsNone.size(), keepsNone.size(), keepsNone) != 0)
        return false;
    error = refusal.substr(0, refusal.size() - keepsNone.size());
    return true;
}

// The run's settings take the whole file, whose old text is no settings: bytes that need more
// than one block of the disk.
void ChangeSettings(CSettingsStore& settings, const std::string& bytes)
{
    settings.remove(QString());
    settings.setValue(QStringLiteral("Saved/Bytes"), QByteArray::fromStdString(bytes));
}

// The Info page while a view is attached to it.
struct ShownInfoPage
{
    ShownInfoPage()
    {
        state.AttachView(this, [] {});
    }
    ~ShownInfoPage() { state.DetachView(this); }
    ShownInfoPage(const ShownInfoPage&) = delete;
    ShownInfoPage& operator=(const ShownInfoPage&) = delete;

    CInfoPageState& state = GetInfoPageState();
};

// A log the tuner sent, saved into the folder the user chose under the tuner's name for it, as
// the document saves each of several downloaded logs. The tuner names the log as the chosen
// file, without its suffix; a log that is not saved ends the Info page's text with the reason.
class DownloadedLogSave
{
public:
    // The tuner's bytes wait in the download file, as the link leaves them.
    void Arrive() const
    {
        std::ofstream(CVelmoraDoc::DownloadFilePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(m_log.data()), static_cast<std::streamsize>(m_log.size()));
    }

    bool Save(const std::string& path, std::string& error) const
    {
        const QString name = QString::fromStdString(fs::path(path).stem().string());
        CRpcReply list("1");
        AddFileList(list.AddResponse("file_list_directory"), {name.toStdString()});
        FakeDocumentPrompts prompts;
        prompts.yesNoAnswers = {false, true}; // not one log to play: several to save
        prompts.downloadChoice = QStringList{name};
        prompts.fileAnswer = QString::fromStdString(path);
        CSettingsStore settings(QString::fromStdString(m_settings.Path() + "/Velmora.conf"));
        CVelmoraDoc document(settings, prompts);
        // The page keeps its fields only while a view shows it.
        const ShownInfoPage page;
        page.state.SetInfoPageField("STATUS", "");
        document.OnFileListResult(list.Text());
        document.OnLogDownloadSuccess();
        if (page.state.GetFields()["STATUS"] == "Downloaded and Saved " + name.toStdString() + ".LOG")
            return true;
        const std::string shown = page.state.GetFields()["ERROR"];
        const std::string failure = "The downloaded log could not be saved as " + path + ". ";
        EXPECT_EQ(shown.rfind(failure, 0), 0u) << shown;
        error = shown.substr(std::min(failure.size(), shown.size()));
        return false;
    }

private:
    const std::vector<uint8_t> m_log = BuildLegacyLog(CEngineModel(), 600, 100);
    ScopedTempDir m_settings;
};

// The contents each save writes, made once.
class SavedContents
{
public:
    SavedContents()
    {
        m_layout.SetAttribute("version", "1");
        for (int tab = 0; tab < 400; ++tab) {
            TiXmlElement child("tab");
            child.SetAttribute("caption", "Tab " + std::to_string(tab));
            m_layout.InsertEndChild(child);
        }
        CPidAddress address;
        address.SetAddress64(1);
        CParamDescriptor* channel = m_log.FindOrAddParam(address);
        m_log.AddToBus(CLogData::kLegacyBus, channel);
        for (uint32_t time = 0; time < 20000; time += 10)
            channel->AppendSample(RawSample(time, time % 256, 1));
        std::ofstream(m_plainDatabase.Path() + "/diags.sqlite", std::ios::binary) << PlainDatabase();
    }

    std::vector<SavePath> Paths()
    {
        return {
            {"COutputFile",
             [this](const std::string& path, std::string& error) {
                 return Catching(error, [&] {
                     COutputFile file(path, 512);
                     file.Write(m_text);
                     file.Commit();
                 });
             }},
            {"a download (CFileInStream)",
             [this](const std::string& path, std::string& error) {
                 return Catching(error, [&] {
                     CFileInStream stream(path);
                     stream.Open();
                     stream.ConsumeData(reinterpret_cast<const uint8_t*>(m_text.data()), m_text.size());
                     stream.Commit();
                     stream.Close();
                 });
             }},
            {"a dashboard (CDashboardFile::Save)",
             [this](const std::string& path, std::string& error) {
                 return CDashboardFile::Save(path, m_layout, error);
             }},
            {"a CSV export (CLogData::ExportToCSV)",
             [this](const std::string& path, std::string& error) {
                 FakeFilePrompter shown;
                 const bool saved = m_log.ExportToCSV(path);
                 error = shown.messages.empty() ? std::string() : shown.messages.back();
                 return saved;
             }},
            {"a log or vehicle file (CSecureFile)",
             [this](const std::string& path, std::string& error) {
                 CSecureFile file;
                 const bool saved = file.SaveData(m_text.data(), static_cast<int32_t>(m_text.size()), path);
                 error = file.GetSaveError();
                 return saved;
             }},
            {"the masked database (MaskDatabaseFile)",
             [this](const std::string& path, std::string& error) {
                 return MaskDatabaseFile(m_plainDatabase.Path() + "/diags.sqlite", path, TestStorageKeys(), error);
             }},
            {"a downloaded log (the Info page)",
             [this](const std::string& path, std::string& error) { return m_download.Save(path, error); },
             [this] { m_download.Arrive(); }},
            {"the settings at the end of a run (CSettingsStore::Keep)",
             [this](const std::string& path, std::string& error) {
                 CSettingsStore store(QString::fromStdString(path));
                 if (PassedOver(store, error))
                     return false;
                 ChangeSettings(store, m_text);
                 error = NotKeptReason(store.Keep().toStdString());
                 return error.empty();
             }},
            {"the settings during a run (a change, then the event loop)",
             [this](const std::string& path, std::string& error) {
                 const CapturedLog told;
                 CSettingsStore store(QString::fromStdString(path));
                 if (PassedOver(store, error))
                     return false;
                 ChangeSettings(store, m_text);
                 QCoreApplication::sendPostedEvents(&store, QEvent::UpdateRequest);
                 const std::vector<std::string> lines = told.Lines();
                 error = lines.empty() ? std::string() : NotKeptReason(lines.back());
                 return error.empty();
             }},
        };
    }

private:
    const std::string m_text = Incompressible(12 * 1024);
    TiXmlElement m_layout{"log_layout"};
    CLogData m_log;
    ScopedTempDir m_plainDatabase;
    DownloadedLogSave m_download;
};

enum class Target { File, Link, LinkToALink, LinkToAMissingFile, Pipe, LinkToAPipe, Folder, LinkToADevice };

const struct
{
    Target target;
    const char* what;
} kTargets[] = {
    {Target::File, "a regular file"},
    {Target::Link, "a relative link to a file in another folder"},
    {Target::LinkToALink, "a link to such a link"},
    {Target::LinkToAMissingFile, "a link to a file that does not exist yet"},
    {Target::Pipe, "a named pipe"},
    {Target::LinkToAPipe, "a link to a named pipe"},
    {Target::Folder, "a folder"},
    {Target::LinkToADevice, "a link to a device"},
};

enum class Disk { WithRoom, Full, OneFreeBlock };

const struct
{
    Disk disk;
    const char* what;
} kDisks[] = {
    {Disk::WithRoom, " with room"},
    {Disk::Full, " on a full disk"},
    {Disk::OneFreeBlock, " on a disk with one free block"},
};

const char* const kOldBytesLine = "the file as it was before this save, kept whole on a full disk\n";

// Bytes as a failure message shows them: their length and a hash, which differ for the old bytes
// and for the new bytes cut short.
std::string Described(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
}

// The user names a path in one folder; the bytes lie on the test's disk, in the file itself or
// at the end of the links.
class Scene
{
public:
    explicit Scene(Target target) : m_target(target)
    {
        // A downloaded log is saved under the tuner's name with the suffix the program gives it.
        const std::string file = m_disk.Path() + "/saved.LOG";
        const std::string chosen = m_names.Path() + "/chosen.LOG";
        switch (target) {
        case Target::File:
            WriteOldFile(file);
            m_path = file;
            break;
        case Target::Link:
            WriteOldFile(file);
            fs::create_symlink(fs::relative(file, m_names.Path()), chosen);
            m_path = chosen;
            break;
        case Target::LinkToALink:
            WriteOldFile(file);
            fs::create_symlink(fs::relative(file, m_names.Path()), m_names.Path() + "/hop.file");
            fs::create_symlink(m_names.Path() + "/hop.file", chosen);
            m_path = chosen;
            break;
        case Target::LinkToAMissingFile:
            m_file = file;
            fs::create_symlink(file, chosen);
            m_path = chosen;
            break;
        case Target::Pipe:
            m_pipe = std::make_unique<ScopedFifo>(chosen);
            m_path = chosen;
            break;
        case Target::LinkToAPipe:
            m_pipe = std::make_unique<ScopedFifo>(m_disk.Path() + "/pipe");
            fs::create_symlink(m_pipe->Path(), chosen);
            m_path = chosen;
            break;
        case Target::Folder:
            fs::create_directory(chosen);
            m_path = chosen;
            break;
        case Target::LinkToADevice:
            fs::create_symlink("/dev/null", chosen);
            m_path = chosen;
            break;
        }
    }

    bool IsRefused() const { return m_file.empty(); }
    bool IsMadeAnew() const { return m_target == Target::LinkToAMissingFile; }
    ScopedTestDisk& Disk() { return m_disk; }
    const std::string& Path() const { return m_path; }
    const std::string& File() const { return m_file; }
    static std::string OldBytes() { return Repeated(kOldBytesLine, 100); }

    // What the folders hold: each entry's name and kind, and where each link points.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const std::string& folder : {m_names.Path(), m_disk.Path()}) {
            for (const std::string& name : FileNamesIn(folder)) {
                const fs::path path = folder + "/" + name;
                const fs::file_status status = fs::symlink_status(path);
                std::string entry = name;
                if (fs::is_symlink(status))
                    entry += " -> " + fs::read_symlink(path).string();
                else if (fs::is_fifo(status))
                    entry += " (pipe)";
                else if (fs::is_directory(status))
                    entry += " (folder of " + std::to_string(FileNamesIn(path.string()).size()) + ")";
                entries.push_back(entry);
            }
        }
        return entries;
    }

private:
    void WriteOldFile(const std::string& file)
    {
        std::ofstream(file, std::ios::binary) << OldBytes();
        m_file = file;
    }

    Target m_target;
    ScopedTempDir m_names;
    ScopedTestDisk m_disk;
    std::unique_ptr<ScopedFifo> m_pipe;
    std::string m_path;
    std::string m_file;
};

} // namespace

// Every save, every target, with room, on a full disk and with one free block. Refused targets
// are refused alike on each; a broken save that opens a pipe meets a reader (ScopedFifo) and
// fails instead of hanging. The temporary folder lies on the test's disk, full with it, whether
// the disk is a tmpfs or the file size limit: a save's failure names the file the user chose
// either way, whichever step of the save found no room.
TEST(EverySave, FollowsLinksKeepsTheOldBytesOnAFullDiskAndRefusesWhatIsNoRegularFile)
{
    InstallTestStorageKeys();
    SavedContents contents;
    std::vector<SavePath> paths = contents.Paths();
    // What each save writes onto a plain new file.
    std::vector<std::string> written;
    for (const SavePath& save : paths) {
        ScopedTempDir folder;
        std::string error;
        save.prepare();
        ASSERT_TRUE(save.save(folder.Path() + "/reference.LOG", error)) << save.what << ": " << error;
        written.push_back(ReadFileBytes(folder.Path() + "/reference.LOG"));
        ASSERT_GT(written.back().size(), 4096u) << save.what << ": longer than a full disk's last page";
    }
    if (!ScopedTestDisk().IsOwnFileSystem())
        std::fprintf(stderr, "Note: the full disk is the file size limit: this program may not mount a tmpfs.\n");

    for (const auto& disk : kDisks) {
        const bool full = disk.disk != Disk::WithRoom;
        for (const auto& target : kTargets) {
            for (size_t index = 0; index < paths.size(); ++index) {
                SCOPED_TRACE(std::string(paths[index].what) + " onto " + target.what + disk.what);
                Scene scene(target.target);
                paths[index].prepare();
                const std::vector<std::string> before = scene.Entries();
                if (full) {
                    ASSERT_TRUE(scene.Disk().Fill(disk.disk == Disk::OneFreeBlock));
                }
                std::string error;
                bool saved = false;
                {
                    const ScopedEnv temporaryFolder("TMPDIR", scene.Disk().TemporaryFolder());
                    saved = paths[index].save(scene.Path(), error);
                }
                scene.Disk().Free();
                EXPECT_EQ(FileNamesIn(scene.Disk().TemporaryFolder()), std::vector<std::string>{})
                    << "nothing is left in the temporary folder";

                const bool succeeds = !full && !scene.IsRefused();
                EXPECT_EQ(saved, succeeds) << error;
                if (scene.IsRefused()) {
                    EXPECT_EQ(error, scene.Path() + " is not a regular file.");
                    EXPECT_EQ(scene.Entries(), before) << "left as it was";
                    continue;
                }
                if (!succeeds) {
                    // The file the user chose, not the temporary file beside it.
                    EXPECT_EQ(error.rfind("Cannot write " + scene.Path() + ": ", 0), 0u) << error;
                }
                std::vector<std::string> after = before;
                if (succeeds && scene.IsMadeAnew())
                    after.push_back("saved.LOG"); // the disk's folder, listed last, was empty
                EXPECT_EQ(scene.Entries(), after) << "links stay links, nothing is left over";
                if (succeeds) {
                    EXPECT_EQ(Described(ReadFileBytes(scene.File())), Described(written[index]))
                        << "the new bytes, through the links";
                } else if (scene.IsMadeAnew()) {
                    EXPECT_FALSE(fs::exists(scene.File()));
                } else {
                    EXPECT_EQ(Described(ReadFileBytes(scene.File())), Described(Scene::OldBytes())) << "the old bytes";
                }
            }
        }
    }
}

// Behind a link the file's own rules hold, for every save: a file the user may not write is not
// replaced (tried as an ordinary user sees files, since tests may run as root), a replaced file
// keeps its permissions, and a file whose name is as long as the file system allows is saved.
TEST(EverySave, BehindALinkAFileKeepsItsPermissionsAndOneTheUserMayNotWriteIsKept)
{
    InstallTestStorageKeys();
    SavedContents contents;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const struct
    {
        const char* what;
        std::string name;
        fs::perms permissions;
        bool writable;
    } cases[] = {
        {"a read-only file", "saved.LOG", readOnly, false},
        {"a file of the group", "saved.LOG", shared, true},
        {"a file with the longest name", std::string(NAME_MAX, 'n'), shared, true},
    };
    for (const SavePath& save : contents.Paths()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(save.what) + " onto a link to " + c.what);
            ScopedTempDir names;
            ScopedTempDir files;
            const std::string file = files.Path() + "/" + c.name;
            const std::string link = names.Path() + "/chosen.LOG";
            std::ofstream(file, std::ios::binary) << Scene::OldBytes();
            fs::permissions(file, c.permissions);
            fs::create_symlink(file, link);
            std::string error;
            bool saved = false;
            save.prepare();
            {
                const ScopedNoFileOverride user;
                ASSERT_TRUE(user.IsSet());
                saved = save.save(link, error);
            }
            EXPECT_EQ(saved, c.writable) << error;
            if (!c.writable) {
                EXPECT_EQ(error, "Cannot write " + link + ": Permission denied");
                EXPECT_EQ(Described(ReadFileBytes(file)), Described(Scene::OldBytes()));
            }
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, c.permissions);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(FileNamesIn(files.Path()), std::vector<std::string>{c.name}) << "nothing left over";
        }
    }
}
