// Cost of the dashboard files as the Dashboard toolbar works them, offscreen: opening a
// dashboard of four chart tabs (five lines each) and a gauge tab of 30 gauges of every kind
// over a log of ten channels (the tabs go, the file is read, every tab and gauge is made, finds
// its parameter in the tree and shows the log, and the window lays them out), and saving it
// over the shown dashboard (the layout written through a temporary file and renamed).
// Goal: the open within 300 ms.
//
// Beside it, the worst shapes of a dashboard file as large as a dashboard may be (8 MiB, or the
// size in KiB given as the argument), opened over a log of a thousand channels that the tree
// lists: parameters the tree does not hold, tabs, attributes, gauges, and the same parameter
// again and again. Goal: each opens, or is refused, within 2 s.
//
// And texts as long as such a file: a tab's caption (of a tab behind the selected one, or of the
// selected one) and a parameter's name in the file, and the name and the units of a channel of
// the log (which a dashboard cannot carry: it names its parameters by address) shown by a chart
// tab or a gauge tab of every kind. Goal: each opens within 2 s.
//
// And references to no character ("&#0;"), which the reader leaves out of their texts, as many
// as such a file holds, with and without a line break after each: as a tab's caption, and in a
// log document as large, in its dashboard's caption or in its notes, opened as the program opens
// a log. Goal: each opens within 2 s.
#include "BenchChannels.h"
#include "ShippedDatabase.h"
#include "app/DashboardFile.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/SettingsStore.h"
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
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kChannels = 10;
const int kSamples = 20000;
const int kChartTabs = 4;
const int kLinesPerChart = 5;
const int kGauges = 30;
// The worst shapes' log: as many channels as a vehicle's tree may list, few samples each.
const int kWideChannels = 1000;
const int kWideSamples = 100;

// Long texts of the log's channels: the name of the first and the units of the second, when
// not empty.
struct LongChannelTexts
{
    std::string name;
    std::string units;
};

// A document in an offscreen container with its parameter tree and dashboard box, a log of
// `channels` channels, and the dashboard saved once as "Bench".
class DashboardFixture
{
public:
    DashboardFixture(int channels, int samples, LongChannelTexts texts = {})
        : m_channels(channels)
        , m_samples(samples)
        , m_texts(std::move(texts))
        , m_settings(m_folder.filePath(QStringLiteral("Velmora.conf")))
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
        m_box.FillList();
        // A log of long texts opens only the files written for it.
        if (m_texts.name.empty() && m_texts.units.empty()) {
            MakeDashboard();
            m_prompts.fileAnswer = QString::fromStdString(CDashboardFolder::Prepare()) + QStringLiteral("Bench") +
                                   CLayoutComboBox::kExtension;
            m_document.OnCommand(ID_DASHBOARD_SAVE);
            m_path = m_prompts.fileAnswer;
        }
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
    // Writes text as "Worst.dsh" in the dashboards folder, and gives its path.
    QString WriteDashboard(const std::string& text)
    {
        const std::string path = CDashboardFolder::Prepare() + "Worst.dsh";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return QString::fromStdString(path);
    }
    // Writes text as a plain log document beside the dashboards, and gives its path.
    QString WriteLog(const std::string& text)
    {
        const std::string path = CDashboardFolder::Prepare() + "Worst.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return QString::fromStdString(path);
    }
    // Opens a log as the program does, without its notes' window.
    bool OpenLog(const QString& path)
    {
        m_document.GetOptions().showNotesOnOpen = false;
        m_prompts.messages.clear();
        const bool opened = m_document.OpenDocumentFile(path) && m_prompts.messages.isEmpty();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return opened;
    }
    bool OpenFile(const QString& path)
    {
        const bool restored = m_document.OpenLayoutFile(path);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return restored;
    }
    // The gauges of every dashboard tab.
    int AllGaugeCount() const
    {
        int gauges = 0;
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            CParamTabView* tab = m_view.GetTabItemTabView(index);
            if (auto* panel = tab ? qobject_cast<CParamGaugeView*>(tab->GetParamView()) : nullptr)
                gauges += panel->GetGaugeCount();
        }
        return gauges;
    }
    int ChannelCount() { return m_document.GetLogData().GetChannelCount(); }
    // The most characters a tab's text on the strip has.
    int LongestTabText() const
    {
        int longest = 0;
        for (int index = 0; index < m_view.GetTabCount(); ++index)
            longest = std::max(longest, m_view.GetTabStrip()->tabText(index).size());
        return longest;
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
        for (int line = 0; line < m_channels; ++line) {
            const bool longUnits = line == 1 && !m_texts.units.empty();
            const CPidAddress address = AddWaveChannel(
                m_document.GetLogData(), m_source, m_records, line, static_cast<uint32_t>(200 + line), 100.0f,
                m_samples, 50, [line](int index) { return 30000.0 + 20000.0 * std::sin(index * (line + 1) * 1e-3); },
                longUnits ? m_texts.units : std::string("units"));
            const bool longName = line == 0 && !m_texts.name.empty();
            m_records.back().SetDescription(longName ? m_texts.name : "Channel " + std::to_string(line));
            m_addresses.push_back(address);
        }
    }

    void MakeDashboard()
    {
        for (int chart = 0; chart < kChartTabs; ++chart) {
            CParamTabView* tab = m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart %d"));
            for (int line = 0; line < kLinesPerChart; ++line)
                tab->AddGauge(&m_addresses[static_cast<size_t>((chart + line) % m_channels)]);
        }
        CParamTabView* tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        const QMetaObject* kinds[] = {&CKnobView::staticMetaObject, &CThermometerView::staticMetaObject,
                                      &CButtonView::staticMetaObject};
        for (int gauge = 0; gauge < kGauges; ++gauge)
            tab->AddGauge(&m_addresses[static_cast<size_t>(gauge % m_channels)], kinds[gauge % 3]);
        QCoreApplication::processEvents();
    }

    int m_channels;
    int m_samples;
    LongChannelTexts m_texts;
    QTemporaryDir m_folder;
    CSettingsStore m_settings;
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
std::unique_ptr<DashboardFixture> g_wideFixture;
std::unique_ptr<DashboardFixture> g_longTextFixture;
std::unique_ptr<DashboardFixture> g_logFixture;

DashboardFixture& Fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<DashboardFixture>(kChannels, kSamples);
    return *g_fixture;
}

DashboardFixture& WideFixture()
{
    if (!g_wideFixture)
        g_wideFixture = std::make_unique<DashboardFixture>(kWideChannels, kWideSamples);
    return *g_wideFixture;
}

// What a long text is made of, `bytes` long: words, or references to no character.
std::string Filling(const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() + piece.size() <= bytes)
        text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

// A document whose log the logs it opens replace.
DashboardFixture& LogFixture()
{
    if (!g_logFixture)
        g_logFixture = std::make_unique<DashboardFixture>(kChannels, kWideSamples);
    return *g_logFixture;
}

// A text of `bytes` bytes in UTF-8, letters of one and two bytes.
std::string LongText(size_t bytes)
{
    return Filling("Ladedruck \xc3\xa9 ", bytes);
}

// The log of the dashboard tab's channels, the first with a name and the second with units as
// long as the largest dashboard file.
DashboardFixture& LongTextFixture()
{
    if (!g_longTextFixture) {
        const size_t bytes = CDashboardFile::kMaxBytes;
        g_longTextFixture = std::make_unique<DashboardFixture>(kChannels, kWideSamples,
                                                               LongChannelTexts{LongText(bytes), LongText(bytes)});
    }
    return *g_longTextFixture;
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

// The layout's parts around what a shape repeats.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<log_layout version=\"1.0\">";
const char kTail[] = "</log_layout>";
const char kChartTabHead[] = "<tab_view selected=\"0\" caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
                             "<param_tab_view splitter_height=\"160\"><param_view bg_color=\"0\" "
                             "text_color=\"16777215\" grid_color=\"7368816\" show_time=\"1\" x_axis_view=\"1\" "
                             "y_axis_view=\"1\">";
const char kGaugeTabHead[] = "<tab_view selected=\"0\" caption=\"Gauge 1\" param_view_class=\"CParamGaugeView\">"
                             "<param_tab_view splitter_height=\"160\"><param_view design_mode=\"0\" "
                             "zoom_level=\"9\" gauge_size_x=\"26\" gauge_size_y=\"17\" gauges_per_row=\"4\">";
const char kTabTail[] = "</param_view></param_tab_view></tab_view>";

std::string Param(uint32_t pid)
{
    return "<param pid_address=\"" + std::to_string(pid) + "\" name=\"\" acronym=\"\" setname=\"SAE\" />";
}

std::string Gauge(uint32_t pid, const std::string& gaugeClass = "CKnobView")
{
    return "<gauge class=\"" + gaugeClass +
           "\" left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"><gauge_view style=\"1\" fill=\"1\">" + Param(pid) +
           "</gauge_view></gauge>";
}

// How large a shape may grow: its bytes, and its nodes (elements, attributes and all else).
struct Room
{
    size_t bytes;
    size_t nodes;
};

// The nodes of a piece of the shapes' text: every tag but an end tag, every quoted value (a
// declaration's too, so a shape may stay a few nodes short) and every text, which in these shapes
// is a byte at the start of a piece or just after a tag that is no white space.
size_t CountNodes(const std::string& text)
{
    const auto startsText = [&text](size_t at) {
        return (at == 0 || text[at - 1] == '>') && text[at] != '<' &&
               !std::isspace(static_cast<unsigned char>(text[at]));
    };
    size_t nodes = 0;
    for (size_t at = 0; at + 1 < text.size(); ++at) {
        if ((text[at] == '<' && text[at + 1] != '/') || (text[at] == '=' && text[at + 1] == '"') || startsText(at))
            ++nodes;
    }
    return nodes;
}

// head, then part(0), part(1), ... while they fit in the room, then tail.
std::string FillLayout(const Room& room, const std::string& head, const std::function<std::string(int)>& part,
                       const std::string& tail)
{
    std::string text = head;
    size_t nodes = CountNodes(head) + CountNodes(tail);
    for (int index = 0;; ++index) {
        const std::string next = part(index);
        const size_t more = CountNodes(next);
        if (text.size() + next.size() + tail.size() > room.bytes || nodes + more > room.nodes)
            break;
        text += next;
        nodes += more;
    }
    return text + tail;
}

// Tabs that begin with tabHead and hold `perTab` items each, item(0), item(1), ... while they
// fit in the room.
std::string Tabs(const Room& room, const std::string& tabHead, int perTab, const std::function<std::string(int)>& item)
{
    return FillLayout(
        room, std::string(kHead) + tabHead,
        [&](int index) {
            return (index > 0 && index % perTab == 0 ? kTabTail + tabHead : std::string()) + item(index);
        },
        std::string(kTabTail) + kTail);
}

std::string ChartTabs(const Room& room, int perTab, const std::function<uint32_t(int)>& pid)
{
    return Tabs(room, kChartTabHead, perTab, [&pid](int index) { return Param(pid(index)); });
}

std::string GaugeTabs(const Room& room, int perTab, const std::function<uint32_t(int)>& pid)
{
    return Tabs(room, kGaugeTabHead, perTab, [&pid](int index) { return Gauge(pid(index)); });
}

// The pids of the wide log's channels, and ones it does not hold.
uint32_t KnownPid(int index)
{
    return 200 + static_cast<uint32_t>(index % kWideChannels);
}
uint32_t UnknownPid(int index)
{
    return 100000 + static_cast<uint32_t>(index);
}

// A "param" element of the channel's pid with as many attributes as an element may carry at
// most, or 256 when the room is not that of an accepted file.
std::string CrowdedParam(int index, bool accepted)
{
    const int extra = (accepted ? CDashboardFile::kMaxAttributes : 256) - 1;
    std::string text = "<param pid_address=\"" + std::to_string(KnownPid(index)) + "\"";
    for (int attribute = 0; attribute < extra; ++attribute)
        text += " a" + std::to_string(attribute) + "=\"\"";
    return text + "/>";
}

std::string Shape(const std::string& name, const Room& room, bool accepted)
{
    // One tab of everything, as large as the file.
    const int unbounded = 1 << 30;
    if (name == "unknown_params")
        return ChartTabs(room, unbounded, UnknownPid);
    if (name == "repeated_param")
        return ChartTabs(room, unbounded, [](int) { return KnownPid(0); });
    if (name == "known_params")
        return ChartTabs(room, kWideChannels, KnownPid);
    if (name == "chart_tabs")
        return ChartTabs(room, 1, KnownPid);
    if (name == "empty_tabs")
        return FillLayout(
            room, kHead,
            [](int) { return std::string("<tab_view caption=\"T\" param_view_class=\"CParamChartView\"/>"); }, kTail);
    if (name == "gauges")
        return GaugeTabs(room, 256, KnownPid);
    if (name == "unknown_gauges")
        return GaugeTabs(room, unbounded, UnknownPid);
    if (name == "root_attributes") {
        const int most = accepted ? CDashboardFile::kMaxAttributes - 1 : unbounded;
        return FillLayout(
            room, "<log_layout version=\"1.0\"",
            [most](int index) { return index < most ? " a" + std::to_string(index) + "=\"\"" : std::string(" "); },
            "/>");
    }
    // Every tab the dashboard may hold, the last few full of gauges.
    if (name == "tabs_then_gauges") {
        return FillLayout(
            room, kHead,
            [](int index) {
                const int emptyTabs =
                    CParamsView::kMaxLayoutTabs - CParamsView::kMaxLayoutParams / CParamGaugeView::kMaxGauges;
                if (index < emptyTabs)
                    return std::string("<tab_view caption=\"T\" param_view_class=\"CParamChartView\"/>");
                std::string tab = kGaugeTabHead;
                for (int gauge = 0; gauge < CParamGaugeView::kMaxGauges; ++gauge)
                    tab += Gauge(KnownPid(gauge));
                return tab + kTabTail;
            },
            kTail);
    }
    if (name == "param_attributes")
        return Tabs(room, kChartTabHead, unbounded, [accepted](int index) { return CrowdedParam(index, accepted); });
    // A file declared UTF-8 that is no UTF-8: a byte above 127 before each element, which must
    // hide none of them from the bounds. Refused: elements nested as deep as the room lets
    // them, or one element of as many attributes; accepted: as many elements, or elements of as
    // many attributes as an element may carry, side by side.
    const std::string utf8Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + std::string(kHead);
    if (name == "deep_after_latin1_byte") {
        const std::string element = accepted ? "\xE9<a/>" : "\xE9<a>";
        return FillLayout(
            room, utf8Head, [element](int) { return element; }, kTail);
    }
    if (name == "attributes_after_latin1_byte") {
        if (!accepted) {
            return FillLayout(
                room, utf8Head + "\xE9<tab", [](int index) { return " a" + std::to_string(index) + "=\"\""; },
                "/>" + std::string(kTail));
        }
        return FillLayout(
            room, utf8Head,
            [](int) {
                std::string element = "\xE9<tab";
                for (int attribute = 0; attribute < CDashboardFile::kMaxAttributes; ++attribute)
                    element += " a" + std::to_string(attribute) + "=\"\"";
                return element + "/>";
            },
            kTail);
    }
    return std::string();
}

const char* const kShapes[] = {"unknown_params",
                               "repeated_param",
                               "known_params",
                               "chart_tabs",
                               "empty_tabs",
                               "tabs_then_gauges",
                               "gauges",
                               "unknown_gauges",
                               "root_attributes",
                               "param_attributes",
                               "deep_after_latin1_byte",
                               "attributes_after_latin1_byte"};

// Opens the shape's file of the argument's size in KiB, as large as it may be or (accepted) as
// large as a file that is not refused unread may be; the tabs and gauges it gave are counted.
void BM_OpenWorstDashboard(benchmark::State& state, const std::string& shape, bool accepted)
{
    DashboardFixture& fixture = WideFixture();
    const Room room{static_cast<size_t>(state.range(0)) << 10,
                    accepted ? CDashboardFile::kMaxNodes : std::numeric_limits<size_t>::max()};
    const std::string text = Shape(shape, room, accepted);
    const QString path = fixture.WriteDashboard(text);
    const int channels = fixture.ChannelCount();
    bool restored = false;
    for (auto _ : state)
        restored = fixture.OpenFile(path);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["nodes"] = static_cast<double>(CountNodes(text));
    state.counters["restored"] = restored ? 1 : 0;
    state.counters["tabs"] = fixture.TabCount();
    state.counters["gauges"] = fixture.AllGaugeCount();
    state.counters["channels_added"] = fixture.ChannelCount() - channels;
    state.SetLabel("goal 2 s");
}

// The worst shapes' size in KiB: the largest dashboard file, or what --size-kib=N gives (to see
// how a cost grows).
void RegisterWorstShapes(long kib)
{
    for (const bool accepted : {false, true}) {
        for (const char* shape : kShapes) {
            const std::string name =
                std::string(accepted ? "BM_OpenLargestAcceptedDashboard/" : "BM_OpenWorstDashboard/") + shape;
            benchmark::RegisterBenchmark(name.c_str(), BM_OpenWorstDashboard, std::string(shape), accepted)
                ->Arg(kib)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}

// The head of a tab (kChartTabHead, kGaugeTabHead) with this caption, selected or not.
std::string TabHead(std::string head, const std::string& caption, bool selected)
{
    const std::string unselected = "selected=\"0\"";
    head.replace(head.find(unselected), unselected.size(), selected ? "selected=\"1\"" : unselected);
    const std::string quote = "caption=\"";
    const size_t at = head.find(quote) + quote.size();
    head.replace(at, head.find('"', at) - at, caption);
    return head;
}

// The long-text log's channels: the one of the long name, of the long units, and plain ones.
const uint32_t kLongNamePid = 200;
const uint32_t kLongUnitsPid = 201;
const uint32_t kPlainPid = 202;

// A chart tab and a gauge tab of a knob, a thermometer and a button, all of the pid; the chart
// tab selected, else the gauge tab.
std::string ChartAndGaugeTabs(uint32_t pid, bool chartSelected)
{
    std::string gauges;
    for (const char* gaugeClass : {"CKnobView", "CThermometerView", "CButtonView"})
        gauges += Gauge(pid, gaugeClass);
    return std::string(kHead) + TabHead(kChartTabHead, "Chart 1", chartSelected) + Param(pid) + kTabTail +
           TabHead(kGaugeTabHead, "Gauge 1", !chartSelected) + gauges + kTabTail + kTail;
}

// The layout with its long text as large as the file may be: layout(text) for the text that
// makes it `bytes` long.
std::string WithLongText(size_t bytes, const std::function<std::string(const std::string&)>& layout)
{
    return layout(LongText(bytes - layout(std::string()).size()));
}

const char kLeftOut[] = "&#0;";
const char kLeftOutOnLines[] = "&#0;\n";

std::string LongTextShape(const std::string& name, size_t bytes)
{
    if (name == "left_out_references" || name == "left_out_references_on_lines") {
        const std::string piece = name == "left_out_references" ? kLeftOut : kLeftOutOnLines;
        const std::string layout = kHead + TabHead(kChartTabHead, "", true) + Param(kPlainPid) + kTabTail + kTail;
        return kHead + TabHead(kChartTabHead, Filling(piece, bytes - layout.size()), true) + Param(kPlainPid) +
               kTabTail + kTail;
    }
    if (name == "caption" || name == "selected_caption") {
        const bool selected = name == "selected_caption";
        return WithLongText(bytes, [selected](const std::string& caption) {
            return kHead + TabHead(kChartTabHead, caption, selected) + Param(kPlainPid) + kTabTail +
                   TabHead(kChartTabHead, "Chart 2", !selected) + Param(kPlainPid + 1) + kTabTail + kTail;
        });
    }
    if (name == "param_name") {
        return WithLongText(bytes, [](const std::string& text) {
            return kHead + TabHead(kChartTabHead, "Chart 1", true) + "<param pid_address=\"" +
                   std::to_string(kPlainPid) + "\" name=\"" + text + "\" acronym=\"\" setname=\"SAE\" />" + kTabTail +
                   kTail;
        });
    }
    // The log's long texts, which the layout only names by the channel's address.
    const bool chart = name.find("_in_chart") != std::string::npos;
    return ChartAndGaugeTabs(name.rfind("channel_name", 0) == 0 ? kLongNamePid : kLongUnitsPid, chart);
}

const char* const kLongTextShapes[] = {"caption",
                                       "selected_caption",
                                       "param_name",
                                       "channel_name_in_chart",
                                       "channel_name_in_gauges",
                                       "channel_units_in_chart",
                                       "channel_units_in_gauges",
                                       "left_out_references",
                                       "left_out_references_on_lines"};

// Opens the shape whose long text fills a file of the argument's size in KiB (the log's long
// texts are always as long as the largest file); the longest tab text on the strip is counted.
void BM_OpenLongTextDashboard(benchmark::State& state, const std::string& shape)
{
    DashboardFixture& fixture = LongTextFixture();
    const std::string text = LongTextShape(shape, static_cast<size_t>(state.range(0)) << 10);
    const QString path = fixture.WriteDashboard(text);
    bool restored = false;
    for (auto _ : state)
        restored = fixture.OpenFile(path);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["restored"] = restored ? 1 : 0;
    state.counters["tabs"] = fixture.TabCount();
    state.counters["gauges"] = fixture.AllGaugeCount();
    state.counters["tab_text_chars"] = fixture.LongestTabText();
    state.SetLabel("goal 2 s");
}

// A plain log document of `bytes` bytes with a channel of a few samples (the engine speed),
// whose dashboard's caption (where "layout") or notes are the references.
std::string LogOfLeftOutReferences(const std::string& where, const std::string& piece, size_t bytes)
{
    const auto document = [&where](const std::string& fill) {
        return "<log_document><log_data version='1.0'><notes>" + (where == "notes" ? fill : std::string()) +
               "</notes><vehicle_ident manufacturer='GM' part='4100'/><parameters><param pid_address='12'>"
               "<values size='2'><value time='0' data='40'/><value time='50' data='43'/></values></param>"
               "</parameters></log_data><log_layout version='1.0'>" +
               TabHead(kChartTabHead, where == "layout" ? fill : std::string("Chart 1"), true) + Param(12) + kTabTail +
               "</log_layout></log_document>";
    };
    return document(Filling(piece, bytes - document(std::string()).size()));
}

// Opens, as the program opens a log, a log document of the argument's size in KiB whose
// dashboard's caption or notes are references to no character.
void BM_OpenLogOfLeftOutReferences(benchmark::State& state, const std::string& where, bool onLines)
{
    static const bool databaseOpen = (OpenShippedDatabase(), true);
    (void)databaseOpen;
    DashboardFixture& fixture = LogFixture();
    const std::string text =
        LogOfLeftOutReferences(where, onLines ? kLeftOutOnLines : kLeftOut, static_cast<size_t>(state.range(0)) << 10);
    const QString path = fixture.WriteLog(text);
    bool opened = false;
    for (auto _ : state)
        opened = fixture.OpenLog(path);
    if (!opened)
        state.SkipWithError("the log did not open");
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["tabs"] = fixture.TabCount();
    state.SetLabel("goal 2 s");
}

void RegisterLongTextShapes(long kib)
{
    for (const char* shape : kLongTextShapes) {
        const std::string name = std::string("BM_OpenLongTextDashboard/") + shape;
        benchmark::RegisterBenchmark(name.c_str(), BM_OpenLongTextDashboard, std::string(shape))
            ->Arg(kib)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const char* where : {"layout", "notes"}) {
        for (const bool onLines : {false, true}) {
            const std::string name = std::string("BM_OpenLongTextDashboard/log_") + where + "_of_left_out_references" +
                                     (onLines ? "_on_lines" : "");
            benchmark::RegisterBenchmark(name.c_str(), BM_OpenLogOfLeftOutReferences, std::string(where), onLines)
                ->Arg(kib)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}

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
    long kib = static_cast<long>(CDashboardFile::kMaxBytes >> 10);
    const std::string sizeFlag = "--size-kib=";
    for (int index = 1; index < argc; ++index) {
        if (std::string(argv[index]).rfind(sizeFlag, 0) == 0) {
            kib = std::stol(argv[index] + sizeFlag.size());
            std::copy(argv + index + 1, argv + argc, argv + index);
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    RegisterWorstShapes(kib);
    RegisterLongTextShapes(kib);
    benchmark::RunSpecifiedBenchmarks();
    g_fixture.reset();
    g_wideFixture.reset();
    g_longTextFixture.reset();
    g_logFixture.reset();
    return 0;
}
