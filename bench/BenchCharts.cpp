// Cost of drawing a large chart: a chart tab of 10 lines × 1,000,000 samples (10 ms apart,
// 2.8 hours) drawn offscreen into an image with the whole data in view and with a 30 s window,
// each time after the window moved so that every line reduces its samples again; and the cost
// of one playback tick that moves the data cursor (the document's seek, the chart's and the
// list's readings, and the repaint of the cursor and legend over the stored plot picture).
#include "app/VelmoraDoc.h"
#include "data/FakeConverterSource.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "ui/FakeDocumentPrompts.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartWnd.h"
#include "views/chart/ParamChartView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"

#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cmath>
#include <deque>
#include <memory>
#include <random>

namespace {

const int kLines = 10;
const int kSamples = 1000000;
const uint32_t kSampleMs = 10;
const int32_t kLastMs = (kSamples - 1) * static_cast<int32_t>(kSampleMs);

// One document with a chart tab of the ten lines, shown offscreen at a usual size.
class ChartFixture
{
public:
    ChartFixture()
        : m_settings(m_folder.filePath(QStringLiteral("Velmora.conf")), QSettings::IniFormat)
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
            const auto pid = static_cast<uint32_t>(100 + line);
            m_source.AddScaling(line + 1, 1.0f, 10.0f, 0.0f, "units");
            m_source.AddLink(line + 1, line + 1, 0);
            m_records.push_back(MakeRecord(m_source, line + 1, pid));
            m_records.back().SetSize(2);
            CPidAddress address;
            address.SetAddress64(pid);
            address.SetPidRecord(&m_records.back());
            CParamDescriptor* channel = m_document.GetLogData().FindOrAddParam(address);
            for (int index = 0; index < kSamples; ++index) {
                const double wave = 30000.0 + 20000.0 * std::sin(index * (line + 1) * 1e-4) + noise(random);
                CParamValue sample;
                sample.SetRawValue(static_cast<uint16_t>(std::clamp(wave, 0.0, 65535.0)), 2);
                sample.SetTime(static_cast<uint32_t>(index) * kSampleMs);
                channel->AppendSample(sample);
            }
            channel->ComputeRange();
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
    QSettings m_settings;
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
