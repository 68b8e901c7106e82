// Cost of drawing a large chart: a chart tab of 10 lines × 1,000,000 samples (10 ms apart,
// 2.8 hours) drawn offscreen into an image with the whole data in view, with a 5 min and with a
// 30 s window, each time after the window moved so that every line reduces its samples again,
// and with a 5 min and a 40 min window paging through the log;
// the cost of one playback tick that moves the data cursor (the document's seek, the chart's and
// the list's readings, and the repaint of the cursor and legend over the stored plot picture);
// the cost of one playback tick on a gauge tab of 30 gauges of every kind, all in view (the
// seek, each gauge's value, its reading in the list, and the repaint of what moved);
// and the memory of a chart of 10 lines × 10,000,000 samples open and drawn, log included, in
// bytes per sample (run it alone with --benchmark_filter=BigChart for the process's own peak).
//
// Memory is the process's resident set (VmRSS) and its peak (VmHWM after resetting it through
// /proc/self/clear_refs) above the resident set before the log was made.
#include "BenchChannels.h"
#include "PeakMemory.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "data/FakeConverterSource.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "ui/FakeDocumentPrompts.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartWnd.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"

#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cmath>
#include <deque>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>

namespace {

const int kLines = 10;
const int kSamples = 1000000;
const int kBigSamples = 10000000;
const uint32_t kSampleMs = 10;
const int32_t kLastMs = (kSamples - 1) * static_cast<int32_t>(kSampleMs);


// One document with a chart tab of the ten lines, shown offscreen at a usual size.
class ChartFixture
{
public:
    explicit ChartFixture(int samples = kSamples)
        : m_settings(m_folder.filePath(QStringLiteral("Velmora.conf")))
        , m_document(m_settings, m_prompts)
    {
        m_view.resize(1280, 800);
        m_view.show();
        m_document.SetParamsView(&m_view);
        m_tab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
        m_chart = dynamic_cast<CParamChartView*>(m_tab->GetParamView());
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 300.0);
        for (int line = 0; line < kLines; ++line) {
            const CPidAddress address =
                AddWaveChannel(m_document.GetLogData(), m_source, m_records, line, static_cast<uint32_t>(100 + line),
                               10.0f, samples, kSampleMs, [&](int index) {
                                   return 30000.0 + 20000.0 * std::sin(index * (line + 1) * 1e-4) + noise(random);
                               });
            m_tab->AddGauge(&address);
        }
        m_image = QImage(m_chart->GetChartWnd()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~ChartFixture() { m_document.SetParamsView(nullptr); }

    // The window moves by a millisecond every other time, so that every line reduces again.
    void RenderWindow(int64_t firstMs, int64_t lastMs, int iteration)
    {
        CChartWnd* graph = m_chart->GetChartWnd();
        m_chart->SetTimeAxisRange(MsToDays(firstMs + iteration % 2), MsToDays(lastMs));
        graph->updateAxes();
        QPainter painter(&m_image);
        m_renderer.render(graph, &painter, m_image.rect());
    }

    CVelmoraDoc& Document() { return m_document; }
    CParamChartView& Chart() { return *m_chart; }

private:
    QTemporaryDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
    FakeConverterSource m_source;
    std::deque<CPidRecord> m_records;
    CParamTabView* m_tab = nullptr;
    CParamChartView* m_chart = nullptr;
    QwtPlotRenderer m_renderer;
    QImage m_image;
};

// Made on first use and ended before the application object.
std::unique_ptr<ChartFixture> g_fixture;

ChartFixture& Fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<ChartFixture>();
    return *g_fixture;
}

void BM_ReplotWholeLog(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    int iteration = 0;
    for (auto _ : state)
        fixture.RenderWindow(0, kLastMs, iteration++);
    state.SetLabel("10 lines x 1,000,000 samples, all in view");
}
BENCHMARK(BM_ReplotWholeLog)->Unit(benchmark::kMillisecond);

void BM_Replot30Seconds(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    int iteration = 0;
    for (auto _ : state)
        fixture.RenderWindow(5000000, 5030000, iteration++);
    state.SetLabel("10 lines, a 30 s window");
}
BENCHMARK(BM_Replot30Seconds)->Unit(benchmark::kMillisecond);

// A few dozen samples per pixel column: too few for whole blocks of kept extremes.
void BM_Replot5Minutes(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    int iteration = 0;
    for (auto _ : state)
        fixture.RenderWindow(5000000, 5300000, iteration++);
    state.SetLabel("10 lines, a 5 min window");
}
BENCHMARK(BM_Replot5Minutes)->Unit(benchmark::kMillisecond);

// Paging through the log at 5 min: every window shows samples the one before did not.
void BM_Replot5MinutesPaging(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    int iteration = 0;
    for (auto _ : state) {
        const int64_t firstMs = 300000 * (iteration % 30);
        fixture.RenderWindow(firstMs, firstMs + 300000, iteration++);
    }
    state.SetLabel("10 lines, a 5 min window moved by its width");
}
BENCHMARK(BM_Replot5MinutesPaging)->Unit(benchmark::kMillisecond);

// At 40 min a column holds some 200 samples, just too few for columns of whole blocks.
void BM_Replot40MinutesPaging(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    int iteration = 0;
    for (auto _ : state) {
        const int64_t firstMs = 2400000 * (iteration % 4);
        fixture.RenderWindow(firstMs, firstMs + 2400000, iteration++);
    }
    state.SetLabel("10 lines, a 40 min window moved by its width");
}
BENCHMARK(BM_Replot40MinutesPaging)->Unit(benchmark::kMillisecond);

// One playback tick: the document seeks, the chart's cursor and legend and the list's values
// follow, and the pending repaints run (the cursor overlay over the stored plot picture).
void BM_PlaybackTickMovesTheCursor(benchmark::State& state)
{
    ChartFixture& fixture = Fixture();
    fixture.Chart().SetTimeAxisRange(MsToDays(5000000), MsToDays(5030000));
    fixture.Document().SetPlaybackPosition(5010000, true);
    QCoreApplication::processEvents();
    int32_t position = 5010000;
    for (auto _ : state) {
        position = position == 5010000 ? 5010050 : 5010000;
        fixture.Document().SetPlaybackPosition(position, true);
        QCoreApplication::processEvents();
    }
    state.SetLabel("cursor moves within the window");
}
BENCHMARK(BM_PlaybackTickMovesTheCursor)->Unit(benchmark::kMicrosecond);

// A gauge tab of 30 gauges, ten of each kind in their styles, over ten channels of a
// 100,000-sample log, shown offscreen with every gauge in view at the zoom of six a row.
class GaugeFixture
{
public:
    static const int kGauges = 30;
    static const int kGaugeChannels = 10;
    static const int kGaugeSamples = 100000;

    GaugeFixture() : m_settings(m_folder.filePath(QStringLiteral("Velmora.conf"))), m_document(m_settings, m_prompts)
    {
        m_view.resize(1300, 2000);
        m_view.show();
        m_document.SetParamsView(&m_view);
        m_tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        m_panel = qobject_cast<CParamGaugeView*>(m_tab->GetParamView());
        std::vector<CPidAddress> addresses;
        for (int line = 0; line < kGaugeChannels; ++line) {
            const CPidAddress address =
                AddWaveChannel(m_document.GetLogData(), m_source, m_records, line, static_cast<uint32_t>(200 + line),
                               100.0f, kGaugeSamples, kSampleMs,
                               [line](int index) { return 30000.0 + 20000.0 * std::sin(index * (line + 1) * 1e-3); });
            CParamDescriptor* channel = m_document.GetLogData().FindParam(address);
            if (line % 3 == 0) {
                channel->SetMinThreshold(channel->GetDisplayMin() + 50.0f);
                channel->SetMaxThreshold(channel->GetDisplayMax() - 50.0f);
            }
            addresses.push_back(address);
        }
        const struct
        {
            const QMetaObject* kind;
            int styles[10];
        } kinds[] = {
            {&CKnobView::staticMetaObject, {1, 2, 3, 4, 5, 1, 1, 1, 2, 4}},
            {&CThermometerView::staticMetaObject, {0, 1, 2, 3, 6, 7, 9, 9, 2, 6}},
            {&CButtonView::staticMetaObject, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        };
        for (int gauge = 0; gauge < kGauges; ++gauge) {
            const auto& kind = kinds[gauge % 3];
            m_tab->AddGauge(&addresses[static_cast<size_t>(gauge % kGaugeChannels)], kind.kind);
            m_panel->GetGauge(gauge)->SetStyle(kind.styles[gauge / 3], gauge % 3 == 1 ? 2 : 1);
        }
        m_panel->SetGaugesPerRow(6);
        m_panel->LayoutGauges();
        QCoreApplication::processEvents();
    }
    ~GaugeFixture() { m_document.SetParamsView(nullptr); }

    CVelmoraDoc& Document() { return m_document; }
    // The gauges in view: the bench is fair only when every gauge repaints.
    int VisibleGauges() const
    {
        int visible = 0;
        for (int gauge = 0; gauge < m_panel->GetGaugeCount(); ++gauge)
            visible += m_panel->viewport()->rect().contains(m_panel->GetGaugeRect(gauge)) ? 1 : 0;
        return visible;
    }

private:
    QTemporaryDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
    FakeConverterSource m_source;
    std::deque<CPidRecord> m_records;
    CParamTabView* m_tab = nullptr;
    CParamGaugeView* m_panel = nullptr;
};

// One playback tick of a gauge tab: the document seeks, every gauge takes its value and reports
// it to the list, and the pending repaints run (needles, fills and texts over cached faces).
void BM_PlaybackTickMovesThirtyGauges(benchmark::State& state)
{
    GaugeFixture fixture;
    int32_t position = 400000;
    fixture.Document().SetPlaybackPosition(position, true);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        position += 50;
        fixture.Document().SetPlaybackPosition(position, true);
        QCoreApplication::processEvents();
    }
    state.counters["gauges_in_view"] = fixture.VisibleGauges();
    state.SetLabel("30 gauges of every kind, 50 ms apart");
}
BENCHMARK(BM_PlaybackTickMovesThirtyGauges)->Unit(benchmark::kMicrosecond);

// The chart of 10 × 10,000,000 samples is made, shown and drawn whole once (the time is that
// drawing's); its memory counts the log's samples and everything the chart keeps beside them.
void BM_BigChartMemoryPerSample(benchmark::State& state)
{
    g_fixture.reset();
    const long startKilobytes = StartPeakMemory();
    ChartFixture fixture(kBigSamples);
    QCoreApplication::processEvents();
    const int32_t lastMs = (kBigSamples - 1) * static_cast<int32_t>(kSampleMs);
    for (auto _ : state)
        fixture.RenderWindow(0, lastMs, 1);
    const double samples = static_cast<double>(kLines) * kBigSamples;
    state.counters["resident_B_per_sample"] = (StatusKilobytes("VmRSS") - startKilobytes) * 1024.0 / samples;
    state.counters["peak_B_per_sample"] = (StatusKilobytes("VmHWM") - startKilobytes) * 1024.0 / samples;
    state.SetLabel("10 lines x 10,000,000 samples, all in view");
}
BENCHMARK(BM_BigChartMemoryPerSample)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_fixture.reset();
    return 0;
}
