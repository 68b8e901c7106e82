#pragma once
// The single document: the opened, downloaded or recorded log with the tool's and the vehicle's
// identity, the playback state and the user's display options. It reaches the views only
// through the dashboard container (CParamsView) and the narrow page and tree interfaces.
#include "DocSettings.h"
#include "data/LogData.h"
#include "util/TickCount.h"
#include "views/ViewCommands.h"
#include "xml/XmlDom.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CParamAddressBase;
class CParamsView;
class IDocumentPrompts;
class ILiveRecording;
class QSettings;

class CVelmoraDoc : public QObject
{
    Q_OBJECT

public:
    enum DataSource { SourceNone = 0, SourceLogFile = 1, SourceDownload = 2, SourceLive = 3 };
    enum PlayState { Stopped = 0, Recording = 1, Playing = 2, PlayPaused = 3, RecordPaused = 4 };

    // Reads the "Settings" values from the store; the destructor writes them back.
    CVelmoraDoc(QSettings& settings, IDocumentPrompts& prompts);
    ~CVelmoraDoc() override;

    // The one document of the program, or none.
    static CVelmoraDoc* GetCurrentDocument();

    // The dashboard container this document shows its log in; set by the main frame.
    void SetParamsView(CParamsView* view) { m_paramsView = view; }
    CParamsView* GetParamsView() const { return m_paramsView; }

    bool IsStopped() const { return m_playState == Stopped; }
    bool IsRecording() const { return m_playState == Recording; }
    bool IsPlaying() const { return m_playState == Playing; }
    bool IsPlayPaused() const { return m_playState == PlayPaused; }
    bool IsRecordPaused() const { return m_playState == RecordPaused; }
    bool IsPlayingOrRecording() const { return IsPlaying() || IsRecording(); }
    bool IsCapturing() const { return IsRecording() || IsRecordPaused(); }
    CLogData& GetLogData() { return m_logData; }
    bool HasLogData() const { return m_logData.HasSamples(); }
    CVehicleIdentifier& GetVehicleIdentifier() { return m_logData.GetVehicleIdentifier(); }
    bool IsExtendedDescriptions() const { return m_options.extendedDescriptions; }
    bool IsAppendUnits() const { return m_options.appendUnits; }
    const CDocOptions& GetOptions() const { return m_options; }
    CDocOptions& GetOptions() { return m_options; }
    int GetDataSource() const { return m_dataSource; }
    void SetDataSource(int source) { m_dataSource = source; }
    // The tuner's stream to record from; none while no link exists, and recording is disabled.
    void SetLiveRecording(ILiveRecording* live) { m_liveRecording = live; }
    // The clock of the playback tick, in milliseconds; GetTickCount unless tests drive it.
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }
    // True while capturing; with show, the user is told first that the selection is locked.
    bool CheckRecordingLock(bool show);
    // The message boxes and questions of the document and its views.
    IDocumentPrompts& GetPrompts() { return m_prompts; }
    // Puts the document straight into a play state: the view tests have no tuner to record from.
    void SetPlayState(PlayState state) { m_playState = state; }

    // Dashboard changes: modified only when the log holds samples; a content change (or any
    // change with "Layout Changes Set Dirty Document") also marks the data modified.
    void SetLayoutModified(bool modified, bool layoutOnly);
    bool IsModified() const { return m_modified; }
    bool IsDataModified() const { return m_dataModified; }

    // Playback: the views follow the position (milliseconds of log time).
    int GetPlaybackPosition() const { return m_playbackPosition; }
    int GetPlaybackSpeed() const { return m_playbackSpeed; }
    // Seeks the log; with notify every tab is told; the slider's thumb follows.
    void SetPlaybackPosition(int positionMs, bool notify);
    // Ends recording or playback, whichever runs.
    void StopPlayback();
    // The slider's range becomes the playback range; with seek the position goes to its start.
    void UpdatePlaybackRange(uint32_t* first = nullptr, uint32_t* last = nullptr, bool seek = false);
    // First and last sample time over the channels some tab shows; (0, 0) when there are none.
    void GetPlaybackRange(uint32_t& first, uint32_t& last) const;
    // The 50 ms tick of the dashboard container.
    void OnTimer();
    // The Playback commands.
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnRecord();
    void OnConnect();
    void OnFastForward();
    void OnRewind();
    void StepForward(int steps);
    void StepBackward(int steps);
    // The user moved the playback slider.
    void OnSliderScroll();
    // One key handed on by a view: a character or a key code of the playback key table.
    // True when the code belongs to the table, even if it does nothing in this state.
    bool OnPlaybackKey(int code, bool shift);
    // The data cursor time of the active chart tab, or -1.
    int GetChartCursorTime() const;
    // Registers the parameters of all tabs with the live-data engine; the result is the share
    // of its capacity in use, in percent.
    double SetLiveDataParams();
    // Starts the live-data mode afresh: the present log is given up (after asking to save it).
    void OnStartRealTimeMode();
    // Whether a frame command (FrameCommands.h) is enabled in the document's present state.
    bool IsCommandEnabled(int command) const;

    // The file: its path ("" for a new document) and the window title "<file> - Velmora".
    const QString& GetPathName() const { return m_pathName; }
    QString GetTitle() const;
    QString GetWindowTitle() const { return GetTitle() + QStringLiteral(" - Velmora"); }

    // A new empty document; false when the user kept the modified one.
    bool OnNewDocument();
    // Opens a log document, a plain XML log or a legacy binary log. The result is shown on the
    // information page; false when nothing usable was read.
    bool OpenDocumentFile(const QString& path);
    // Save and Save As; false when nothing was saved.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnFileExportToCSV();
    bool PromptLogNotes();
    // Asks whether to save a modified log; false when the user cancelled.
    bool SaveModified();

    // Display options: every view is told and shows the same moment again.
    void ApplyGaugeTheme(int theme);
    void ApplyDisplayUnits(int units, int valueDisplayMode);
    void ToggleExtendedDescriptions();
    // "E40 Equivalence Ratio - Invert": the parameter definitions convert anew and every view
    // shows the open log in the new units.
    void ToggleE40EquivalenceRatio();
    // Link options change only while no request to the tool runs.
    bool CanChangeConnectionOptions() const;
    void RefreshParamDescriptions();

    // Finds or creates the "Info" tab, where the program reports what it is doing.
    void ShowInfoTab();

    // The document's menu and toolbar commands (FrameCommands.h): false for a command the
    // document does not serve. Commands that do not apply in the present state do nothing.
    bool OnCommand(int command);
    // Whether the command is enabled and ticked in the present state.
    CCommandState QueryCommand(int command) const;
    // Dashboard tabs, refused while capturing.
    void OnAddChartTab();
    void OnAddGaugeTab();
    void OnDeleteTab();

    // Every view message to every tab of the container.
    void SendToAllTabs(uint32_t message, uintptr_t wParam, intptr_t lParam);

signals:
    // The title, the modified flag or the recent-file list changed.
    void TitleChanged(const QString& windowTitle);
    void RecentFilesChanged();

private:
    void LoadGlobalSettings(QSettings& settings);
    void SaveGlobalSettings();
    void DeleteContents();
    bool ReadLogDocument(const std::string& path, std::string& message);
    bool ReadBinaryLog(const std::string& path, std::string& message);
    void AlignSampleSizes();
    bool OnSaveDocument(const QString& path);
    bool DoSave(const QString& path);
    void SetPathName(const QString& path);
    void SetModifiedFlag(bool modified);
    // The "Settings" flag an option command toggles, or null.
    bool* FindOptionFlag(int command);
    const bool* FindOptionFlag(int command) const;

    // Playback and recording steps (VelmoraDocPlayback.cpp).
    void Play();
    void Resume();
    void Pause();
    void Record();
    void StopRecording();
    void AddLiveParam(const CParamAddressBase* address);
    void AdvancePlayback(uint32_t now);
    void TakeLivePackets(bool liveOnly);
    void RunAtSpeed(int speed);
    void StepCursor(bool forward, int steps);
    bool CanRunAtSpeed(int speed) const;
    bool CanStep() const;
    bool IsLinkReadyForLiveData() const;
    bool CanRecordLog() const;
    bool CanEnableRecord() const;
    bool CanStartRealTimeMode() const;

    QSettings& m_settings;
    IDocumentPrompts& m_prompts;
    CParamsView* m_paramsView = nullptr;
    CDocOptions m_options;
    bool m_closing = false;
    int m_dataSource = SourceNone;
    int m_playState = Stopped;
    uint32_t m_lastTick = 0;
    uint32_t m_lastTimerTick = 0;
    std::function<uint32_t()> m_clock = GetTickCount;
    ILiveRecording* m_liveRecording = nullptr;
    int m_playbackPosition = 0;
    int m_playbackSpeed = 1;
    CLogData m_logData;
    CXmlDom m_toolInfo;
    CXmlDom m_vehicleInfo;
    bool m_modified = false;
    bool m_dataModified = false;
    bool m_dashboardLoaded = false;
    QString m_pathName;
};

// The gauge theme (0 to 6) and the default style of new gauges (0 analog, 1 thermometer,
// 2 digital), kept with the settings.
int GetGaugeTheme();
void SetGaugeTheme(int theme);
int GetDefaultGaugeStyle();
void SetDefaultGaugeStyle(int style);
