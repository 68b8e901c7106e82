#include "app/VelmoraDoc.h"
#include "FakeDocumentPrompts.h"
#include "app/FrameCommands.h"
#include "data/DiagDB.h"
#include "data/DisplayUnits.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressFactory.h"
#include "data/PidRecordMgr.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A document with its own settings file, a dashboard container and a log of two channels.
class VelmoraDocTest : public LogDatabaseTest
{
protected:
    VelmoraDocTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"), QSettings::IniFormat)
        , m_document(std::make_unique<CVelmoraDoc>(m_settings, m_prompts))
    {
        m_document->SetParamsView(&m_view);
        m_document->GetOptions().showNotesOnClose = false;
    }
    ~VelmoraDocTest() override { m_document.reset(); }

    void RecordDrive()
    {
        CLogData& log = m_document->GetLogData();
        log.GetVehicleIdentifier() = TestVehicle();
        for (uint32_t address : {12u, 5u}) {
            auto param = GetParamAddressFactory().Create(2);
            param->SetAddress64(address);
            param->SetModule("PCM");
            param->SetPidRecord(Record(address));
            CParamDescriptor* channel = log.FindOrAddParam(*param);
            log.AddToBus(CLogData::kLegacyBus, channel);
            for (uint32_t t = 0; t < 1000; t += 100)
                channel->AddSample(RawSample(t, address == 12 ? 0x1AF8 + t : 0x7B, address == 12 ? 2 : 1));
        }
        m_document->SetLayoutModified(true, false);
    }

    std::string Path(const char* name) const { return m_folder.Path() + "/" + name; }

    ScopedTempDir m_folder;
    QSettings m_settings;
    FakeDocumentPrompts m_prompts;
    CParamsView m_view;
    std::unique_ptr<CVelmoraDoc> m_document;
};

} // namespace

TEST_F(VelmoraDocTest, SaveAsWritesALogThatOpensWithTheSameData)
{
    for (const char* name : {"drive.log", "drive.xml"}) {
        RecordDrive();
        const std::string before = DescribeLog(m_document->GetLogData());
        m_prompts.fileAnswer = QString::fromStdString(Path(name));
        QSignalSpy titles(m_document.get(), &CVelmoraDoc::TitleChanged);
        ASSERT_TRUE(m_document->OnFileSaveAs()) << name;
        EXPECT_FALSE(m_document->IsModified());
        EXPECT_EQ(m_document->GetWindowTitle(), QString::fromLatin1(name) + QStringLiteral(" - Velmora"));
        EXPECT_FALSE(titles.isEmpty());

        FakeDocumentPrompts prompts;
        QSettings settings(QString::fromStdString(Path("other.conf")), QSettings::IniFormat);
        CParamsView view;
        CVelmoraDoc reopened(settings, prompts);
        reopened.SetParamsView(&view);
        ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path(name)))) << name;
        EXPECT_EQ(DescribeLog(reopened.GetLogData()), before) << name;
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

    // Cancelling the notes leaves the file untouched and the log modified.
    m_document->GetOptions().showNotesOnClose = true;
    m_prompts.notesAccepted = false;
    EXPECT_FALSE(m_document->OnFileSave());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(ReadFileBytes(Path("first.log")), saved);
}

TEST_F(VelmoraDocTest, AFileThatFailsToOpenLeavesNoTitleOrRecentEntry)
{
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {{"garbage.log", "this is not a log"},
                 {"empty.log", ""},
                 {"notes.xml", "<log_document/>"},
                 {"deep.xml", "<log_document><log_data>" + Repeated("<notes>", 100000)}};
    for (const auto& c : cases) {
        std::ofstream(Path(c.name)) << c.content;
        QSignalSpy recent(m_document.get(), &CVelmoraDoc::RecentFilesChanged);
        CapturedLog log;
        EXPECT_FALSE(m_document->OpenDocumentFile(QString::fromStdString(Path(c.name)))) << c.name;
        EXPECT_EQ(m_document->GetWindowTitle(), QStringLiteral("Untitled - Velmora")) << c.name;
        EXPECT_TRUE(recent.isEmpty()) << c.name;
        bool errorLogged = false;
        for (const std::string& line : log.Lines())
            errorLogged = errorLogged || line.find(" Error: ") != std::string::npos;
        EXPECT_TRUE(errorLogged) << c.name;
    }
    EXPECT_FALSE(m_document->OpenDocumentFile(QString::fromStdString(Path("does-not-exist.log"))));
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
    const Case cases[] = {
        {nullptr, "Export.csv"}, {"DRIVE.LOG", Path("DRIVE") + ".csv"}, {"trip.xml", Path("trip.xml") + ".csv"}};
    for (const Case& c : cases) {
        if (c.path) {
            m_prompts.fileAnswer = QString::fromStdString(Path(c.path));
            ASSERT_TRUE(m_document->OnFileSaveAs());
        }
        m_prompts.suggestions.clear();
        m_prompts.fileAnswer = QString::fromStdString(Path("export.csv"));
        EXPECT_TRUE(m_document->OnFileExportToCSV());
        ASSERT_EQ(m_prompts.suggestions.size(), 1);
        EXPECT_EQ(m_prompts.suggestions[0].toStdString(), c.suggestion);
    }
    EXPECT_EQ(ReadFileBytes(Path("export.csv")).rfind("Time,", 0), 0u);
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
    CVelmoraDoc reopened(m_settings, m_prompts);
    reopened.SetParamsView(&m_view);
    ASSERT_TRUE(reopened.OpenDocumentFile(QString::fromStdString(Path("old.log"))));
    const CParamDescriptor* channel = reopened.GetLogData().FindParam(*param);
    ASSERT_NE(channel, nullptr);
    for (int32_t i = 0; i < channel->GetCount(); ++i)
        EXPECT_EQ(channel->GetSample(i).GetRawCount(), 1) << i;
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
