#include "app/VelmoraDoc.h"
#include "EngineModel.h"
#include "FakeDocumentPrompts.h"
#include "LegacyLog.h"
#include "ThreadStartRefusal.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/LogPreread.h"
#include "app/SettingsStore.h"
#include "data/DiagDB.h"
#include "data/DisplayUnits.h"
#include "data/LogDocumentReader.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressFactory.h"
#include "data/PidRecordMgr.h"
#include "dialogs/LogNotesDialog.h"
#include "dialogs/TransferProgressDlg.h"
#include "frame/LayoutComboBox.h"
#include "frame/MainFramePrompts.h"
#include "util/SecureFile.h"
#include "views/StoredText.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

// A document with its own settings file, a dashboard container and a log of two channels.
class VelmoraDocTest : public LogDatabaseTest
{
protected:
    VelmoraDocTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(std::make_unique<CVelmoraDoc>(m_settings, m_prompts))
    {
        m_document->SetParamsView(&m_view);
        m_document->GetOptions().showNotesOnClose = false;
    }
    ~VelmoraDocTest() override { m_document.reset(); }

    void RecordDrive()
    {
        AddDrive(m_document->GetLogData());
        m_document->SetLayoutModified(true, false);
    }

    std::string Path(const char* name) const { return m_folder.Path() + "/" + name; }

    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CParamsView m_view;
    std::unique_ptr<CVelmoraDoc> m_document;
};

// The names in the folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Works the program's own dialogs as a user would while it lives: the file dialog gets the
// typed name (none keeps the name offered) and its Save button, a question whether to replace
// a file gets the answer (after No the file dialog is cancelled), the notes dialog gets OK. Each
// step is queued, so the dialog that opens in its course is worked in turn.
class DialogUser
{
public:
    explicit DialogUser(const QString& typed, QMessageBox::StandardButton replace = QMessageBox::Yes)
        : m_typed(typed)
        , m_replace(replace)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Act(); });
        m_timer.start(5);
    }

    QStringList questions;
    QStringList notesShown;

private:
    void Act()
    {
        QWidget* const modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            m_cancelFiles = m_replace == QMessageBox::No;
            QMetaObject::invokeMethod(box->button(m_replace), &QAbstractButton::click, Qt::QueuedConnection);
            m_timer.stop();
            QTimer::singleShot(50, [this] { m_timer.start(5); });
        } else if (auto* notes = qobject_cast<CLogNotesDialog*>(modal)) {
            if (notes == m_notes)
                return;
            m_notes = notes;
            notesShown << notes->GetEdit()->toPlainText();
            QMetaObject::invokeMethod(notes, &QDialog::accept, Qt::QueuedConnection);
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (files == m_files && m_cancelFiles)
                QMetaObject::invokeMethod(files, &QDialog::reject, Qt::QueuedConnection);
            if (files == m_files)
                return;
            m_files = files;
            if (!m_typed.isNull()) {
                // Typed into the name field with the focus, which lets go of the file selected.
                auto* const name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QApplication::setActiveWindow(files);
                name->setFocus();
                name->setText(m_typed);
            }
            QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
        }
    }

    QString m_typed;
    QMessageBox::StandardButton m_replace;
    bool m_cancelFiles = false;
    QPointer<QFileDialog> m_files;
    QPointer<CLogNotesDialog> m_notes;
    QTimer m_timer;
};

// The names of the files the dialog lists, once it has read its folder.
QStringList ListedFiles(QFileDialog& dialog)
{
    auto* const model = dialog.findChild<QFileSystemModel*>();
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    EXPECT_TRUE(loaded.wait(60000)) << "the folder is read";
    auto* const list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        names << list->model()->index(row, 0, list->rootIndex()).data().toString();
    names.sort();
    return names;
}

} // namespace

TEST_F(VelmoraDocTest, SaveAsWritesALogThatOpensWithTheSameData)
{
    for (const char* name : {"drive.log", "drive.xml"}) {
        RecordDrive();
        // Notes keep what the user typed, control characters too.
        m_document->GetLogData().SetNotes("Pulled at 3rd\x0c\x01 gear");
        const std::string before = DescribeLog(m_document->GetLogData());
        m_prompts.fileAnswer = QString::fromStdString(Path(name));
        QSignalSpy titles(m_document.get(), &CVelmoraDoc::TitleChanged);
        ASSERT_TRUE(m_document->OnFileSaveAs()) << name;
        EXPECT_FALSE(m_document->IsModified());
        EXPECT_EQ(m_document->GetWindowTitle(), QString::fromLatin1(name) + QStringLiteral(" - Velmora"));
        EXPECT_FALSE(titles.isEmpty());

        FakeDocumentPrompts prompts;
        CSettingsStore settings(QString::fromStdString(Path("other.conf")));
        CParamsView view;
        CVelmoraDoc reopened(settings, prompts);
        reopened.SetParamsView(&view);
        ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path(name)))) << name;
        EXPECT_EQ(DescribeLog(reopened.GetLogData()), before) << name;
        EXPECT_EQ(reopened.GetLogData().GetNotes(), "Pulled at 3rd\x0c\x01 gear") << name;
        ASSERT_GE(view.GetTabStrip()->count(), 1);
        EXPECT_EQ(view.GetTabStrip()->tabText(0), QStringLiteral("Info")) << "the Info tab comes first";
        EXPECT_FALSE(reopened.IsModified());
        EXPECT_EQ(reopened.GetPathName(), QString::fromStdString(Path(name)));
        reopened.SetParamsView(nullptr);
        m_document->OnNewDocument();
    }
}

TEST_F(VelmoraDocTest, AFailedSaveAsKeepsEveryFileAndThePath)
{
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("first.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    const std::string saved = ReadFileBytes(Path("first.log"));

    m_document->SetLayoutModified(true, false);
    m_prompts.fileAnswer = QString::fromStdString(Path("missing-folder/second.log"));
    EXPECT_FALSE(m_document->OnFileSaveAs());
    EXPECT_EQ(m_prompts.messages.size(), 1) << "the user is told";
    EXPECT_EQ(m_document->GetPathName(), QString::fromStdString(Path("first.log")));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(ReadFileBytes(Path("first.log")), saved);
    EXPECT_FALSE(std::filesystem::exists(Path("missing-folder/second.log")));

    // A file chosen to be replaced stays whole when writing its successor fails on the way, as
    // on a full disk, and no part of the new one is left beside it.
    std::ofstream(Path("chosen.log")) << "the previous log";
    m_prompts.fileAnswer = QString::fromStdString(Path("chosen.log"));
    {
        const ScopedFileSizeLimit fullDisk(200);
        ASSERT_TRUE(fullDisk.IsSet());
        EXPECT_FALSE(m_document->OnFileSaveAs());
    }
    EXPECT_EQ(m_prompts.messages.size(), 2) << "the user is told";
    EXPECT_EQ(ReadFileBytes(Path("chosen.log")), "the previous log");
    EXPECT_EQ(m_document->GetPathName(), QString::fromStdString(Path("first.log")));
    EXPECT_TRUE(m_document->IsModified());
    std::vector<std::string> logs;
    for (const std::string& name : FileNamesIn(m_folder.Path()))
        if (name.find(".log") != std::string::npos)
            logs.push_back(name);
    EXPECT_EQ(logs, (std::vector<std::string>{"chosen.log", "first.log"}));

    // Cancelling the notes leaves the file untouched and the log modified.
    m_document->GetOptions().showNotesOnClose = true;
    m_prompts.notesAccepted = false;
    EXPECT_FALSE(m_document->OnFileSave());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(ReadFileBytes(Path("first.log")), saved);
}

// A name typed without a suffix gets the log's (or the export's) in the dialog itself, so the
// question whether to replace a file asks about the file that is written; a suffix typed in any
// case stays, and the Open dialog lists what was saved. Notes read as ISO-8859-1 go through the
// notes dialog at the save unchanged.
TEST_F(VelmoraDocTest, TypedNamesAreSavedWithTheirSuffix)
{
    CMainFramePrompts dialogs;
    m_prompts.dialogs = &dialogs;
    m_document->GetOptions().showNotesOnClose = true;
    RecordDrive();
    const std::string notes = "caf\xe9 \xfc"
                              "ber 100\xb0";
    m_document->GetLogData().SetNotes(notes);
    const std::string folder = Path("logs");
    std::filesystem::create_directory(folder);
    for (const char* name : {"Old.log", "Kept.log"})
        std::ofstream(folder + "/" + name) << "previous";

    enum Command { SaveAs, Export };
    const struct
    {
        const char* typed; // none keeps the name offered
        Command command;
        QMessageBox::StandardButton replace;
        const char* saved; // none: nothing is written
        const char* question; // the file the dialog asks to replace
    } cases[] = {
        {"MyDrive", SaveAs, QMessageBox::Yes, "MyDrive.log", nullptr},
        {"x.LOG", SaveAs, QMessageBox::Yes, "x.LOG", nullptr},
        {"Drive.xml", SaveAs, QMessageBox::Yes, "Drive.xml", nullptr},
        {nullptr, SaveAs, QMessageBox::Yes, "Drive.xml", "Drive.xml"},
        {"Old", SaveAs, QMessageBox::Yes, "Old.log", "Old.log"},
        {"Kept", SaveAs, QMessageBox::No, nullptr, "Kept.log"},
        {"Table", Export, QMessageBox::Yes, "Table.csv", nullptr},
        {"t.CSV", Export, QMessageBox::Yes, "t.CSV", nullptr},
    };
    for (const auto& c : cases) {
        const QString typed = c.typed ? QString::fromStdString(folder + "/" + c.typed) : QString();
        const std::string what = c.typed ? c.typed : "(offered)";
        DialogUser user(typed, c.replace);
        m_document->SetLayoutModified(true, false);
        const bool saved = c.command == SaveAs ? m_document->OnFileSaveAs() : m_document->OnFileExportToCSV();
        EXPECT_EQ(saved, c.saved != nullptr) << what;
        const QStringList questions = c.question ? QStringList{QStringLiteral("%1 already exists.\nDo you want to "
                                                                              "replace it?")
                                                                   .arg(QLatin1String(c.question))}
                                                 : QStringList();
        EXPECT_EQ(user.questions.join('|').toStdString(), questions.join('|').toStdString()) << what;
        if (c.saved) {
            EXPECT_EQ(ReadFileBytes(folder + "/" + c.saved).substr(0, c.command == SaveAs ? 4 : 5),
                      c.command == SaveAs ? std::string("\x11\0\0\0", 4) : std::string("Time,"))
                << what;
            EXPECT_FALSE(c.typed && std::string(c.typed) != c.saved && std::filesystem::exists(folder + "/" + c.typed))
                << what << ": only the name with the suffix is written";
        }
        const QString notesShown = c.command == SaveAs && c.saved ? QStringLiteral(u"café über 100°") : QString();
        EXPECT_EQ(user.notesShown.join('|').toStdString(), notesShown.toStdString()) << what;
    }
    EXPECT_EQ(ReadFileBytes(folder + "/Kept.log"), "previous");

    // The Open dialog lists the logs saved, and the log's notes are the bytes they were, also
    // after the notes dialog at the open.
    const std::unique_ptr<QFileDialog> open =
        CMainFramePrompts::MakeFileDialog(nullptr, QStringLiteral("Open"), QString::fromStdString(folder), QString(),
                                          LogFileTypes(), QFileDialog::AcceptOpen);
    EXPECT_EQ(ListedFiles(*open).join(' ').toStdString(), "Drive.xml Kept.log MyDrive.log Old.log x.LOG");
    open->reject();
    FakeDocumentPrompts prompts;
    prompts.dialogs = &dialogs;
    CSettingsStore settings(QString::fromStdString(Path("other.conf")));
    CParamsView view;
    CVelmoraDoc reopened(settings, prompts);
    reopened.SetParamsView(&view);
    reopened.GetOptions().showNotesOnOpen = true;
    DialogUser user{QString()};
    ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(folder + "/MyDrive.log")));
    for (int turn = 0; turn < 6000 && prompts.notesAsked == 0; ++turn)
        QTest::qWait(10);
    EXPECT_EQ(user.notesShown.join('|').toStdString(), "café über 100°");
    EXPECT_EQ(reopened.GetLogData().GetNotes(), notes);
    reopened.SetParamsView(nullptr);
}

// Notes too long to edit show their head in the notes dialog, and the log keeps their bytes
// whichever way it is finished: OK there changes nothing, so the log is not marked as changed,
// but it is no Cancel either.
TEST_F(VelmoraDocTest, NotesTooLongToEditStayTheBytesTheyWere)
{
    CMainFramePrompts dialogs;
    m_prompts.dialogs = &dialogs;
    const std::string notes = "Run 3\r\n" + std::string(CLogNotesText::kMaxShownBytes, '\xe9');
    m_document->GetLogData().SetNotes(notes);
    DialogUser user{QString()};
    EXPECT_TRUE(m_document->PromptLogNotes());
    EXPECT_FALSE(m_document->IsModified());
    ASSERT_EQ(user.notesShown.size(), 1);
    EXPECT_EQ(user.notesShown[0],
              QStringLiteral("Run 3\n") + QString(int(CLogNotesText::kMaxParagraphBytes), QChar(0xE9)));
    EXPECT_TRUE(m_document->GetLogData().GetNotes() == notes);
}

TEST_F(VelmoraDocTest, AFileThatFailsToOpenBecomesTheDocumentsFileAndTheUserIsTold)
{
    // A log of the program's own whose channel holds no samples, and a damaged copy of a log.
    auto rpm = GetParamAddressFactory().Create(2);
    rpm->SetAddress64(12);
    rpm->SetModule("PCM");
    CLogData& log = m_document->GetLogData();
    log.AddToBus(CLogData::kLegacyBus, log.FindOrAddParam(*rpm));
    m_prompts.fileAnswer = QString::fromStdString(Path("no-samples.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    ASSERT_TRUE(m_document->OnNewDocument());
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("drive.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    const std::string saved = ReadFileBytes(Path("drive.log"));
    std::ofstream(Path("damaged.log"), std::ios::binary) << saved.substr(0, saved.size() / 2);
    // Nested far deeper than any log: refused before it reaches the parser's recursion.
    std::ofstream(Path("deep.xml")) << "<log_document><log_data>" + Repeated("<notes>", 100000);
    // A sample of more attributes than an element may have: refused before the parser, which
    // would take time with their square, reads its start tag.
    std::string crowded = "<value time=\"0\" data=\"1\"/><value time=\"50\"";
    for (int i = 0; i < kMaxXmlAttributes; ++i)
        crowded += " a" + std::to_string(i) + "=\"\"";
    crowded += " data=\"2\"";
    std::ofstream(Path("crowded.xml"))
        << "<log_document><log_data version=\"1.0\"><parameters><param pid_address=\"12\">"
           "<values size=\"2\">" +
               crowded + "/></values></param></parameters></log_data></log_document>";

    // Elements of a known channel, each empty, up to the most a log holds, then its samples:
    // the log has nothing to play, and says why.
    std::ofstream(Path("beyond.xml")) << "<log_document><log_data version=\"1.0\"><vehicle_ident manufacturer=\"GM\" "
                                         "part=\"4100\"/><parameters>" +
                                             Repeated("<param pid_address=\"12\"/>", CLogPartBounds::kMaxChannels) +
                                             "\n<param pid_address=\"12\"><values size=\"2\"><value time=\"0\" "
                                             "data=\"1\"/></values></param></parameters></log_data></log_document>";

    const std::string invalid = "Log file was an invalid format.";
    const std::string empty = "Log file was empty.";
    struct Case
    {
        const char* name;
        const char* content; // none: the file is made above, or missing
        std::string expected;
        std::string reason = std::string(); // in the event log
    };
    std::vector<Case> cases = {
        {"garbage.log", "this is not a log", invalid},
        {"empty-file.log", "", invalid},
        {"comment.xml", "<!-- no element -->", invalid},
        {"damaged.log", nullptr, invalid},
        {"deep.xml", nullptr, invalid, "XML nested deeper than 64 levels"},
        {"crowded.xml", nullptr, invalid, "XML element with more than 1024 attributes"},
        {"does-not-exist.log", nullptr, invalid},
        {"no-log-data.xml", "<log_document/>", empty},
        {"no-samples.log", nullptr, empty},
        {"beyond.xml", nullptr,
         empty + "\nSome parts of this log could not be read and are left out:\nthe channels from line 2 on (1 beyond "
                 "the " + std::to_string(CLogPartBounds::kMaxChannels) + " a log may hold)."},
        {"bad-log-data.xml", "<log_document><log_data version=\"1.0\"/></log_document>",
         "Log file contained invalid data."},
    };
    // A file the user may not read (root reads every file).
    if (geteuid() != 0) {
        std::filesystem::copy_file(Path("drive.log"), Path("locked.log"));
        std::filesystem::permissions(Path("locked.log"), std::filesystem::perms::none);
        cases.push_back({"locked.log", nullptr, invalid});
    }
    for (const Case& c : cases) {
        if (c.content)
            std::ofstream(Path(c.name)) << c.content;
        QSignalSpy recent(m_document.get(), &CVelmoraDoc::RecentFilesChanged);
        m_prompts.messages.clear();
        CapturedLog events;
        EXPECT_FALSE(m_document->OpenDocumentFile(QString::fromStdString(Path(c.name)))) << c.name;
        EXPECT_EQ(m_document->GetPathName().toStdString(), Path(c.name));
        EXPECT_EQ(m_document->GetWindowTitle(), QString::fromLatin1(c.name) + QStringLiteral(" - Velmora"));
        EXPECT_EQ(recent.size(), 1) << c.name;
        EXPECT_FALSE(m_document->HasLogData()) << c.name;
        EXPECT_EQ(events.CountContaining(" Error: ./app/VelmoraDoc.cpp"), 1u) << c.name;
        EXPECT_EQ(events.CountContaining(c.expected), 1u) << c.name;
        if (!c.reason.empty()) {
            EXPECT_EQ(events.CountContaining(c.reason), 1u) << c.name;
        }
        EXPECT_TRUE(m_prompts.messages.isEmpty()) << "told once the window shows the cleared document";
        QCoreApplication::processEvents();
        EXPECT_EQ(m_prompts.messages.join(QStringLiteral("|")).toStdString(), "Log File Error\n" + c.expected)
            << c.name;
        EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "CRITICAL_FAILURE.HTM") << c.name;
        EXPECT_EQ(GetInfoPageState().GetFields()["FAILURE1"], "Log File Error") << c.name;
        EXPECT_EQ(GetInfoPageState().GetFields()["FAILURE2"], c.expected) << c.name;
    }
    GetInfoPageState().Reset();
    EXPECT_EQ(ReadFileBytes(Path("drive.log")), saved);
}

TEST_F(VelmoraDocTest, AfterAFailedOpenSavingAsksForANameFirst)
{
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("first.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    const std::string first = ReadFileBytes(Path("first.log"));
    std::ofstream(Path("broken.log")) << "this is not a log";
    ASSERT_FALSE(m_document->OpenDocumentFile(QString::fromStdString(Path("broken.log"))));
    EXPECT_FALSE(m_document->IsOpenLog(QString::fromStdString(Path("broken.log"))));
    EXPECT_FALSE(m_document->IsOpenLog(QString::fromStdString(Path("first.log"))));

    // A log recorded now is not the file's: neither Save nor "Yes" to the question on leaving
    // writes it there without a name from the user.
    RecordDrive();
    m_prompts.fileAnswer.clear();
    m_prompts.saveAnswer = IDocumentPrompts::Yes;
    m_prompts.fileTitles.clear();
    m_prompts.suggestions.clear();
    EXPECT_FALSE(m_document->OnFileSave());
    EXPECT_FALSE(m_document->OnNewDocument());
    EXPECT_EQ(m_prompts.fileTitles, (QStringList{QStringLiteral("Save As"), QStringLiteral("Save As")}));
    EXPECT_EQ(m_prompts.suggestions.value(0).toStdString(), Path("broken.log")) << "the dialog starts at the file";
    EXPECT_EQ(ReadFileBytes(Path("broken.log")), "this is not a log");
    EXPECT_EQ(ReadFileBytes(Path("first.log")), first);
    EXPECT_TRUE(m_document->IsModified());

    // Once saved under the name given, the file holds the log and Save writes it in place.
    m_prompts.fileAnswer = QString::fromStdString(Path("second.log"));
    ASSERT_TRUE(m_document->OnFileSave());
    EXPECT_TRUE(m_document->IsOpenLog(QString::fromStdString(Path("second.log"))));
    m_document->SetLayoutModified(true, false);
    m_prompts.fileTitles.clear();
    EXPECT_TRUE(m_document->OnFileSave());
    EXPECT_TRUE(m_prompts.fileTitles.isEmpty());
}

// A log saved with many channels no database knows (a legacy log keeps every PID it recorded)
// before those the database knows opens again with the known ones, and nothing is left out.
TEST_F(VelmoraDocTest, ALogSavedWithChannelsNoDatabaseKnowsOpensWithThoseItKnows)
{
    CLogData& log = m_document->GetLogData();
    const int kUnknown = 30000;
    for (int i = 0; i < kUnknown; ++i) {
        auto address = GetParamAddressFactory().Create(2);
        address->SetAddress64(0x2000 + static_cast<uint64_t>(i));
        address->SetModule("PCM");
        CParamDescriptor* channel = log.AddParam(*address);
        log.AddToBus(CLogData::kLegacyBus, channel);
        channel->AddSample(RawSample(0, static_cast<uint64_t>(i % 256), 1));
    }
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("many.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    ASSERT_TRUE(m_document->OnNewDocument());

    m_prompts.messages.clear();
    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("many.log"))));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join(QStringLiteral("|")).toStdString();
    CLogData drive;
    AddDrive(drive);
    EXPECT_EQ(DescribeLog(m_document->GetLogData()), DescribeLog(drive));
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "PLAY_BACK.HTM");
    GetInfoPageState().Reset();
}

// A legacy tuner's log names neither tool nor vehicle: the built-in ones stand in, and it plays
// without a dashboard.
TEST_F(VelmoraDocTest, ALegacyLogOpensWithTheBuiltInIdentityForPlayback)
{
    const std::vector<uint8_t> bytes = BuildLegacyLog(CEngineModel(), 20, 100);
    std::ofstream(Path("legacy.log"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("legacy.log"))));
    EXPECT_TRUE(m_document->HasLogData());
    EXPECT_EQ(m_document->GetDataSource(), CVelmoraDoc::SourceLogFile);
    EXPECT_EQ(m_document->GetToolInfo().XPathString("//ravl_version/@part"), "u0000");
    EXPECT_EQ(m_document->GetVehicleInfo().XPathString("//get_vehicle_id/@transport_bus"), "Binary");
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "PLAY_BACK.HTM");
    EXPECT_EQ(GetInfoPageState().GetFields()["STATUS"], "Log File Opened");
    EXPECT_EQ(m_view.GetTabStrip()->count(), 1) << "the Info tab alone";
    EXPECT_FALSE(m_document->IsModified());
    GetInfoPageState().Reset();
}

// The file is not a whole log document, and the user is told so, but its log plays.
TEST_F(VelmoraDocTest, ALogWithoutItsDashboardPlaysButShowsTheFailurePage)
{
    // Saved without a dashboard container, the log document has no "log_layout".
    m_document->SetParamsView(nullptr);
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("bare.xml"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    CSecureFile saved;
    ASSERT_TRUE(saved.LoadData(Path("bare.xml")));
    ASSERT_EQ(std::string(saved.GetData(), static_cast<size_t>(saved.GetSize())).find("log_layout"), std::string::npos);
    m_document->SetParamsView(&m_view);
    const std::string before = DescribeLog(m_document->GetLogData());
    m_document->OnNewDocument();

    m_prompts.messages.clear();
    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("bare.xml"))));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_prompts.messages, QStringList{QStringLiteral("Log File Error\nLog file was an invalid format.")});
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "CRITICAL_FAILURE.HTM");
    EXPECT_EQ(GetInfoPageState().GetFields()["FAILURE1"], "Log File Error");
    EXPECT_EQ(GetInfoPageState().GetFields()["FAILURE2"], "Log file was an invalid format.");
    EXPECT_EQ(DescribeLog(m_document->GetLogData()), before);
    EXPECT_TRUE(m_document->IsOpenLog(QString::fromStdString(Path("bare.xml"))));
    EXPECT_EQ(m_document->GetWindowTitle(), QStringLiteral("bare.xml - Velmora"));
    m_document->OnAddChartTab();
    CParamTabView* tab = m_view.GetActiveTabView();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->AddGauge(m_document->GetLogData().GetChannel(0)->GetAddress()));
    m_document->UpdatePlaybackRange();
    m_document->OnPlay();
    EXPECT_TRUE(m_document->IsPlaying());
    m_document->OnStop();
    GetInfoPageState().Reset();
}

namespace {

// The first element of the name with the attribute, anywhere below the node.
const TiXmlElement* FindElementWith(const TiXmlNode& node, const std::string& name, const char* attribute)
{
    for (const TiXmlElement* child = node.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == name && child->Attribute(attribute))
            return child;
        if (const TiXmlElement* found = FindElementWith(*child, name, attribute))
            return found;
    }
    return nullptr;
}

// A gauge tab's part of the dashboard in the XML text: its zoom, gauge size, count to a row and
// the gauges with their rectangles.
std::string GaugePanelLayout(const std::string& text)
{
    CXmlDom dom;
    const TiXmlElement* panel = dom.SetXml(text) ? FindElementWith(dom, "param_view", "design_mode") : nullptr;
    return panel ? NodeToString(panel) : std::string();
}

std::string LogDocumentText(const std::string& path)
{
    CSecureFile file;
    return file.LoadData(path) ? std::string(file.GetData(), static_cast<size_t>(file.GetSize())) : std::string();
}

} // namespace

// The command line opens its log before the window is shown, when no tab has a size yet: a
// gauge tab the user never looks at is saved as it was opened, by Save As and by the
// dashboard's Save alike.
TEST_F(VelmoraDocTest, AGaugeTabNeverShownIsSavedAsItWasOpened)
{
    // The dashboard as the user arranged it on screen, saved with the log.
    RecordDrive();
    m_view.resize(1000, 700);
    m_view.show();
    CParamTabView* gauges = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
    ASSERT_NE(gauges, nullptr);
    for (int index = 0; index < 6; ++index)
        ASSERT_TRUE(gauges->AddGauge(m_document->GetLogData().GetChannel(index % 2)->GetAddress(),
                                     &CKnobView::staticMetaObject));
    const auto* panel = qobject_cast<CParamGaugeView*>(gauges->GetParamView());
    ASSERT_GT(panel->GetGaugesPerRow(), 1);
    m_document->OnAddChartTab();
    ASSERT_TRUE(m_view.GetActiveTabView()->AddGauge(m_document->GetLogData().GetChannel(0)->GetAddress()));
    m_prompts.fileAnswer = QString::fromStdString(Path("arranged.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    const std::string arranged = GaugePanelLayout(LogDocumentText(Path("arranged.log")));
    ASSERT_NE(arranged.find("gauges_per_row=\"" + std::to_string(panel->GetGaugesPerRow()) + "\""), std::string::npos)
        << arranged;

    // Opened into a window not shown yet; the gauge tab is not the selected one.
    FakeDocumentPrompts prompts;
    CSettingsStore settings(QString::fromStdString(Path("other.conf")));
    CParamsView view;
    CParamTreeView tree;
    tree.SetParamsView(&view);
    CVelmoraDoc reopened(settings, prompts);
    reopened.GetOptions().showNotesOnClose = false;
    reopened.SetParamsView(&view);
    reopened.SetParamTreeView(&tree);
    ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path("arranged.log"))));
    prompts.fileAnswer = QString::fromStdString(Path("saved.log"));
    ASSERT_TRUE(reopened.OnFileSaveAs());
    EXPECT_EQ(GaugePanelLayout(LogDocumentText(Path("saved.log"))), arranged) << "File > Save As";

    ScopedTempDir documents;
    ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents.Path());
    CLayoutComboBox box;
    reopened.SetDashboardList(&box);
    box.FillList();
    const std::string dashboard = CDashboardFolder::Prepare() + "Arranged.dsh";
    prompts.fileAnswer = QString::fromStdString(dashboard);
    reopened.OnCommand(ID_DASHBOARD_SAVE);
    std::ifstream file(dashboard);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GaugePanelLayout(text), arranged) << "Dashboard Save";
    reopened.SetDashboardList(nullptr);
    reopened.SetParamTreeView(nullptr);
    reopened.SetParamsView(nullptr);
}

TEST_F(VelmoraDocTest, LayoutChangesMarkTheDocumentAsTheOptionSays)
{
    struct Case
    {
        bool samples, modified, layoutOnly, layoutSetsDirty;
        bool expectModified, expectDataModified;
    };
    const Case cases[] = {
        {true, true, false, false, true, true},    {true, true, true, false, true, false},
        {true, true, true, true, true, true},      {false, true, false, false, false, false},
        {true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        m_document->OnNewDocument();
        if (c.samples)
            RecordDrive();
        m_document->SetLayoutModified(false, false);
        m_document->GetOptions().layoutSetsDirty = c.layoutSetsDirty;
        m_document->SetLayoutModified(c.modified, c.layoutOnly);
        EXPECT_EQ(m_document->IsModified(), c.expectModified);
        EXPECT_EQ(m_document->IsDataModified(), c.expectDataModified);
    }
}

TEST_F(VelmoraDocTest, ExportSuggestsANameFromTheLog)
{
    RecordDrive();
    struct Case
    {
        const char* path;
        std::string suggestion;
    };
    std::filesystem::create_directory(Path("car.logs"));
    std::filesystem::create_directory(Path("x.LOG"));
    const Case cases[] = {
        {nullptr, "Export.csv"},
        {"DRIVE.LOG", Path("DRIVE") + ".csv"},
        {"trip.xml", Path("trip.xml") + ".csv"},
        {"car.logs/d.log", Path("car.logs/d") + ".csv"},
        {"x.LOG/drive.Log", Path("x.LOG/drive") + ".csv"},
        {"a.log.xml", Path("a.log.xml") + ".csv"},
        {"catalog", Path("catalog") + ".csv"},
    };
    for (const Case& c : cases) {
        if (c.path) {
            m_prompts.fileAnswer = QString::fromStdString(Path(c.path));
            ASSERT_TRUE(m_document->OnFileSaveAs()) << c.path;
        }
        m_prompts.suggestions.clear();
        m_prompts.fileAnswer = QString::fromStdString(Path("export.csv"));
        EXPECT_TRUE(m_document->OnFileExportToCSV());
        ASSERT_EQ(m_prompts.suggestions.size(), 1);
        EXPECT_EQ(m_prompts.suggestions[0].toStdString(), c.suggestion);
    }
    EXPECT_EQ(ReadFileBytes(Path("export.csv")).rfind("Time,", 0), 0u);
}

// An export shows its progress over the window, and its Cancel, chosen while the export runs,
// stops it: the file that was there stays, and no part of the new one is left. Not cancelled,
// the export writes the whole file.
TEST_F(VelmoraDocTest, AnExportShowsItsProgressAndItsCancelKeepsTheFileThatWasThere)
{
    RecordDrive();
    CParamDescriptor* speed = m_document->GetLogData().GetChannel(0);
    for (uint32_t time = 1000; time < 200000; ++time) // about 5 MB of CSV
        speed->AddSample(RawSample(time, 0x1AF8 + time % 1000, 2));
    const std::string path = Path("export.csv");
    std::ofstream(path) << "old content";
    const std::vector<std::string> filesBefore = FilesIn(m_folder.Path());
    m_prompts.fileAnswer = QString::fromStdString(path);

    QString caption;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* progress = m_view.findChild<CTransferProgressDlg*>();
        if (!progress || !caption.isEmpty())
            return;
        caption = progress->GetCaption();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    user.start(0);
    EXPECT_FALSE(m_document->OnFileExportToCSV());
    user.stop();
    EXPECT_EQ(caption, QStringLiteral("Exporting ") + QString::fromStdString(path));
    EXPECT_EQ(ReadFileBytes(path), "old content");
    EXPECT_EQ(FilesIn(m_folder.Path()), filesBefore) << "no temporary file stays behind";
    EXPECT_TRUE(m_prompts.messages.isEmpty());
    EXPECT_EQ(m_view.findChild<CTransferProgressDlg*>(), nullptr) << "the window goes with the export";

    EXPECT_TRUE(m_document->OnFileExportToCSV());
    const std::string exported = ReadFileBytes(path);
    EXPECT_EQ(exported.rfind("Time,", 0), 0u);
    EXPECT_NE(exported.find("\n0:03:19:999,"), std::string::npos) << "the last row is written";
}

// A legacy log's channels have no definitions: its CSV holds the numbers the tuner recorded, in
// decimal, under each PID's number.
TEST_F(VelmoraDocTest, ALegacyLogExportsTheNumbersItRecorded)
{
    const CEngineModel engine;
    const std::vector<uint8_t> bytes = BuildLegacyLog(engine, 3, 100);
    std::ofstream(Path("legacy.log"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("legacy.log"))));
    m_prompts.fileAnswer = QString::fromStdString(Path("legacy.csv"));
    ASSERT_TRUE(m_document->OnFileExportToCSV());

    // The log's PIDs, 0x0C, 0x0D, 0x05 and 0x11, at 0, 100 and 200 ms.
    std::string expected = "Time,PID 12,PID 13,PID 5,PID 17,\nUnits,,,,,\n";
    for (uint32_t ms = 0; ms < 300; ms += 100) {
        expected += FormatMsTimeColons(ms) + ",";
        for (uint32_t pid : {0x0Cu, 0x0Du, 0x05u, 0x11u}) {
            uint64_t raw = 0;
            for (uint8_t byte : engine.EncodePid(pid, ms))
                raw = raw << 8 | byte;
            expected += std::to_string(raw) + ",";
        }
        expected += "\n";
    }
    EXPECT_EQ(ReadFileBytes(Path("legacy.csv")), expected + "\n");
    GetInfoPageState().Reset();
}

TEST_F(VelmoraDocTest, SettingsAreWrittenWhenTheDocumentGoes)
{
    m_document->GetOptions().extendedDescriptions = false;
    m_document->GetOptions().showInfrequentPids = true;
    SetGaugeTheme(2);
    m_document.reset();
    EXPECT_EQ(m_settings.value(QStringLiteral("Settings/Extended Descriptions")).toInt(), 0);
    EXPECT_EQ(m_settings.value(QStringLiteral("Settings/Gauge Theme")).toInt(), 2);

    CVelmoraDoc next(m_settings, m_prompts);
    EXPECT_TRUE(next.IsExtendedDescriptions()) << "every start begins with extended descriptions";
    EXPECT_TRUE(next.GetOptions().showInfrequentPids);
    EXPECT_EQ(CVelmoraDoc::GetCurrentDocument(), &next);
}

TEST_F(VelmoraDocTest, AModifiedLogIsNotDroppedWithoutAsking)
{
    RecordDrive();
    m_prompts.saveAnswer = IDocumentPrompts::Cancel;
    EXPECT_FALSE(m_document->OnNewDocument());
    EXPECT_TRUE(m_document->HasLogData());
    EXPECT_EQ(m_prompts.saveQuestions.size(), 1);

    m_prompts.saveAnswer = IDocumentPrompts::No;
    EXPECT_TRUE(m_document->OnNewDocument());
    EXPECT_FALSE(m_document->HasLogData());
    ASSERT_EQ(m_view.GetTabStrip()->count(), 1) << "a new document shows the Info tab alone";
    EXPECT_EQ(m_view.GetTabStrip()->tabText(0), QStringLiteral("Info"));
}

TEST_F(VelmoraDocTest, ChangingUnitsRedrawsTheListAtTheSamePosition)
{
    RecordDrive();
    const int savedUnits = GetDisplayUnits();
    m_document->ApplyDisplayUnits(1, 1);
    CParamTabView* tab = m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart %d"));
    ASSERT_NE(tab, nullptr);
    for (int32_t i = 0; i < m_document->GetLogData().GetChannelCount(); ++i)
        ASSERT_TRUE(tab->AddGauge(m_document->GetLogData().GetChannel(i)->GetAddress()));
    m_document->SetPlaybackPosition(500, true);
    CParamListView* list = tab->GetParamListView();
    ASSERT_NE(list, nullptr);
    const auto unitsOfRows = [list] {
        QStringList units;
        for (int row = 0; row < list->GetRowCount(); ++row)
            units << list->GetRowText(row, CParamListView::UnitsColumn);
        units.sort();
        return units;
    };
    EXPECT_EQ(unitsOfRows(), (QStringList{QStringLiteral("F"), QStringLiteral("rpm")}));

    m_document->ApplyDisplayUnits(0, 1);
    EXPECT_EQ(unitsOfRows(), (QStringList{QStringLiteral("C"), QStringLiteral("rpm")}));
    EXPECT_EQ(m_document->GetPlaybackPosition(), 500) << "the same moment is shown again";
    SetDisplayUnits(savedUnits);
}

TEST_F(VelmoraDocTest, StoredSamplesAreReadWithTheSizeOfTheirDefinition)
{
    // Coolant is one byte in the database; this log stored it in two, as older tuners did.
    CLogData& log = m_document->GetLogData();
    log.GetVehicleIdentifier() = TestVehicle();
    auto param = GetParamAddressFactory().Create(2);
    param->SetAddress64(5);
    param->SetModule("PCM");
    param->SetPidRecord(Record(5));
    ASSERT_EQ(Record(5)->GetSize(), 1);
    CParamDescriptor* coolant = log.FindOrAddParam(*param);
    log.AddToBus(CLogData::kLegacyBus, coolant);
    for (uint32_t t = 0; t < 500; t += 100)
        coolant->AddSample(RawSample(t, 0x7B, 2));
    m_document->SetLayoutModified(true, false);
    m_prompts.fileAnswer = QString::fromStdString(Path("old.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());

    // Opening reads the database's definitions afresh: nothing of the first log is used below.
    // An LD2 vehicle's samples keep the size the tool streamed.
    const int kLd2EcuType = 4;
    for (const bool ld2 : {false, true}) {
        CVelmoraDoc reopened(m_settings, m_prompts);
        reopened.SetParamsView(&m_view);
        if (ld2)
            reopened.GetLiveData().SetVehicleType(0, 0, kLd2EcuType);
        ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path("old.log"))));
        const CParamDescriptor* channel = reopened.GetLogData().FindParam(*param);
        ASSERT_NE(channel, nullptr);
        for (int32_t i = 0; i < channel->GetCount(); ++i)
            EXPECT_EQ(channel->GetSample(i).GetRawCount(), ld2 ? 2 : 1) << i;
        reopened.SetParamsView(nullptr);
    }
}

// A real number stored for a parameter of fewer bytes keeps as many of its float's bytes as the
// parameter has; saved, those bytes are the raw number, not a real of what they were cut from.
TEST_F(VelmoraDocTest, ARealCutToItsParametersSizeIsSavedAsTheBytesThatRemain)
{
    struct Case
    {
        uint32_t address;
        uint16_t size;
        const char* savedData;
        double value;
    };
    // 12.5 is the float 0x41480000.
    const std::vector<Case> cases = {
        {5, 1, "41", (0x41 - 40) * 1.8 + 32}, // coolant: degrees Celsius from -40, shown in Fahrenheit
        {12, 2, "4148", 0x4148 / 4.0}, // engine speed: quarter turns
        {1, 4, "12.5", static_cast<float>(0x41480000)}, // a count: the float's bytes are its raw number
    };
    const auto addressOf = [](const Case& c) {
        auto address = GetParamAddressFactory().Create(2);
        address->SetAddress64(c.address);
        address->SetModule("PCM");
        return address;
    };
    std::string params;
    for (const Case& c : cases) {
        ASSERT_EQ(Record(c.address)->GetSize(), c.size);
        params += "<param pid_address='" + std::to_string(c.address) +
                  "'><values size='4'><value time='0' data='12.5'/><value time='50' data='12.5'/></values></param>";
    }
    const std::string path = Path("reals.xml");
    std::ofstream(path) << "<log_document><log_data version='1.0'><vehicle_ident manufacturer='GM' part='4100'/>"
                           "<parameters>"
                        << params << "</parameters></log_data><log_layout version='1.0'/></log_document>";
    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(path)));
    std::vector<std::string> openedTexts;
    for (const Case& c : cases) {
        const CParamDescriptor* opened = m_document->GetLogData().FindParam(*addressOf(c));
        ASSERT_NE(opened, nullptr) << c.address;
        EXPECT_FLOAT_EQ(static_cast<float>(opened->GetValue(1)), static_cast<float>(c.value)) << c.address;
        openedTexts.push_back(opened->GetValueText(1));
    }
    m_prompts.fileAnswer = QString::fromStdString(Path("saved.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    CSecureFile saved;
    ASSERT_TRUE(saved.LoadData(Path("saved.log")));
    const CXmlDom savedText(std::string(saved.GetData(), static_cast<size_t>(saved.GetSize())));

    FakeDocumentPrompts prompts;
    CSettingsStore settings(QString::fromStdString(Path("other.conf")));
    CParamsView view;
    CVelmoraDoc reopened(settings, prompts);
    reopened.SetParamsView(&view);
    ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path("saved.log"))));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string pid = std::to_string(c.address);
        const TiXmlNode* param = savedText.XPathNode("//param[@pid_address='" + pid + "']");
        const TiXmlElement* values = param ? param->FirstChildElement("values") : nullptr;
        const TiXmlElement* value = values ? values->FirstChildElement("value") : nullptr;
        ASSERT_NE(value, nullptr) << pid;
        EXPECT_STREQ(value->Attribute("data"), c.savedData) << pid;
        const CParamDescriptor* channel = reopened.GetLogData().FindParam(*addressOf(c));
        ASSERT_NE(channel, nullptr) << pid;
        EXPECT_FLOAT_EQ(static_cast<float>(channel->GetValue(1)), static_cast<float>(c.value)) << pid;
        EXPECT_EQ(channel->GetValueText(1), openedTexts[i]) << pid << ": saving changed what the log shows";
    }
    reopened.SetParamsView(nullptr);
}

TEST_F(VelmoraDocTest, TheE40OptionConvertsTheOpenLogAnewWithoutUnbindingIt)
{
    g_PidRecordMgr.LoadExternalSet("ACCESSORY", false);
    CPidRecord* wideband = Record(536871169, "WIDEBAND");
    ASSERT_NE(wideband, nullptr);
    RecordDrive();
    const CPidRecord* rpm = Record(12);
    ASSERT_EQ(wideband->GetUnits(), "lambda");
    const double rpmBefore = m_document->GetLogData().GetChannel(0)->GetValue(1);

    for (const char* expected : {"EQ ratio", "lambda"}) {
        ASSERT_TRUE(m_document->QueryCommand(ID_E40_EQUIVALENCE_RATIO_INVERT).enabled);
        m_document->OnCommand(ID_E40_EQUIVALENCE_RATIO_INVERT);
        EXPECT_EQ(Record(536871169, "WIDEBAND"), wideband) << "records stay where the log bound them";
        EXPECT_EQ(Record(12), rpm);
        EXPECT_EQ(wideband->GetUnits(), expected);
        EXPECT_EQ(m_document->QueryCommand(ID_E40_EQUIVALENCE_RATIO_INVERT).checked,
                  std::string(expected) == "EQ ratio");
        EXPECT_DOUBLE_EQ(m_document->GetLogData().GetChannel(0)->GetValue(1), rpmBefore);
    }
    EXPECT_FALSE(CDiagDB::GetE40EquivalenceRatio());
}

TEST_F(VelmoraDocTest, AnOpenedLogFillsTheTreeWithItsOwnRecordsAndThePageTellsHowItWent)
{
    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    m_document->SetParamTreeView(&tree);
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("drive.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    std::ofstream(Path("broken.log")) << "not a log";

    // Each open reads the records afresh: the tree's items must hold the new ones.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("drive.log"))));
        std::vector<std::string> labels;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            if (const CParamAddressBase* address = CParamTreeView::GetItemParam(*it)) {
                EXPECT_EQ(address->GetPidRecord(), Record(static_cast<uint32_t>(address->GetAddress64())));
                labels.push_back((*it)->text(0).toStdString());
            }
        }
        EXPECT_EQ(labels.size(), 2u) << round;
        EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "PLAY_BACK.HTM");
        EXPECT_EQ(GetInfoPageState().GetFields()["STATUS"], "Log File Opened");
    }
    EXPECT_TRUE(m_document->QueryCommand(ID_ADD_CHART_TAB).enabled);

    EXPECT_FALSE(m_document->OpenDocumentFile(QString::fromStdString(Path("broken.log"))));
    EXPECT_FALSE(tree.HasItems());
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "CRITICAL_FAILURE.HTM");
    EXPECT_EQ(GetInfoPageState().GetFields()["FAILURE1"], "Log File Error");
    m_document->SetParamTreeView(nullptr);
    GetInfoPageState().Reset();
}

// Every channel's name with its samples' texts: what a user sees of an opened log.
std::vector<std::string> ChannelTexts(const CLogData& log)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < log.GetChannelCount(); ++i) {
        const CParamDescriptor* channel = log.GetChannel(i);
        std::string text = channel->GetName(false) + ":";
        for (int32_t s = 0; s < channel->GetCount(); ++s)
            text += " " + std::to_string(channel->GetSampleTime(s)) + "=" + channel->GetValueText(s);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(VelmoraDocTest, ALogReadAtStartUpOpensAsItWouldAfterwardsAndOnlyForItsOwnFile)
{
    RecordDrive();
    m_prompts.fileAnswer = QString::fromStdString(Path("drive.log"));
    ASSERT_TRUE(m_document->OnFileSaveAs());
    std::ofstream(Path("broken.log")) << "not a log";
    const QString drive = QString::fromStdString(Path("drive.log"));
    const QString broken = QString::fromStdString(Path("broken.log"));
    ASSERT_TRUE(m_document->OnNewDocument());
    ASSERT_TRUE(m_document->OpenDocumentFile(drive));
    const std::vector<std::string> opened = ChannelTexts(m_document->GetLogData());
    ASSERT_FALSE(opened.empty());

    struct Case
    {
        const char* read;
        const QString& open;
        bool opens;
    };
    const Case cases[] = {
        {"drive.log", drive, true},
        {"broken.log", broken, false},
        // A read of another file serves no open: the log is read by the open itself.
        {"broken.log", drive, true},
        {"drive.log", broken, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_document->OnNewDocument());
        EXPECT_EQ(m_document->OpenDocumentFile(c.open, std::make_unique<CLogPreread>(Path(c.read))), c.opens) << c.read;
        if (c.opens)
            EXPECT_EQ(ChannelTexts(m_document->GetLogData()), opened) << c.read;
        else
            EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "CRITICAL_FAILURE.HTM") << c.read;
    }
    // What the document reads otherwise, a legacy binary log, or refuses unread, a folder, is
    // not read at start-up.
    const std::vector<uint8_t> legacy = BuildLegacyLog(CEngineModel(), 20, 100);
    std::ofstream(Path("legacy.log"), std::ios::binary)
        .write(reinterpret_cast<const char*>(legacy.data()), static_cast<std::streamsize>(legacy.size()));
    EXPECT_FALSE(CLogPreread(Path("legacy.log")).Reads(Path("legacy.log")));
    EXPECT_FALSE(CLogPreread(m_folder.Path()).Reads(m_folder.Path()));
    EXPECT_TRUE(CLogPreread(Path("drive.log")).Reads(Path("drive.log")));
    // The read serves the open it is handed to; the next open of the same file reads it itself.
    ASSERT_TRUE(m_document->OnNewDocument());
    ASSERT_TRUE(m_document->OpenDocumentFile(drive, std::make_unique<CLogPreread>(Path("drive.log"))));
    ASSERT_TRUE(m_document->OnNewDocument());
    ASSERT_TRUE(m_document->OpenDocumentFile(drive));
    EXPECT_EQ(ChannelTexts(m_document->GetLogData()), opened);
    // The open that takes a read still going on shows its progress up to the whole file.
    struct LastProgress : IProgress
    {
        void Advance(int64_t doneNow, int64_t totalNow) override
        {
            EXPECT_GE(doneNow, done);
            done = doneNow;
            total = totalNow;
        }
        int64_t done = 0;
        int64_t total = 0;
    } progress;
    CLogPreread preread(Path("drive.log"));
    bool parsed = false;
    EXPECT_NE(preread.Take(parsed, &progress), nullptr);
    EXPECT_TRUE(parsed);
    EXPECT_GT(progress.total, 0);
    EXPECT_EQ(progress.done, progress.total);
    GetInfoPageState().Reset();
}

TEST_F(VelmoraDocTest, TheSpeedWizardChangesTheSettingOnlyWhenBothPagesContinue)
{
    struct Case
    {
        bool high;
        QList<bool> answers;
        QList<int> pages;
        bool highAfter;
    };
    const Case cases[] = {
        {true, {false}, {201}, true}, // Cancel at once: nothing changes
        {true, {true, false}, {201, 203}, true}, // Cancel after disconnecting: the speed stays
        {true, {true, true}, {201, 203}, false}, // down to 57600
        {false, {true, true}, {202, 204}, true}, // up to 115200
        {false, {true, false}, {202, 204}, false},
    };
    for (const Case& c : cases) {
        m_document->GetOptions().highSpeedSerial = c.high;
        m_prompts.wizardAnswers = c.answers;
        m_prompts.wizardPages.clear();
        ASSERT_TRUE(m_document->QueryCommand(ID_SETTING_HIGH_SERIAL_BAUD).enabled);
        m_document->OnCommand(ID_SETTING_HIGH_SERIAL_BAUD);
        EXPECT_EQ(m_prompts.wizardPages, c.pages);
        EXPECT_EQ(m_document->GetOptions().highSpeedSerial, c.highAfter);
    }
}

// Loading the vehicle's records anew frees the old ones: the log's channels, the tabs'
// parameters and the tree's items are bound to the new records of the same keys.
TEST_F(VelmoraDocTest, RecordsLoadedAnewLeaveNothingBoundToTheOldOnes)
{
    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    m_document->SetParamTreeView(&tree);
    RecordDrive();
    tree.UpdateParamsFromLogData();
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (CParamTreeView::GetItemParam(*it))
            items.push_back(*it);
    }
    for (QTreeWidgetItem* item : items)
        EXPECT_TRUE(tree.ToggleParam(item, false, false));
    std::vector<const CParamAddressBase*> shown;
    m_view.CollectTabParams(shown);
    ASSERT_EQ(shown.size(), 2u);
    // A gauge tab finds its gauges' parameters in the tree.
    CParamTabView* gaugeTab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject);
    ASSERT_NE(gaugeTab, nullptr);
    for (QTreeWidgetItem* item : items)
        EXPECT_TRUE(tree.ToggleParam(item, false, false));
    auto* gauges = qobject_cast<CParamGaugeView*>(gaugeTab->GetParamView());
    ASSERT_NE(gauges, nullptr);
    ASSERT_EQ(gauges->GetGaugeCount(), 2);
    const int tabs = m_view.GetTabStrip()->count();

    // A connected vehicle whose parameters are not known to be supported is loaded anew.
    g_PidRecordMgr.ClearAllSupported();
    m_document->SpecifyVehicle(CVin(), std::string(), TestVehicle(), true, false);

    CLogData& log = m_document->GetLogData();
    ASSERT_EQ(log.GetChannelCount(), 2);
    for (int32_t index = 0; index < log.GetChannelCount(); ++index) {
        const CParamDescriptor* channel = log.GetChannel(index);
        EXPECT_EQ(channel->GetPidRecord(), Record(channel->GetAddress()->GetAddress32())) << index;
    }
    int treeParams = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (const CParamAddressBase* address = CParamTreeView::GetItemParam(*it)) {
            EXPECT_EQ(address->GetPidRecord(), Record(address->GetAddress32()));
            ++treeParams;
        }
    }
    EXPECT_EQ(treeParams, 2);
    m_view.CollectTabParams(shown);
    ASSERT_EQ(shown.size(), 4u) << "the chart and the gauges show both again";
    ASSERT_EQ(m_view.GetTabStrip()->count(), tabs);
    gauges = qobject_cast<CParamGaugeView*>(m_view.GetTabItemTabView(tabs - 1)->GetParamView());
    ASSERT_NE(gauges, nullptr);
    EXPECT_EQ(gauges->GetGaugeCount(), 2) << "the gauge tab shows both again";
    for (const CParamAddressBase* address : shown) {
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->GetPidRecord(), Record(address->GetAddress32()));
    }
    // Every view labels its parameters from their records.
    m_document->RefreshParamDescriptions();
    EXPECT_EQ(g_PidRecordMgr.GetVehicle().GetEcuType(), TestVehicle().GetEcuType());
    m_document->SetParamTreeView(nullptr);
}

// What the tuner or a file says reaches the information page escaped.
TEST_F(VelmoraDocTest, TheVehicleTextsOfAnOpenedLogReachThePageEscaped)
{
    RecordDrive();
    CXmlDom document;
    auto* root = new TiXmlElement("log_document");
    document.LinkEndChild(root);
    auto* vehicle = new TiXmlElement("get_vehicle_id");
    vehicle->SetAttribute("engine_control_unit", "E40 <b>");
    vehicle->SetAttribute("transport_bus", "<CAN&>");
    vehicle->SetAttribute("calid", "12345678");
    root->LinkEndChild(vehicle);
    root->LinkEndChild(m_document->GetLogData().WriteAsXml().release());
    std::string text;
    document.GetRootXml(text);
    std::ofstream(Path("escaped.xml")) << text;
    m_document->SetLayoutModified(false, false);

    ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("escaped.xml"))));
    EXPECT_EQ(GetInfoPageState().GetFields()["BUS_TYPE"], "E40 &lt;b&gt; / &lt;CAN&amp;&gt;");
    GetInfoPageState().Reset();
}

// A log may name its tool's part, its controller and its bus with texts of megabytes, which the
// page would lay out whole: the page shows what every view shows of such a text, its first 259
// characters (the cut falling before the escape, and between two characters of the text's
// encoding), and the log keeps them whole.
TEST_F(VelmoraDocTest, TheToolAndVehicleTextsOfALogReachThePageCutAsEveryViewCutsThem)
{
    const size_t length = 1000000;
    const int shown = CStoredText::kMaxShownChars;
    const std::string letters(length, 'x');
    const struct
    {
        const char* what;
        std::string part, controller, bus;
        QString error, busType; // as the page shows them
    } cases[] = {
        {"short texts", "<u9>", "E40", "CAN", QStringLiteral("Unsupported Tool Part #&lt;u9&gt;"),
         QStringLiteral("E40 / CAN")},
        {"a long part", "u" + letters, "E40", "CAN",
         QStringLiteral("Unsupported Tool Part #u") + QString(shown - 1, QLatin1Char('x')),
         QStringLiteral("E40 / CAN")},
        {"a long controller", "<u9>", letters, "CAN", QStringLiteral("Unsupported Tool Part #&lt;u9&gt;"),
         QString(shown, QLatin1Char('x'))},
        {"a long bus of markup", "<u9>", "E40", std::string(length, '<'),
         QStringLiteral("Unsupported Tool Part #&lt;u9&gt;"),
         QStringLiteral("E40 / ") + QStringLiteral("&lt;").repeated(shown - 6)},
        {"a long ISO-8859-1 controller", "<u9>", std::string(length, '\xe9'), "",
         QStringLiteral("Unsupported Tool Part #&lt;u9&gt;"), QString(shown, QChar(0xE9))},
        {"a long UTF-8 controller", "<u9>", Repeated("\xe2\x82\xac", length / 3), "",
         QStringLiteral("Unsupported Tool Part #&lt;u9&gt;"), QString(shown, QChar(0x20AC))},
    };
    RecordDrive();
    for (const auto& c : cases) {
        CXmlDom document;
        auto* root = new TiXmlElement("log_document");
        document.LinkEndChild(root);
        auto* tool = new TiXmlElement("ravl_version");
        tool->SetAttribute("part", c.part);
        root->LinkEndChild(tool);
        auto* vehicle = new TiXmlElement("get_vehicle_id");
        auto* controller = new TiXmlElement("ctlr");
        controller->SetAttribute("name", c.controller);
        vehicle->LinkEndChild(controller);
        if (!c.bus.empty())
            vehicle->SetAttribute("transport_bus", c.bus);
        vehicle->SetAttribute("calid", "12345678");
        root->LinkEndChild(vehicle);
        root->LinkEndChild(m_document->GetLogData().WriteAsXml().release());
        std::string text;
        document.GetRootXml(text);
        std::ofstream(Path("long.xml"), std::ios::binary) << text;
        m_document->SetLayoutModified(false, false);

        ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("long.xml")))) << c.what;
        EXPECT_EQ(CStoredText::Decode(GetInfoPageState().GetFields()["BUS_TYPE"]), c.busType) << c.what;
        // The open's own message takes the field of the part's once the log is open.
        m_document->OnUpdateToolInfo();
        EXPECT_EQ(CStoredText::Decode(GetInfoPageState().GetFields()["ERROR"]), c.error) << c.what;
        EXPECT_TRUE(m_document->GetToolInfo().XPathString("//ravl_version/@part") == c.part) << c.what;
        const TiXmlNode* kept = m_document->GetVehicleInfo().XPathNode("//ctlr");
        ASSERT_TRUE(kept && kept->ToElement()) << c.what;
        EXPECT_TRUE(GetAttributeString(kept->ToElement(), "name") == c.controller) << c.what;
        // The information windows cut each line too.
        m_prompts.informationTexts.clear();
        m_document->OnCommand(ID_SHOW_TOOL_INFO);
        m_document->OnCommand(ID_SHOW_VEHICLE_INFO);
        ASSERT_EQ(m_prompts.informationTexts.size(), 2) << c.what;
        const QString toolText = m_prompts.informationTexts[0];
        const QString vehicleText = m_prompts.informationTexts[1];
        EXPECT_TRUE(toolText.contains(QString::fromStdString(c.part.substr(0, 200)))) << c.what;
        EXPECT_TRUE(vehicleText.contains(CStoredText::DecodeShown(c.controller))) << c.what;
        for (const QString& text : {toolText, vehicleText}) {
            for (const QString& line : text.split(QLatin1Char('\n')))
                EXPECT_LE(line.size(), shown) << c.what;
        }
        GetInfoPageState().Reset();
    }
}

// The tuner lists the addresses it was asked about in runs of four hexadecimal digits.
TEST_F(VelmoraDocTest, PidSupportRepliesMarkTheRecordsTheyName)
{
    const struct
    {
        const char* reply;
        int rpm; // 1 supported, 0 not supported, -1 untested
        int coolant;
    } cases[] = {
        {"<response><get_pid_supported supported=\"000C0005\" not_supported=\"\"/></response>", 1, 1},
        {"<response><get_pid_supported supported=\"000C\" not_supported=\"0005\"/></response>", 1, 0},
        // A shorter rest is ignored; an unreadable or unknown address is skipped.
        {"<response><get_pid_supported supported=\"000C00\" not_supported=\"ZZZZ0FFF\"/></response>", 1, -1},
        {"<response><get_pid_supported supported=\"\" not_supported=\"000C0005\"/></response>", 0, 0},
        {"this is not XML", -1, -1},
    };
    const auto state = [](const CPidRecord* record) {
        return !record->IsSupportKnown() ? -1 : (record->IsSupported() ? 1 : 0);
    };
    for (const auto& c : cases) {
        g_PidRecordMgr.ClearAllSupported();
        m_document->OnCommResult(32820, c.reply);
        EXPECT_EQ(state(Record(12)), c.rpm) << c.reply;
        EXPECT_EQ(state(Record(5)), c.coolant) << c.reply;
    }
}

// Only the results the communications thread relays reach their handlers: a relayed number
// that is also a menu command runs no menu command.
TEST_F(VelmoraDocTest, RelayedResultsRunOnlyTheirHandlers)
{
    RecordDrive();
    m_document->ShowInfoTab();
    m_document->OnCommRelay(ID_EXPORT_TO_CSV);
    m_document->OnCommRelay(ID_FILE_SAVE_AS);
    EXPECT_TRUE(m_prompts.fileTitles.isEmpty()) << "no export, no save";

    m_document->OnCommRelay(32823);
    EXPECT_EQ(GetInfoPageState().GetFields()["STATUS"], "CRITICAL FAILURE") << "the PID-support failure";
    EXPECT_FALSE(m_document->IsPidQueryInProgress());

    m_document->OnCommRelay(ID_SHOW_LOG_NOTES);
    EXPECT_EQ(m_prompts.notesAsked, 1) << "relayed on purpose after an open";
    GetInfoPageState().Reset();
}

// The vehicle's key counts as on unless the vehicle says it is off.
TEST_F(VelmoraDocTest, TheKeyIsOnUnlessTheVehicleSaysOtherwise)
{
    RecordDrive();
    const struct
    {
        const char* keyOn; // nullptr: no attribute
        bool on;
    } cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"0", false}, {"yes", false}};
    for (const auto& c : cases) {
        CXmlDom document;
        auto* root = new TiXmlElement("log_document");
        document.LinkEndChild(root);
        auto* vehicle = new TiXmlElement("get_vehicle_id");
        vehicle->SetAttribute("calid", "12345678");
        if (c.keyOn)
            vehicle->SetAttribute("key_on", c.keyOn);
        root->LinkEndChild(vehicle);
        root->LinkEndChild(m_document->GetLogData().WriteAsXml().release());
        std::string text;
        document.GetRootXml(text);
        std::ofstream(Path("key.xml")) << text;
        m_document->SetLayoutModified(false, false);
        ASSERT_TRUE(m_document->OpenDocumentFile(QString::fromStdString(Path("key.xml"))));
        EXPECT_EQ(m_document->IsKeyOn(), c.on) << (c.keyOn ? c.keyOn : "none");
    }
    GetInfoPageState().Reset();
}

// Where no thread can start, nothing is read ahead at start-up: the open reads the log itself.
TEST(LogPreread, NothingIsReadAheadWhereNoThreadCanStart)
{
    if (!kRefusesThreadStarts)
        GTEST_SKIP() << "the address checkers reserve address space as they go";
    // In the test's own home folder, the same file in every run.
    const std::string path = std::filesystem::absolute("preread.xml").string();
    std::ofstream(path) << "<log_document/>";
    EXPECT_EXIT_WHERE_NO_THREAD_STARTS(size_t(4) << 20, { std::_Exit(CLogPreread(path).Reads(path) ? 1 : 0); });
}
