// The shipped sample drive, opened with the shipped keys and parameter database, played in a
// main window as a user would: the chart's cursor, the list and the status bar follow.
#include "FakeDocumentPrompts.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "data/DiagDB.h"
#include "data/ParamDescriptor.h"
#include "data/ProgramDatabase.h"
#include "frame/MainFrame.h"
#include "frame/PlaybackSliderCtrl.h"
#include "frame/StatusBarText.h"
#include "views/chart/BaseChartView.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

const std::string kProgramDir = std::string(VELMORA_PROGRAM_DIR) + "/";

// Member order matters: members are built in declaration order, so m_folder exists before the
// settings path is taken from it, and m_frame is destroyed before m_document.
class SampleDriveTest : public testing::Test
{
protected:
    SampleDriveTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
        , m_frame(m_document, m_settings)
    {
        // g_DiagDB is global, so each test opens it here and the destructor closes it again.
        EXPECT_TRUE(OpenParameterDatabase(g_DiagDB, kProgramDir));
        // The document reads time only from m_now, so playback advances only when RunFor moves it,
        // never with the wall clock.
        m_document.SetClock([this] { return m_now; });
        m_document.GetOptions().showNotesOnOpen = false;
    }
    ~SampleDriveTest() override
    {
        // The frame is destroyed first, so the document's link to the frame's params view is
        // cleared while both still exist.
        m_document.SetParamsView(nullptr);
        g_DiagDB.Close();
    }

    // Ticks of the dashboard's 50 ms timer for the span of time.
    void RunFor(uint32_t ms)
    {
        // One tick per started 50 ms, rounding up: RunFor(41000) gives 820 ticks and moves m_now
        // by exactly 41000, while RunFor(120) gives 3 ticks and moves it by 150.
        for (uint32_t elapsed = 0; elapsed < ms; elapsed += 50) {
            m_now += 50;
            m_document.OnTimer();
        }
    }

    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CMainFrame m_frame;
    uint32_t m_now = 5000;
};

} // namespace

TEST_F(SampleDriveTest, PlaysOnTheChartWithTheListAndTheStatusBarFollowing)
{
    ASSERT_TRUE(m_frame.OpenLog(QString::fromStdString(kProgramDir + "samples/Sample_Drive.log")));
    CParamTabView* tab = m_frame.GetParamsView()->GetActiveTabView(&CParamChartView::staticMetaObject);
    ASSERT_NE(tab, nullptr) << "the drive opens on its chart tab";
    auto* chart = qobject_cast<CBaseChartView*>(tab->GetParamView());
    CParamListView* list = tab->GetParamListView();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 4);
    // The drive is 300000 ms long, which is 0:05:00.000.
    EXPECT_EQ(m_frame.GetPlaybackSliderCtrl()->maximum(), 300000) << "the slider spans the drive";

    m_document.OnPlay();
    ASSERT_TRUE(m_document.IsPlaying());
    RunFor(41000); // into the first acceleration
    const int position = m_document.GetPlaybackPosition();
    // Playback starts at 0 at normal speed, so 41000 ms of ticks lands at position 41000.
    EXPECT_EQ(position, 41000);
    // 41000 is a multiple of the 100 ms sample spacing, so the cursor sits exactly on a sample and
    // is not moved to a neighbour.
    EXPECT_EQ(chart->GetCursorTime(), 41000) << "a sample every 100 ms: the cursor is on one";
    EXPECT_EQ(GetStatusBarText(), QStringLiteral("Playback Position: 0:00:41.000"));
    EXPECT_EQ(m_frame.GetPlaybackSliderCtrl()->value(), 41000);
    // Each row's value text must match what its channel gives for the sample index found at the
    // playback position, matched through the log's own descriptor.
    for (int row = 0; row < list->GetRowCount(); ++row) {
        const CParamDescriptor* channel = m_document.GetLogData().FindParam(*list->GetRowParam(row));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(list->GetRowText(row, CParamListView::ValueColumn).toStdString(),
                  channel->GetValueText(channel->FindSampleIndex(position)))
            << list->GetRowText(row, CParamListView::NameColumn).toStdString();
    }

    // Double speed runs into the end of the drive and stops there.
    m_document.SetPlaybackPosition(298000, true);
    // At double speed, 2000 ms of ticks from 298000 would reach 302000, so this checks that
    // playback stops at the drive's end of 300000 instead of running past it.
    m_document.OnFastForward();
    RunFor(2000);
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(m_document.GetPlaybackPosition(), 300000);
    EXPECT_EQ(chart->GetCursorTime(), 300000);
    EXPECT_EQ(GetStatusBarText(), QStringLiteral("Playback Position: 0:05:00.000"));
}

// Every family's default dashboard is shipped beside the program and opens over the sample
// drive with its chart tab and its gauges of the drive's parameters.
TEST_F(SampleDriveTest, EveryDefaultDashboardIsShippedAndOpensOverTheDrive)
{
    ASSERT_TRUE(m_frame.OpenLog(QString::fromStdString(kProgramDir + "samples/Sample_Drive.log")));
    std::set<std::string> names;
    // ECU types 0 through 21 with three vehicles each make 66 lookups; empty names are skipped and
    // the set keeps each file once, leaving 7.
    for (int ecuType = 0; ecuType <= 21; ++ecuType) {
        // A DCX car before and after 2006, and an SRT-4 (its VIN's second letter B, eighth S).
        for (const auto& [vin, year] :
             {std::pair<const char*, double>{"", 2005}, {"", 2008}, {"1B3ES56S05D000001", 2005}}) {
            CVehicleIdentifier vehicle;
            vehicle.SetEcuType(ecuType);
            vehicle.GetVin() = CVin(vin);
            vehicle.SetModelYear(year);
            const std::string name = vehicle.GetDefaultDashBoardFileName();
            if (!name.empty())
                names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 7u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(kProgramDir + "dashboards/" + name)));
        CParamsView* view = m_frame.GetParamsView();
        CParamTabView* chart = view->GetActiveTabView(&CParamChartView::staticMetaObject);
        CParamTabView* gauges = view->GetActiveTabView(&CParamGaugeView::staticMetaObject);
        ASSERT_NE(gauges, nullptr);
        EXPECT_GE(qobject_cast<CParamGaugeView*>(gauges->GetParamView())->GetGaugeCount(), 5);
        // If the chart tab is not the active one, the first tab whose view is a chart is used.
        for (int index = 0; index < view->GetTabCount() && !chart; ++index) {
            CParamTabView* tab = view->GetTabItemTabView(index);
            if (tab && tab->IsParamViewClass(CParamChartView::staticMetaObject))
                chart = tab;
        }
        ASSERT_NE(chart, nullptr);
        // The chart's list must name at least 3 of the drive's parameters.
        EXPECT_GE(chart->GetParamListView()->GetRowCount(), 3);
    }
}
