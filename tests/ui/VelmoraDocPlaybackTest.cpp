/*
 * Exercises the document's playback and live-recording state machine against a container view, a
 * fake tuner stream and fake prompts, with no main window. PlaybackTest adds channels to the log
 * and shows them in chart tabs; UpdatePlaybackRange turns the shown channels into the playback
 * range, and Tick sets the injected clock before calling OnTimer, so each timer step moves the
 * position by the elapsed milliseconds times the speed. Commands, keys, the slider and OnCommand
 * all lead into the same play states, which IsInState reads back. FakeLiveRecording supplies 100
 * ms packets whose samples are stored while recording and only shown while paused.
 * FakeDocumentPrompts records every question, so tests can check which prompts appeared and
 * whether the stop came first.
 */
#include "FakeDocumentPrompts.h"
#include "TestSupport.h"
#include "app/FrameCommands.h"
#include "app/LiveRecording.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressFactory.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"

#include <QTest>

#include "views/pages/InfoPageState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A chart panel that keeps the view messages it receives and has a data cursor of its own.
class SpyChartView : public CParamChartView
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets AddViewTab create this view from its staticMetaObject, which needs an
    // invokable constructor.
    Q_INVOKABLE explicit SpyChartView(QWidget* parent = nullptr) : CParamChartView(parent) {}

    // Records each message before handing it to the chart, so the chart still acts on it, for
    // example by answering a cursor step.
    void HandleViewMessage(const ViewMessage& message) override
    {
        received.push_back(message);
        CParamChartView::HandleViewMessage(message);
    }
    // Returns the time the test set; -1 stands for a chart with no cursor, which makes Play resume
    // at the paused position.
    int GetCursorTime() const override { return cursorTime; }

    // Counts received messages of one id, mapping each variant to its id with IdOf.
    int Count(ViewMessageId id) const
    {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [id](const ViewMessage& message) { return IdOf(message) == id; }));
    }

    std::vector<ViewMessage> received;
    int cursorTime = -1;
};

// The tuner's stream as a test drives it: each pending packet advances the running time by
// 100 ms and brings one sample of every registered parameter.
class FakeLiveRecording : public ILiveRecording
{
public:
    bool IsConnected() const override { return connected; }
    bool IsXmlRpcMode() const override { return true; }
    bool IsToolInfoValid() const override { return true; }
    bool IsVehicleInfoValid() const override { return true; }
    bool IsPidQueryInProgress() const override { return queryInProgress; }

    void ClearParams() override { params.clear(); }
    void SetParamType(int type) override { paramType = type; }
    // Clones the address so the fake owns its copy, and returns false once the list exceeds
    // capacity: with capacity 1 the first call returns true and the second false, which is what
    // brings up the too-many-parameters warning.
    bool AddParam(const CParamAddressBase& address, int size) override
    {
        params.push_back({address.Clone(), size});
        return static_cast<int>(params.size()) <= capacity;
    }
    bool HoldsParam(const CParamAddressBase& address) const override
    {
        return std::any_of(params.begin(), params.end(),
                           [&address](const Param& param) { return param.address->IsEqual(address); });
    }
    // Percentage of capacity in use; a capacity of zero gives 0 rather than dividing by zero.
    double GetCapacityUsedPercent() const override { return capacity > 0 ? params.size() * 100.0 / capacity : 0.0; }
    bool StartStreaming() override
    {
        if (throwOnStart)
            throw std::runtime_error("stream refused");
        ++starts;
        return true;
    }
    // Drains all pending packets: each adds 100 ms to the running time and one sample per
    // registered parameter, so two packets from time 0 give samples at 100 and 200. With liveOnly
    // the samples go to the live side only, as while a connection is paused.
    bool ProcessPendingPackets(CLogData& log, bool liveOnly) override
    {
        if (throwOnPackets)
            throw std::runtime_error("broken packet");
        const bool any = pendingPackets > 0;
        for (; pendingPackets > 0; --pendingPackets) {
            runningTime += 100;
            for (const Param& param : params) {
                CParamDescriptor* channel = log.FindOrAddParam(*param.address);
                if (liveOnly)
                    channel->AddLiveSample(RawSample(runningTime, 0x40, 1));
                else
                    channel->AddSample(RawSample(runningTime, 0x40, 1));
            }
        }
        // True only if a packet was taken, which decides whether the tick sends a live-data
        // message.
        return any;
    }
    // Counts the stop, remembers the mode and drains what is still pending, so packets queued at
    // the stop still reach the log.
    void StopStreaming(CLogData& log, bool liveOnly) override
    {
        ++stops;
        stoppedLiveOnly = liveOnly;
        ProcessPendingPackets(log, liveOnly);
    }
    uint32_t GetRunningTime() const override { return runningTime; }

    struct Param
    {
        std::unique_ptr<CParamAddressBase> address;
        int size;
    };
    // Fields the tests set directly to steer the document, or read back to see what the document
    // asked of the stream.
    bool connected = true;
    bool queryInProgress = false;
    bool throwOnStart = false;
    bool throwOnPackets = false;
    int capacity = 8;
    int paramType = -1;
    int pendingPackets = 0;
    int starts = 0;
    int stops = 0;
    bool stoppedLiveOnly = false;
    uint32_t runningTime = 0;
    std::vector<Param> params;
};

// A document with its dashboard container and no main window, whose tick runs on a clock the
// test sets, with logs of engine speed and coolant temperature. The playback model stands for
// the slider and the status bar.
class PlaybackTest : public LogDatabaseTest
{
protected:
    // The settings file lives in the test's temporary folder; the view is attached and the clock
    // replaced before any test step, and both end-of-recording prompts are switched off so only
    // tests that turn them on see them.
    PlaybackTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
    {
        m_view.resize(800, 600);
        m_document.SetParamsView(&m_view);
        m_document.SetClock([this] { return m_now; });
        m_document.GetOptions().showNotesOnClose = false;
        m_document.GetOptions().promptSaveAfterRecord = false;
    }
    // Members are destroyed in reverse order, m_view before m_document, so the view is detached
    // first to leave the document no pointer to a destroyed view.
    ~PlaybackTest() override { m_document.SetParamsView(nullptr); }

    CParamsView& View() { return m_view; }
    const CPlaybackModel& Playback() const { return m_document.GetPlayback(); }
    QString StatusText() const { return Playback().GetStatusText(); }
    CLogData& Log() { return m_document.GetLogData(); }

    // The channel of the PID, with a sample at each time.
    CParamDescriptor* AddChannel(uint32_t pid, const std::vector<uint32_t>& times)
    {
        // The address carries the PID, the module and the PID's record; each time given becomes
        // one sample of the channel.
        auto address = GetParamAddressFactory().Create(2);
        address->SetAddress64(pid);
        address->SetModule("PCM");
        address->SetPidRecord(Record(pid));
        CParamDescriptor* channel = Log().FindOrAddParam(*address);
        for (uint32_t time : times)
            channel->AddSample(RawSample(time, 0x40, pid == 12 ? 2 : 1));
        return channel;
    }

    // A chart tab of the channels, selected.
    SpyChartView* AddChartTab(const std::vector<CParamDescriptor*>& channels)
    {
        // The %d in the name pattern takes the tab's number; a null tab fails the expectation and
        // the helper returns null.
        CParamTabView* tab = View().AddViewTab(&SpyChartView::staticMetaObject, QStringLiteral("Chart %d"));
        EXPECT_NE(tab, nullptr);
        if (!tab)
            return nullptr;
        for (CParamDescriptor* channel : channels)
            EXPECT_TRUE(tab->AddGauge(channel->GetAddress()));
        // qobject_cast gives null if the tab's view is not a SpyChartView.
        return qobject_cast<SpyChartView*>(tab->GetParamView());
    }

    // Engine speed from 200 to 600 ms and coolant from 300 to 1000 ms, both in one chart tab:
    // the playback range is (200, 1000).
    SpyChartView* OpenDrive()
    {
        CParamDescriptor* rpm = AddChannel(12, {200, 300, 400, 500, 600});
        CParamDescriptor* coolant = AddChannel(5, {300, 500, 700, 1000});
        SpyChartView* chart = AddChartTab({rpm, coolant});
        // Without this the document has no range: it is recomputed from the channels the tabs
        // show, here 200 to 1000.
        m_document.UpdatePlaybackRange(nullptr, nullptr, false);
        return chart;
    }

    // A tuner ready to stream a known vehicle's live data.
    void MakeLinkReady()
    {
        // The link, a live data source, the same known vehicle in the log and as the connected
        // one, and a connected stream with no query running are what Record and Connect require,
        // as the enable test checks case by case.
        m_document.SetLiveRecording(&m_live);
        m_document.SetDataSource(CVelmoraDoc::SourceLive);
        Log().GetVehicleIdentifier() = TestVehicle();
        Log().GetVehicleIdentifier().SetCalId("12345678");
        m_document.SetConnectedVehicle(TestVehicle());
        m_live.connected = true;
        m_live.queryInProgress = false;
    }

    // Empty channels in a chart tab, and a tuner ready to stream them.
    SpyChartView* PrepareLiveData()
    {
        MakeLinkReady();
        return AddChartTab({AddChannel(12, {}), AddChannel(5, {})});
    }

    // The document's play state is the one given (a CVelmoraDoc::PlayState).
    bool IsInState(int state) const
    {
        // The array is indexed by the state value, so its order must follow the order of the
        // play-state constants.
        const bool isState[] = {m_document.IsStopped(), m_document.IsRecording(), m_document.IsPlaying(),
                                m_document.IsPlayPaused(), m_document.IsRecordPaused()};
        return isState[state];
    }

    // Sets the injected clock before the timer step, so the document measures elapsed time from
    // its last tick to now.
    void Tick(uint32_t now)
    {
        m_now = now;
        m_document.OnTimer();
    }

    // Playing at the speed from the position; the tick's clock stands at now.
    void PlayFrom(int position, int speed, uint32_t now)
    {
        // Stopping first gives every case the same start; the tick while stopped records now as
        // the last tick time, so the first playing tick measures its gap from now.
        m_document.OnStop();
        m_document.SetPlaybackPosition(position, true);
        Tick(now);
        m_document.OnPlay();
        // Speed 2 comes from Fast Forward and -1 from Rewind, each after Play.
        if (speed == 2)
            m_document.OnFastForward();
        if (speed == -1)
            m_document.OnRewind();
        ASSERT_TRUE(m_document.IsPlaying());
        ASSERT_EQ(m_document.GetPlaybackSpeed(), speed);
    }

    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CParamsView m_view;
    FakeLiveRecording m_live;
    uint32_t m_now = 0;
};

// Compared character for character with the prompt, so the double spaces after each full stop are
// part of the text.
const char* const kNoParams = "You have not selected any parameters.  Please do so at left in the parameter tree, or "
                              "select a custom dashboard from the combo box above.";
const char* const kTooManyParams = "Too many parameters have been selected.  Live data capture will continue with as "
                                   "many parameters as it can handle.";

} // namespace

TEST_F(PlaybackTest, TheTickRunsOnlyWhenMoreThan30MsHavePassed)
{
    OpenDrive();
    struct Case
    {
        uint32_t start;
        uint32_t gap;
        bool runs;
    };
    // The gap is measured in unsigned arithmetic, so a clock wrap still counts: 0xFFFFFFF0 plus 31
    // wraps to 0x0F and the gap is still 31.
    const Case cases[] = {
        {10000, 30, false},       {20000, 31, true},
        {30000, 5000, true},      {0xFFFFFFF0u, 31, true}, // the clock wraps between the two ticks
        {0xFFFFFF00u, 20, false},
    };
    for (const Case& c : cases) {
        PlayFrom(400, 1, c.start);
        Tick(c.start + c.gap);
        // A run moves the position by the gap from 400, cut at the range end: 400 + 31 = 431, but
        // 400 + 5000 stops at 1000.
        const int expected = c.runs ? std::min(400 + static_cast<int>(c.gap), 1000) : 400;
        EXPECT_EQ(m_document.GetPlaybackPosition(), expected) << c.start << " + " << c.gap;
        // A skipped tick must not move the last tick time, or the tick at 31 ms would see a gap of
        // only 1 or 11 ms and be skipped too.
        if (!c.runs) {
            // The skipped tick left the last tick time alone: 31 ms after the first tick runs.
            Tick(c.start + 31);
            EXPECT_EQ(m_document.GetPlaybackPosition(), 431) << c.start << " + " << c.gap;
        }
    }
}

TEST_F(PlaybackTest, EachSpeedMovesThePositionByTheElapsedTimeTimesTheSpeed)
{
    OpenDrive();
    struct Case
    {
        int speed;
        int expected;
    };
    // Two 50 ms ticks make 100 ms, each over the 30 ms threshold: from 500, speed 1 reaches 600,
    // speed 2 reaches 700 and speed -1 reaches 400.
    for (const Case& c : {Case{1, 600}, Case{2, 700}, Case{-1, 400}}) {
        PlayFrom(500, c.speed, 5000);
        Tick(5050);
        Tick(5100);
        EXPECT_EQ(m_document.GetPlaybackPosition(), c.expected) << "speed " << c.speed;
        // The shown position, which the slider reads, must follow the document's position.
        EXPECT_EQ(Playback().GetShownPosition(), c.expected) << "speed " << c.speed;
        EXPECT_TRUE(m_document.IsPlaying());
    }
}

TEST_F(PlaybackTest, PlaybackStopsExactlyAtTheEndOfTheRangeItRunsInto)
{
    OpenDrive();
    struct Case
    {
        int from, speed, expected;
        const char* status;
    };
    // One 100 ms tick overruns the range each time: 950 + 100 and 900 + 200 stop at the end 1000,
    // and 250 - 100 stops at the start 200; the status gives the position as hours, minutes,
    // seconds and milliseconds.
    const Case cases[] = {{950, 1, 1000, "Playback Position: 0:00:01.000"},
                          {250, -1, 200, "Playback Position: 0:00:00.200"},
                          {900, 2, 1000, "Playback Position: 0:00:01.000"}};
    for (const Case& c : cases) {
        PlayFrom(c.from, c.speed, 7000);
        Tick(7100);
        EXPECT_TRUE(m_document.IsStopped()) << c.from;
        EXPECT_EQ(m_document.GetPlaybackPosition(), c.expected) << c.from;
        EXPECT_EQ(StatusText(), QString::fromLatin1(c.status)) << c.from;
        EXPECT_EQ(Playback().GetShownPosition(), c.expected) << c.from;
    }
}

TEST_F(PlaybackTest, TheRangeSpansTheShownChannelsAndPlayRestartsAtItsEnd)
{
    OpenDrive();
    // This channel spans 0 to 5000 but no tab shows it, so it must not widen the range.
    AddChannel(4660, {0, 5000}); // recorded, but shown in no tab
    uint32_t first = 0;
    uint32_t last = 0;
    m_document.GetPlaybackRange(first, last);
    EXPECT_EQ(first, 200u);
    EXPECT_EQ(last, 1000u) << "the latest last sample of all shown channels, not the first channel's";

    // Play from the range end starts over at the range start, 200.
    m_document.SetPlaybackPosition(1000, true);
    m_document.OnPlay();
    EXPECT_TRUE(m_document.IsPlaying());
    EXPECT_EQ(m_document.GetPlaybackPosition(), 200);
    EXPECT_EQ(Playback().GetShownPosition(), 200);
}

TEST_F(PlaybackTest, ALogThatNoTabShowsHasNoRangeAndDoesNotPlay)
{
    AddChannel(12, {200, 300});
    // Set to 1 so the check shows GetPlaybackRange writes 0 rather than leaving them untouched.
    uint32_t first = 1;
    uint32_t last = 1;
    m_document.GetPlaybackRange(first, last);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 0u);
    m_document.OnPlay();
    EXPECT_TRUE(m_document.IsStopped());
}

TEST_F(PlaybackTest, FastForwardAndRewindWhileStoppedOnlyJump)
{
    OpenDrive();
    // While stopped, Fast Forward jumps to the range end 1000 and Rewind to 0, and the speed stays
    // 1.
    m_document.SetPlaybackPosition(500, true);
    m_document.OnFastForward();
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(m_document.GetPlaybackPosition(), 1000);
    EXPECT_EQ(m_document.GetPlaybackSpeed(), 1);
    m_document.OnRewind();
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(m_document.GetPlaybackPosition(), 0);
}

TEST_F(PlaybackTest, PlayAfterPauseGoesOnFromTheActiveChartsCursor)
{
    SpyChartView* chart = OpenDrive();
    ASSERT_NE(chart, nullptr);
    PlayFrom(300, 1, 1000);
    m_document.OnPause();
    ASSERT_TRUE(m_document.IsPlayPaused());

    // With a cursor set, Play after a pause starts at the cursor, 700, not where playback paused.
    chart->cursorTime = 700;
    EXPECT_EQ(m_document.GetChartCursorTime(), 700);
    m_document.OnPlay();
    EXPECT_TRUE(m_document.IsPlaying());
    EXPECT_EQ(m_document.GetPlaybackPosition(), 700);

    // Without a cursor playback goes on where it paused.
    m_document.OnPause();
    chart->cursorTime = -1;
    // Fast Forward from a pause also resumes, at the paused position because the cursor is -1.
    m_document.OnFastForward();
    EXPECT_EQ(m_document.GetPlaybackPosition(), 700);
    EXPECT_EQ(m_document.GetPlaybackSpeed(), 2);

    // A gauge tab has no chart cursor.
    chart->cursorTime = 900;
    m_document.OnStop();
    // The gauge tab becomes the active one, so the chart's cursor of 900 is not read: the cursor
    // comes from the active tab only.
    ASSERT_NE(View().AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d")), nullptr);
    EXPECT_EQ(m_document.GetChartCursorTime(), -1);
}

TEST_F(PlaybackTest, CommandsMoveThePlayStateAsTheTableSays)
{
    OpenDrive();
    // Start states are reached through commands, except the recording ones, which are set directly
    // because this test has no link to record from.
    enum Start { Stopped, Playing, PlayingFast, PlayPaused, Recording, RecordPaused };
    enum Command { Play, Pause, Stop, FastForward, Rewind, Record };
    struct Case
    {
        Start start;
        Command command;
        int state;
        int speed; // 0: not checked
    };
    const int stopped = CPlaybackModel::Stopped, playing = CPlaybackModel::Playing, paused = CPlaybackModel::PlayPaused,
              recording = CPlaybackModel::Recording, recordPaused = CPlaybackModel::RecordPaused;
    // Record while stopped stays stopped because no link is set, and Play or Fast Forward while
    // recording leave the recording as it is.
    const Case cases[] = {
        {Stopped, Play, playing, 1},
        {Stopped, Pause, stopped, 0},
        {Stopped, FastForward, stopped, 1},
        {Stopped, Record, stopped, 0},
        {Playing, Play, playing, 1},
        {Playing, Pause, paused, 1},
        {Playing, Stop, stopped, 1},
        {Playing, FastForward, playing, 2},
        {Playing, Rewind, playing, -1},
        {PlayingFast, Play, playing, 1},
        {PlayingFast, FastForward, playing, 2},
        {PlayPaused, Play, playing, 1},
        {PlayPaused, FastForward, playing, 2},
        {PlayPaused, Rewind, playing, -1},
        {PlayPaused, Pause, paused, 0},
        {PlayPaused, Stop, stopped, 0},
        {Recording, Play, recording, 0},
        {Recording, FastForward, recording, 0},
        {Recording, Pause, recordPaused, 0},
        {Recording, Stop, stopped, 1},
        {RecordPaused, Record, recording, 0},
        {RecordPaused, Pause, recordPaused, 0},
        {RecordPaused, Stop, stopped, 1},
    };
    for (const Case& c : cases) {
        // Each case begins from the same position and stopped state before entering its start
        // state.
        PlayFrom(500, 1, 1000);
        m_document.OnStop();
        switch (c.start) {
        case Stopped: break;
        case Playing:
        case PlayingFast:
        case PlayPaused:
            m_document.OnPlay();
            if (c.start == PlayingFast)
                m_document.OnFastForward();
            if (c.start == PlayPaused)
                m_document.OnPause();
            break;
        case Recording:
        case RecordPaused:
            m_document.SetPlayState(c.start == Recording ? CPlaybackModel::Recording : CPlaybackModel::RecordPaused);
            break;
        }
        switch (c.command) {
        case Play: m_document.OnPlay(); break;
        case Pause: m_document.OnPause(); break;
        case Stop: m_document.OnStop(); break;
        case FastForward: m_document.OnFastForward(); break;
        case Rewind: m_document.OnRewind(); break;
        case Record: m_document.OnRecord(); break;
        }
        EXPECT_TRUE(IsInState(c.state)) << "start " << c.start << ", command " << c.command;
        if (c.speed != 0) {
            EXPECT_EQ(m_document.GetPlaybackSpeed(), c.speed) << "start " << c.start << ", command " << c.command;
        }
    }
}

TEST_F(PlaybackTest, CommandsAreEnabledAsThePlayStateAllows)
{
    OpenDrive();
    // The order here is the order of letters in each case's enabled string.
    const int commands[] = {ID_PLAYBACK_PLAY,         ID_PLAYBACK_PAUSE,  ID_PLAYBACK_STOP,
                            ID_PLAYBACK_FAST_FORWARD, ID_PLAYBACK_REWIND, ID_PLAYBACK_STEP_FORWARD,
                            ID_PLAYBACK_STEP_BACK,    ID_PLAYBACK_SLIDER, ID_PLAYBACK_RECORD,
                            ID_PLAYBACK_CONNECT};
    struct Case
    {
        const char* name;
        std::function<void()> enter;
        const char* enabled; // one letter per command above
    };
    // In stopped, for example, Play, Fast Forward, Rewind, both steps and the slider are on, Pause
    // and Stop are off, and Record and Connect are off because no link is set.
    const Case cases[] = {
        {"stopped", [] {}, "1001111100"},
        {"playing", [this] { m_document.OnPlay(); }, "0111100100"},
        {"fast forward",
         [this] {
             m_document.OnPlay();
             m_document.OnFastForward();
         },
         "1110100100"},
        {"rewind",
         [this] {
             m_document.OnPlay();
             m_document.OnRewind();
         },
         "1111000100"},
        {"play paused",
         [this] {
             m_document.OnPlay();
             m_document.OnPause();
         },
         "1011111100"},
        {"recording", [this] { m_document.SetPlayState(CPlaybackModel::Recording); }, "0110000000"},
        {"record paused", [this] { m_document.SetPlayState(CPlaybackModel::RecordPaused); }, "0010000000"},
    };
    for (const Case& c : cases) {
        m_document.OnStop();
        // Both a stop and a forced Stopped state reset the previous case, including states set
        // directly with SetPlayState.
        m_document.SetPlayState(CPlaybackModel::Stopped);
        m_document.SetPlaybackPosition(500, true);
        c.enter();
        for (size_t i = 0; i < std::size(commands); ++i)
            EXPECT_EQ(m_document.IsCommandEnabled(commands[i]), c.enabled[i] == '1') << c.name << ", " << commands[i];
    }
    EXPECT_TRUE(m_document.IsCommandEnabled(ID_FILE_OPEN)) << "other commands are not the playback's to judge";

    // Without samples only Stop (while not stopped) is left.
    m_document.SetPlayState(CPlaybackModel::Stopped);
    // Removing every sample while stopped disables all ten commands, Stop included.
    Log().RemoveAll();
    for (int command : commands)
        EXPECT_FALSE(m_document.IsCommandEnabled(command)) << command;
}

TEST_F(PlaybackTest, RecordAndConnectNeedALinkReadyForLiveData)
{
    PrepareLiveData();
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool enabled;
    };
    // Each case breaks one requirement of a ready link; Record and Connect are enabled together or
    // not at all, and OnRecord starts a recording only when they are.
    const Case cases[] = {
        {"ready", [] {}, true},
        {"not connected", [this] { m_live.connected = false; }, false},
        {"query outstanding", [this] { m_live.queryInProgress = true; }, false},
        {"opened log", [this] { m_document.SetDataSource(CVelmoraDoc::SourceLogFile); }, false},
        {"unknown vehicle",
         [this] {
             Log().GetVehicleIdentifier() = CVehicleIdentifier();
             m_document.SetConnectedVehicle(CVehicleIdentifier());
         },
         false},
        {"no link", [this] { m_document.SetLiveRecording(nullptr); }, false},
    };
    for (const Case& c : cases) {
        // The link is made ready again each time, so only one change is in force per case.
        MakeLinkReady();
        c.change();
        EXPECT_EQ(m_document.IsCommandEnabled(ID_PLAYBACK_RECORD), c.enabled) << c.name;
        EXPECT_EQ(m_document.IsCommandEnabled(ID_PLAYBACK_CONNECT), c.enabled) << c.name;
        m_document.OnRecord();
        EXPECT_EQ(m_document.IsRecording(), c.enabled) << c.name;
        m_document.OnStop();
    }
    // None of the refused recordings shows a message.
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

TEST_F(PlaybackTest, KeysActAsTheKeyTableSays)
{
    SpyChartView* chart = OpenDrive();
    ASSERT_NE(chart, nullptr);
    enum Start { Stopped, Playing, PlayPaused };
    struct Case
    {
        Start start;
        int code;
        bool shift;
        bool handled;
        int state;
        int position; // -1: not checked
        int stepForward; // 1 a step forward, 0 a step back, -1 for no step
        int steps;
    };
    const int stopped = CPlaybackModel::Stopped, playing = CPlaybackModel::Playing, paused = CPlaybackModel::PlayPaused;
    // Each row gives a key code with Shift, whether it is handled, the state after it, a position
    // to check, and the step the chart is asked for; with Shift a step covers 4 steps instead of
    // 1.
    const Case cases[] = {
        {Stopped, 112, false, true, playing, -1, -1, 0}, // "p", and F1
        {Stopped, 80, false, true, playing, -1, -1, 0},    {Playing, 112, false, true, paused, -1, -1, 0},
        {PlayPaused, 80, true, true, playing, -1, -1, 0},  {Stopped, 83, false, true, stopped, -1, -1, 0},
        {Playing, 115, false, true, stopped, -1, -1, 0},   {Stopped, 35, false, true, stopped, 1000, -1, 0},
        {Stopped, 102, false, true, stopped, 1000, -1, 0}, {Stopped, 36, false, true, stopped, 0, -1, 0},
        {Stopped, 119, false, true, stopped, 0, -1, 0},    {Playing, 70, false, true, playing, -1, -1, 0},
        {Stopped, 39, false, true, stopped, -1, 1, 1},     {Stopped, 34, true, true, stopped, -1, 1, 4},
        {PlayPaused, 187, false, true, paused, -1, 1, 1},  {Stopped, 43, true, true, stopped, -1, 1, 4},
        {Stopped, 61, false, true, stopped, -1, 1, 1},     {Stopped, 37, false, true, stopped, -1, 0, 1},
        {Stopped, 33, true, true, stopped, -1, 0, 4},      {Stopped, 45, false, true, stopped, -1, 0, 1},
        {PlayPaused, 95, false, true, paused, -1, 0, 1},   {Stopped, 189, true, true, stopped, -1, 0, 4},
        {Playing, 39, false, true, playing, -1, -1, 0}, // no stepping while playing
        {Stopped, 32, false, true, stopped, -1, -1, 0}, // no tuner: nothing to connect to
        {Stopped, 67, false, true, stopped, -1, -1, 0},    {Stopped, 100, false, true, stopped, -1, -1, 0},
        {Stopped, 114, false, true, stopped, -1, -1, 0},   {Stopped, 65, false, false, stopped, -1, -1, 0},
        {Playing, 13, false, false, playing, -1, -1, 0},
    };
    for (const Case& c : cases) {
        // Every row starts from playing at 500, then stops or pauses as the row says.
        PlayFrom(500, 1, 1000);
        if (c.start == Stopped)
            m_document.OnStop();
        if (c.start == PlayPaused)
            m_document.OnPause();
        // Cleared so only messages caused by this key are counted.
        chart->received.clear();
        EXPECT_EQ(m_document.OnPlaybackKey(c.code, c.shift), c.handled) << c.code;
        EXPECT_TRUE(IsInState(c.state)) << c.code << " from " << c.start;
        if (c.position >= 0) {
            EXPECT_EQ(m_document.GetPlaybackPosition(), c.position) << c.code;
        }
        // An ASSERT, so the search below always finds the step message it dereferences.
        ASSERT_EQ(chart->Count(WM_STEP_CURSOR), c.stepForward >= 0 ? 1 : 0) << c.code << " from " << c.start;
        if (c.stepForward >= 0) {
            // The chart answers the step by moving the position, which comes back to it.
            const auto found = std::find_if(chart->received.begin(), chart->received.end(), [](const auto& message) {
                return std::holds_alternative<ViewMsg::StepCursor>(message);
            });
            const auto& step = std::get<ViewMsg::StepCursor>(*found);
            EXPECT_EQ(step.forward, c.stepForward == 1) << c.code;
            EXPECT_EQ(step.steps, c.steps) << c.code;
        }
    }
}

TEST_F(PlaybackTest, TheContainerAndTheListHandTheirKeysToThePlayback)
{
    OpenDrive();
    m_document.SetPlaybackPosition(500, true);
    // Key clicks on the container and on the active tab's list both reach the playback's key
    // handling.
    QTest::keyClick(&View(), Qt::Key_End);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 1000);

    CParamListView* list = View().GetActiveTabView()->GetParamListView();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 0);
    QTest::keyClick(list, Qt::Key_P);
    EXPECT_TRUE(m_document.IsPlaying());
    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_TRUE(m_document.IsPlayPaused()) << "F1 is key code 112, as \"p\" is character 112";
    QTest::keyClick(&View(), Qt::Key_X);
    EXPECT_TRUE(m_document.IsPlayPaused()) << "keys outside the table are left to the view";
}

TEST_F(PlaybackTest, TheSliderSeeksUnlessTheDocumentRecords)
{
    OpenDrive();
    // The slider sets the position and the status text straight away.
    m_document.OnSliderScroll(700);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 700);
    EXPECT_EQ(StatusText(), QStringLiteral("Playback Position: 0:00:00.700"));

    m_document.SetPlayState(CPlaybackModel::Recording);
    // While recording, the slider is ignored and the position stays at 700.
    m_document.OnSliderScroll(300);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 700);
    m_document.SetPlayState(CPlaybackModel::Stopped);
}

TEST_F(PlaybackTest, RecordingStoresTheStreamAndTellsTheTabs)
{
    SpyChartView* chart = PrepareLiveData();
    ASSERT_NE(chart, nullptr);
    // Recording asks the stream for parameter type 0, registers the tab's channels and starts
    // streaming once.
    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_EQ(m_live.starts, 1);
    EXPECT_EQ(m_live.paramType, 0);
    // In the tab's parameter order, each with its record's byte size.
    ASSERT_EQ(m_live.params.size(), 2u);
    EXPECT_EQ(m_live.params[0].address->GetAddress64(), 5u);
    EXPECT_EQ(m_live.params[0].size, 1);
    EXPECT_EQ(m_live.params[1].address->GetAddress64(), 12u);
    EXPECT_EQ(m_live.params[1].size, 2);
    EXPECT_TRUE(m_prompts.messages.isEmpty());

    // A tick with no packets sends no live-data message.
    Tick(1000);
    EXPECT_EQ(chart->Count(WM_LIVE_DATA_UPDATE), 0) << "no packet, no message";
    // Two packets at the next tick bring samples at 100 and 200 ms and one update message; the
    // running time shown is 200.
    m_live.pendingPackets = 2;
    Tick(1050);
    EXPECT_EQ(chart->Count(WM_LIVE_DATA_UPDATE), 1);
    EXPECT_EQ(StatusText(), QStringLiteral("Running Time: 0:00:00.200"));
    EXPECT_TRUE(m_document.HasLogData());
    EXPECT_TRUE(m_document.IsModified()) << "recorded samples are never dropped without asking";

    // New ends the recording before it asks, as Open and Exit do; Cancel keeps what was recorded.
    m_prompts.saveAnswer = IDocumentPrompts::Cancel;
    // New with a Cancel answer: the save question must find the document already stopped.
    bool stoppedAtQuestion = false;
    m_prompts.onSaveQuestion = [this, &stoppedAtQuestion] { stoppedAtQuestion = m_document.IsStopped(); };
    // One more packet is pending at the stop, so the stop drains it: samples at 100, 200 and 300
    // ms and a range max of 300.
    m_live.pendingPackets = 1;
    EXPECT_FALSE(m_document.OnNewDocument());
    m_prompts.onSaveQuestion = nullptr;
    EXPECT_EQ(m_prompts.saveQuestions.size(), 1);
    EXPECT_TRUE(stoppedAtQuestion);
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_TRUE(m_document.HasLogData());
    EXPECT_EQ(m_live.stops, 1);
    // A stop while recording stores its last packets, so the stream is stopped with liveOnly
    // false.
    EXPECT_FALSE(m_live.stoppedLiveOnly);
    EXPECT_EQ(Playback().GetRangeMax(), 300) << "the range covers the packets taken at the stop";
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_TRUE(m_prompts.fileTitles.isEmpty()) << "\"Prompt To Save Following Record\" is off";
}

TEST_F(PlaybackTest, ConnectStreamsPausedAndSpaceStartsAndPausesTheRecording)
{
    SpyChartView* chart = PrepareLiveData();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(m_document.OnPlaybackKey(32, false));
    ASSERT_TRUE(m_document.IsRecordPaused()) << "Space while stopped connects";
    m_live.pendingPackets = 1;
    // A paused connection shows the packet through a paused message without storing it, so the log
    // stays empty and unmodified.
    Tick(1000);
    EXPECT_EQ(chart->Count(WM_LIVE_DATA_PAUSED), 1);
    EXPECT_EQ(chart->Count(WM_LIVE_DATA_UPDATE), 0);
    EXPECT_EQ(StatusText(), QStringLiteral("Running Time: 0:00:00.100 PAUSED"));
    EXPECT_FALSE(m_document.HasLogData()) << "paused values are shown, not stored";
    EXPECT_FALSE(m_document.IsModified());

    // Space toggles between recording and record-paused.
    m_document.OnPlaybackKey(32, false);
    EXPECT_TRUE(m_document.IsRecording());
    m_document.OnPlaybackKey(32, false);
    EXPECT_TRUE(m_document.IsRecordPaused());
    m_document.OnPlaybackKey(82, false);
    EXPECT_TRUE(m_document.IsRecording()) << "Record resumes a paused recording";
    m_document.OnPause();

    // Stopping from record-paused stops the stream in live-only mode; no packet was taken while
    // recording, so nothing was stored.
    m_document.OnStop();
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_TRUE(m_live.stoppedLiveOnly);
    EXPECT_FALSE(m_document.IsModified()) << "nothing was recorded";
    EXPECT_TRUE(m_prompts.fileTitles.isEmpty());
    // Toggling between pause and record reused the one stream start.
    EXPECT_EQ(m_live.starts, 1);
}

TEST_F(PlaybackTest, RecordWarnsAboutNoneOrTooManyParameters)
{
    PrepareLiveData();
    // With all tabs gone and an empty chart tab added, no parameter is selected, so Record shows
    // the no-parameters message and does not start the stream.
    View().RemoveParamTabs();
    View().AddViewTab(&SpyChartView::staticMetaObject, QStringLiteral("Chart %d"));
    m_document.OnRecord();
    EXPECT_TRUE(m_document.IsStopped());
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_EQ(m_prompts.messages[0].toStdString(), kNoParams);
    EXPECT_EQ(m_live.starts, 0);

    m_prompts.messages.clear();
    // Capacity 1 with two channels makes the second AddParam fail: the warning appears once and
    // recording still starts.
    m_live.capacity = 1;
    AddChartTab({Log().GetChannel(0), Log().GetChannel(1)});
    m_document.OnRecord();
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_EQ(m_prompts.messages[0].toStdString(), kTooManyParams);
    EXPECT_TRUE(m_document.IsRecording()) << "recording goes on with what the stream takes";
    m_document.OnStop();
}

TEST_F(PlaybackTest, StoppingARecordingAsksToSaveItWhenTheSettingSaysSo)
{
    struct Case
    {
        bool prompt;
        const char* saveAs; // nullptr: the user cancels
        bool modifiedAfter;
    };
    // Prompting and saving clears the modified flag; prompting with a cancelled file dialog, or
    // not prompting, leaves the recording modified.
    const Case cases[] = {{true, "recorded.log", false}, {true, nullptr, true}, {false, nullptr, true}};
    PrepareLiveData();
    for (const Case& c : cases) {
        Log().RemoveAll();
        m_document.SetLayoutModified(false, false);
        AddChartTab({AddChannel(12, {})});
        m_document.GetOptions().promptSaveAfterRecord = c.prompt;
        m_prompts.fileTitles.clear();
        // Without a file name the prompt gets an empty answer, the cancel case.
        m_prompts.fileAnswer = c.saveAs ? QString::fromStdString(m_folder.Path() + "/" + c.saveAs) : QString();
        m_document.OnRecord();
        ASSERT_TRUE(m_document.IsRecording());
        // Three packets in one tick give samples to save.
        m_live.pendingPackets = 3;
        Tick(m_now + 100);
        m_document.OnStop();
        EXPECT_EQ(m_prompts.fileTitles.size(), c.prompt ? 1 : 0) << c.prompt;
        EXPECT_EQ(m_document.IsModified(), c.modifiedAfter) << c.prompt << " " << (c.saveAs ? c.saveAs : "");
        if (c.saveAs) {
            EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/" + c.saveAs));
        }
        EXPECT_TRUE(m_document.HasLogData());
        // Tabs are removed so the next case starts with only its own chart tab.
        View().RemoveParamTabs();
    }
}

// Recording over a log with samples starts the live-data mode afresh, which gives the log up
// only after the save question.
TEST_F(PlaybackTest, ARecordingReplacesALogWithSamplesOnlyAfterTheSaveQuestion)
{
    // Cancel keeps the old log and starts no stream; No gives the log up and starts an empty live
    // recording.
    for (const IDocumentPrompts::Answer answer : {IDocumentPrompts::Cancel, IDocumentPrompts::No}) {
        PrepareLiveData();
        AddChannel(12, {200, 300});
        // The layout is marked modified, so there is something to ask about before the log is
        // replaced.
        m_document.SetLayoutModified(true, false);
        m_prompts.saveAnswer = answer;
        m_document.OnRecord();
        EXPECT_EQ(m_prompts.saveQuestions.size(), 1) << answer;
        if (answer == IDocumentPrompts::Cancel) {
            EXPECT_TRUE(m_document.IsStopped());
            EXPECT_EQ(m_live.starts, 0);
            ASSERT_NE(Log().GetChannel(0), nullptr);
            EXPECT_EQ(Log().GetChannel(0)->GetCount(), 2) << "the log stays as it was";
        } else {
            EXPECT_FALSE(m_document.HasLogData()) << "the new recording starts empty";
            EXPECT_EQ(m_document.GetDataSource(), CVelmoraDoc::SourceLive);
        }
        m_document.OnStop();
        m_prompts.saveQuestions.clear();
        View().RemoveParamTabs();
    }
}

// The slider stands where the views show their values: a log given up for a new recording leaves
// no old position behind, and a stopped recording leaves the slider at its newest samples, which
// the views show.
TEST_F(PlaybackTest, TheSliderStandsWhereTheViewsShowTheValues)
{
    OpenDrive();
    m_document.SetPlaybackPosition(500, true);
    ASSERT_EQ(Playback().GetShownPosition(), 500);
    // No at the save question lets OnNewDocument go ahead, which puts both the shown position and
    // the document position back to 0.
    m_prompts.saveAnswer = IDocumentPrompts::No;
    ASSERT_TRUE(m_document.OnNewDocument());
    EXPECT_EQ(Playback().GetShownPosition(), 0) << "the given-up log's position";
    EXPECT_EQ(m_document.GetPlaybackPosition(), 0);

    PrepareLiveData();
    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    // Two packets at the tick and one drained at the stop give samples up to 300 ms, where both
    // the slider and the position end.
    m_live.pendingPackets = 2;
    Tick(1000);
    m_live.pendingPackets = 1;
    m_document.OnStop();
    ASSERT_TRUE(m_document.IsStopped());
    ASSERT_EQ(Playback().GetRangeMax(), 300);
    EXPECT_EQ(Playback().GetShownPosition(), 300);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 300);
    for (int32_t index = 0; index < Log().GetChannelCount(); ++index) {
        const CParamDescriptor* channel = Log().GetChannel(index);
        if (channel && !channel->IsEmpty()) {
            EXPECT_EQ(channel->GetCurrentIndex(), channel->GetLastIndex()) << "the views show the newest samples";
        }
    }

    // Play starts again from the beginning, as at the end of any log.
    Tick(2000);
    // The 2000 ms tick happens while stopped; Play from the range end starts at the range start.
    m_document.OnPlay();
    ASSERT_TRUE(m_document.IsPlaying());
    EXPECT_EQ(m_document.GetPlaybackPosition(), Playback().GetRangeMin());
}

TEST_F(PlaybackTest, FailuresAreLoggedAndKeepThePlayState)
{
    PrepareLiveData();
    CapturedLog log;
    // A throwing stream start leaves the document stopped and logs the exception once.
    m_live.throwOnStart = true;
    m_document.OnRecord();
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(log.CountContaining("CVelmoraDoc::Record, An unknown exception ocurred."), 1u);

    m_live.throwOnStart = false;
    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    // A throwing packet read during a tick is logged once and keeps the recording going.
    m_live.throwOnPackets = true;
    Tick(2000);
    EXPECT_TRUE(m_document.IsRecording());
    EXPECT_EQ(log.CountContaining("CVelmoraDoc::OnTimer, An unknown exception ocurred."), 1u);
    m_live.throwOnPackets = false;
    m_document.OnStop();
}

TEST_F(PlaybackTest, TheEndOfAStreamRelayedByTheLinkStopsTheRecordingLikeTheStopButton)
{
    ASSERT_NE(PrepareLiveData(), nullptr);
    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    // Three pending packets are drained by the stop and kept.
    m_live.pendingPackets = 3;
    // The frame hands a relayed command without text to the document as a command.
    m_document.OnCommand(ID_PLAYBACK_STOP);
    // The relayed command takes the same path as the stop button: one stream stop, data kept and
    // the speed back to 1.
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(m_live.stops, 1);
    EXPECT_TRUE(m_document.HasLogData()) << "the packets taken at the stop are kept";
    EXPECT_EQ(m_document.GetPlaybackSpeed(), 1);
}

#include "VelmoraDocPlaybackTest.moc"

TEST_F(PlaybackTest, TheInfoPageTellsHowARecordingEnded)
{
    PrepareLiveData();
    // The info tab shows the live-data page; a recording stopped with no packets marks it halted
    // with an error.
    m_document.ShowInfoTab();
    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    m_document.OnStop();
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "LIVE_DATA.HTM");
    EXPECT_EQ(GetInfoPageState().GetFields()["STATUS"], "Live Data Halted");
    EXPECT_EQ(GetInfoPageState().GetFields()["ERROR"], "No data was recorded.");

    m_document.OnRecord();
    ASSERT_TRUE(m_document.IsRecording());
    // With samples recorded, stopping switches the info page to playback.
    m_live.pendingPackets = 2;
    Tick(m_now + 100);
    m_document.OnStop();
    EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "PLAY_BACK.HTM");
    // The page state is reached through a global accessor, so it is reset for later tests.
    GetInfoPageState().Reset();
}

// Opening or dropping a log ends a recording, with its own prompts, before the save question
// of the log it replaces.
TEST_F(PlaybackTest, OpeningALogWhileRecordingStopsTheRecordingBeforeTheSaveQuestion)
{
    PrepareLiveData();
    m_document.OnRecord();
    m_live.pendingPackets = 2;
    Tick(m_now + 100);
    // Two recorded packets leave the document modified, so opening another log must ask.
    ASSERT_TRUE(m_document.IsModified());
    bool stoppedAtQuestion = false;
    m_prompts.onSaveQuestion = [this, &stoppedAtQuestion] { stoppedAtQuestion = m_document.IsStopped(); };
    m_prompts.saveAnswer = IDocumentPrompts::Cancel;
    // Cancel ends the open and it returns false, yet the recording was already stopped when the
    // question came.
    EXPECT_FALSE(m_document.OpenDocumentFile(QString::fromStdString(m_folder.Path() + "/other.log")));
    ASSERT_EQ(m_prompts.saveQuestions.size(), 1);
    EXPECT_TRUE(stoppedAtQuestion);
    EXPECT_EQ(m_live.stops, 1);
    EXPECT_TRUE(m_document.HasLogData()) << "the recording stays until the user lets it go";
    m_prompts.onSaveQuestion = nullptr;
}
