// The dashboard layout of a log document or dashboard file, parsed as a dashboard file is and
// read into the dashboard container as the document reads it once the parameter tree is
// filled: chart and gauge tabs, the gauge panel's "param_view" with its gauges (or a
// "param_view" alone, read by a new gauge tab), then written back and taken to a playback
// position and through a layout of the panel, with an embedded chart put among the gauges and
// deleted again.
#include "app/DashboardFile.h"
#include "data/FakeConverterSource.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "views/ViewHost.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlDom.h"

#include <QApplication>

#include <tinyxml.h>

#include <clocale>
#include <deque>
#include <memory>
#include <string>

namespace {

// The document as far as the views ask of it: a log, stopped, with a playback position.
class FuzzHost : public IViewHost
{
public:
    CLogData& GetLogData() override { return m_log; }
    bool HasLogData() const override { return true; }
    bool IsStopped() const override { return true; }
    bool IsRecording() const override { return false; }
    bool CheckRecordingLock(bool) override { return false; }
    void SetPlaybackPosition(int positionMs, bool notify) override
    {
        m_position = positionMs;
        m_log.SeekToTime(positionMs);
        if (notify && container)
            container->SendToAllTabs(ViewMsg::PlaybackPosition{positionMs});
    }
    int GetPlaybackPosition() const override { return m_position; }
    void UpdatePlaybackRange() override {}
    bool OnPlaybackKey(int, bool) override { return false; }
    void OnTimer() override {}
    bool IsExtendedDescriptions() const override { return true; }
    bool IsAppendUnits() const override { return false; }
    void SetLayoutModified(bool, bool) override {}
    void ShowMessage(const QString&, MessageIcon) override {}
    bool AskYesNo(const QString&, MessageIcon) override { return false; }
    int GetLinkState() const override { return 1; }
    void OnParamSelectionChanged() override {}

    CParamsView* container = nullptr;

private:
    CLogData m_log;
    int m_position = 0;
};

// A container with a log of four channels (one on/off) that its tree lists.
class Dashboard
{
public:
    Dashboard()
    {
        m_host.container = &m_view;
        m_view.resize(800, 600);
        m_view.SetHost(&m_host);
        m_tree.SetParamsView(&m_view);
        const struct
        {
            uint32_t pid;
            const char* units;
            int32_t mask;
        } channels[] = {{12, "rpm", 0}, {5, "C", 0}, {13, "km/h", 0}, {30, "", 1}};
        for (const auto& c : channels) {
            const auto id = static_cast<int32_t>(m_records.size()) + 1;
            m_source.AddScaling(id, 1.0f, 1.0f, 0.0f, c.units);
            m_source.AddLink(id, id, c.mask);
            m_records.push_back(MakeRecord(m_source, id, c.pid));
            m_records.back().SetDescription("Parameter " + std::to_string(c.pid));
            CPidAddress address;
            address.SetAddress64(c.pid);
            address.SetPidRecord(&m_records.back());
            CParamDescriptor* channel = m_host.GetLogData().FindOrAddParam(address);
            for (uint32_t time = 0; time < 400; time += 100) {
                CParamValue sample;
                sample.SetRawValue(static_cast<uint8_t>(time / 3 + c.pid), 1);
                sample.SetTime(time);
                channel->AppendSample(sample);
            }
            channel->ComputeRange();
        }
        m_tree.UpdateParamsFromLogData();
    }

    void Read(const TiXmlElement& layout, int position)
    {
        if (layout.ValueStr() == "param_view") {
            if (CParamTabView* tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject)) {
                if (auto* panel = dynamic_cast<CParamViewBase*>(tab->GetParamView()))
                    panel->ReadFromXml(&layout);
            }
        } else {
            m_view.ReadFromXml(&layout);
        }
        const std::unique_ptr<TiXmlElement> written(m_view.WriteAsXml());
        m_host.SetPlaybackPosition(position, true);
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            if (CParamTabView* tab = m_view.GetTabItemTabView(index)) {
                if (auto* panel = qobject_cast<CParamGaugeView*>(tab->GetParamView())) {
                    panel->LayoutGauges();
                    panel->OnCommand(ID_ZOOM_IN);
                    panel->GetGaugeFromPoint(QPoint(position, position));
                    AddAndDeleteChart(*tab, *panel, position);
                }
            }
        }
        m_view.RemoveAllTabs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    // A chart of a channel among the panel's gauges, shown at the position, then deleted.
    void AddAndDeleteChart(CParamTabView& tab, CParamGaugeView& panel, int position)
    {
        CLogData& log = m_host.GetLogData();
        const CParamDescriptor* channel = log.GetChannel(position % log.GetChannelCount());
        if (!channel || !tab.AddGauge(channel->GetAddress(), &CEmbeddedChartView::staticMetaObject))
            return;
        QWidget* chart = panel.GetGaugeWindow(panel.GetGaugeCount() - 1);
        panel.SendToGauges(ViewMsg::PlaybackPosition{position});
        const std::unique_ptr<TiXmlElement> written(panel.WriteAsXml());
        panel.HandleViewMessage(ViewMsg::GaugeActivated{chart});
        panel.HandleViewMessage(ViewMsg::DeleteGauge{chart});
    }

    FakeConverterSource m_source;
    std::deque<CPidRecord> m_records;
    FuzzHost m_host;
    CParamsView m_view;
    CParamTreeView m_tree;
};

Dashboard& TheDashboard()
{
    static int argc = 1;
    static char name[] = "fuzz_gauge_layout";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return made;
    }();
    (void)application;
    static Dashboard* dashboard = new Dashboard;
    return *dashboard;
}

} // namespace

// Fontconfig keeps a few blocks of its own until the process ends: they are no leak of a reader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Dashboard& dashboard = TheDashboard();
    CXmlDom dom;
    std::string error;
    if (!CDashboardFile::Parse(std::string(reinterpret_cast<const char*>(data), size), dom, error))
        return 0;
    dashboard.Read(*dom.RootElement(), static_cast<int>(size % 500));
    return 0;
}
