// Cost of the dashboard files as the Dashboard toolbar works them, offscreen: opening a
// dashboard of four chart tabs (five lines each) and a gauge tab of 30 gauges of every kind
// over a log of ten channels (the tabs go, the file is read, every tab and gauge is made, finds
// its parameter in the tree and shows the log, and the window lays them out), and saving it
// over the shown dashboard (the layout written through a temporary file and renamed).
// Goal: the open within 300 ms.
#include "BenchChannels.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/VelmoraDoc.h"
#include "data/FakeConverterSource.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "frame/LayoutComboBox.h"
#include "ui/FakeDocumentPrompts.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

const int kChannels = 10;
const int kSamples = 20000;
const int kChartTabs = 4;
const int kLinesPerChart = 5;
const int kGauges = 30;

// A document in an offscreen container with its parameter tree and dashboard box, a log of ten
// channels, and the dashboard saved once as "Bench".
class DashboardFixture
{
public:
    DashboardFixture()
        : m_settings(m_folder.filePath(QStringLiteral("Velmora.conf")), QSettings::IniFormat)
        , m_document(m_settings, m_prompts)
    {
        m_view.resize(1300, 900);
        m_view.show();
        m_document.SetParamsView(&m_view);
        m_tree.SetParamsView(&m_view);
        m_document.SetParamTreeView(&m_tree);
        m_document.SetDashboardList(&m_box);
        m_document.SetDataSource(CVelmoraDoc::SourceLogFile);
        m_document.ShowInfoTab();
        MakeLog();
        m_tree.UpdateParamsFromLogData();
        MakeDashboard();
        m_box.FillList();
        m_prompts.fileAnswer =
            QString::fromStdString(CDashboardFolder::Prepare()) + QStringLiteral("Bench") + CLayoutComboBox::kExtension;
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        m_path = m_prompts.fileAnswer;
        QCoreApplication::processEvents();
    }
    ~DashboardFixture()
    {
        m_document.SetDashboardList(nullptr);
        m_document.SetParamTreeView(nullptr);
        m_document.SetParamsView(nullptr);
    }

    bool Open()
    {
        const bool restored = m_document.OpenLayoutFile(m_path);
        QCoreApplication::processEvents();
        return restored;
    }
    void Save() { m_document.OnCommand(ID_DASHBOARD_SAVE); }
    // Dashboard tabs and gauges on screen, and whether the box shows the saved dashboard.
    int TabCount() const { return m_view.GetTabCount() - 1; }
    int GaugeCount() const
    {
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            CParamTabView* tab = m_view.GetTabItemTabView(index);
            if (auto* panel = tab ? qobject_cast<CParamGaugeView*>(tab->GetParamView()) : nullptr)
                return panel->GetGaugeCount();
        }
        return 0;
    }
    bool SavesOverTheShownOne() const { return m_box.currentText() == QStringLiteral("Bench"); }

private:
    void MakeLog()
    {
        for (int line = 0; line < kChannels; ++line) {
            const CPidAddress address = AddWaveChannel(
                m_document.GetLogData(), m_source, m_records, line, static_cast<uint32_t>(200 + line), 100.0f, kSamples,
                50, [line](int index) { return 30000.0 + 20000.0 * std::sin(index * (line + 1) * 1e-3); });
            m_records.back().SetDescription("Channel " + std::to_string(line));
            m_addresses.push_back(address);
        }
    }

    void MakeDashboard()
    {
        for (int chart = 0; chart < kChartTabs; ++chart) {
            CParamTabView* tab = m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart %d"));
            for (int line = 0; line < kLinesPerChart; ++line)
                tab->AddGauge(&m_addresses[static_cast<size_t>((chart + line) % kChannels)]);
        }
        CParamTabView* tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        const QMetaObject* kinds[] = {&CKnobView::staticMetaObject, &CThermometerView::staticMetaObject,
                                      &CButtonView::staticMetaObject};
        for (int gauge = 0; gauge < kGauges; ++gauge)
            tab->AddGauge(&m_addresses[static_cast<size_t>(gauge % kChannels)], kinds[gauge % 3]);
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_folder;
    QSettings m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
    CParamTreeView m_tree;
    CLayoutComboBox m_box;
    FakeConverterSource m_source;
    std::deque<CPidRecord> m_records;
    std::vector<CPidAddress> m_addresses;
    QString m_path;
};

std::unique_ptr<DashboardFixture> g_fixture;

DashboardFixture& Fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<DashboardFixture>();
    return *g_fixture;
}

void BM_OpenDashboard(benchmark::State& state)
{
    DashboardFixture& fixture = Fixture();
    for (auto _ : state) {
        if (!fixture.Open())
            state.SkipWithError("the dashboard was not restored");
    }
    state.counters["tabs"] = fixture.TabCount();
    state.counters["gauges"] = fixture.GaugeCount();
    state.SetLabel("4 chart tabs of 5 lines, 30 gauges; goal 300 ms");
}
BENCHMARK(BM_OpenDashboard)->Unit(benchmark::kMillisecond);

void BM_SaveDashboard(benchmark::State& state)
{
    DashboardFixture& fixture = Fixture();
    if (!fixture.SavesOverTheShownOne())
        state.SkipWithError("the box does not show the saved dashboard");
    for (auto _ : state)
        fixture.Save();
    state.SetLabel("over the shown dashboard");
}
BENCHMARK(BM_SaveDashboard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The dashboards folder is the bench's own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_fixture.reset();
    return 0;
}
