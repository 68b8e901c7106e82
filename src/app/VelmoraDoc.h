#pragma once
// The single document: the opened, downloaded or recorded log with the tool's and the vehicle's
// identity, the playback state and the user's display options. It reaches the views only
// through the dashboard container (CParamsView) and the narrow page and tree interfaces; the
// views reach it as their host. It touches no window of the frame: the frame follows its
// playback model and signals.
#include "app/DocSettings.h"
#include "app/LinkResultGate.h"
#include "app/PlaybackModel.h"
#include "data/LogData.h"
#include "dialogs/TransferProgressDlg.h"
#include "live/LiveData.h"
#include "views/ViewCommands.h"
#include "views/ViewHost.h"
#include "views/ViewMessages.h"
#include "xml/XmlDom.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CCommThread;
class CLogDocumentReader;
class CLogPartBounds;
class CLogPreread;
class CParamAddressBase;
class CParamTreeView;
class CParamsView;
class CWaitDialog;
class ICommLink;
class IDashboardList;
class IDocumentPrompts;
class ILiveRecording;
class CSettingsStore;

class CVelmoraDoc : public QObject, public IViewHost
{
    Q_OBJECT

public:
    enum DataSource { SourceNone = 0, SourceLogFile = 1, SourceDownload = 2, SourceLive = 3 };

    // Reads the "Settings" values from the store; the destructor writes them back.
    CVelmoraDoc(CSettingsStore& settings, IDocumentPrompts& prompts);
    ~CVelmoraDoc() override;

    // The one document of the program, or none.
    static CVelmoraDoc* GetCurrentDocument();

    // The dashboard container this document shows its log in, which becomes attached to it;
    // set by the main frame. None detaches the present one.
    void SetParamsView(CParamsView* view);
    CParamsView* GetParamsView() const { return m_paramsView; }
    // The parameter tree of the main window's "PIDs" pane; none without a main window.
    void SetParamTreeView(CParamTreeView* tree) { m_paramTree = tree; }
    CParamTreeView* GetParamTreeView() const { return m_paramTree; }
    // The main window's list of saved dashboards; none without a main window.
    void SetDashboardList(IDashboardList* list) { m_dashboardList = list; }

    // Play state, range, position and speed, which the slider and status bar follow.
    CPlaybackModel& GetPlayback() { return m_playback; }
    const CPlaybackModel& GetPlayback() const { return m_playback; }
    bool IsStopped() const override { return m_playback.GetState() == CPlaybackModel::Stopped; }
    bool IsRecording() const override { return m_playback.GetState() == CPlaybackModel::Recording; }
    bool IsPlaying() const { return m_playback.GetState() == CPlaybackModel::Playing; }
    bool IsPlayPaused() const { return m_playback.GetState() == CPlaybackModel::PlayPaused; }
    bool IsRecordPaused() const { return m_playback.GetState() == CPlaybackModel::RecordPaused; }
    bool IsPlayingOrRecording() const { return IsPlaying() || IsRecording(); }
    bool IsCapturing() const { return IsRecording() || IsRecordPaused(); }
    CLogData& GetLogData() override { return m_logData; }
    bool HasLogData() const override { return m_logData.HasSamples(); }
    CVehicleIdentifier& GetVehicleIdentifier() { return m_logData.GetVehicleIdentifier(); }
    bool IsExtendedDescriptions() const override { return m_options.extendedDescriptions; }
    bool IsAppendUnits() const override { return m_options.appendUnits; }
    const CDocOptions& GetOptions() const { return m_options; }
    CDocOptions& GetOptions() { return m_options; }
    int GetDataSource() const { return m_dataSource; }
    void SetDataSource(int source) { m_dataSource = source; }
    // The tuner's stream to record from; none while no link exists, and recording is disabled.
    void SetLiveRecording(ILiveRecording* live) { m_liveRecording = live; }
    // The link to the tuner; none leaves every link command without a thread to act on.
    void SetCommLink(ICommLink* link) { m_link = link; }
    // The communications thread, or none while no link to the tuner runs.
    CCommThread* GetCommThread() const;
    // The clock of the playback tick, in milliseconds; GetTickCount unless tests drive it.
    void SetClock(std::function<uint32_t()> clock) { m_playback.SetClock(std::move(clock)); }
    // True while capturing; with show, the user is told first that the selection is locked.
    bool CheckRecordingLock(bool show) override;
    // The message boxes and questions of the document and its views.
    IDocumentPrompts& GetPrompts() { return m_prompts; }
    void ShowMessage(const QString& text, MessageIcon icon) override;
    bool AskYesNo(const QString& text, MessageIcon icon) override;
    void OnParamSelectionChanged() override;
    // Puts the document straight into a play state: the view tests have no tuner to record from.
    void SetPlayState(CPlaybackModel::PlayState state) { m_playback.SetState(state); }
    // Gives the document a connected vehicle without a tuner, for the same tests.
    void SetConnectedVehicle(const CVehicleIdentifier& vehicle) { m_vehicleId = vehicle; }

    // Dashboard changes: modified only when the log holds samples; a content change (or any
    // change with "Layout Changes Set Dirty Document") also marks the data modified.
    void SetLayoutModified(bool modified, bool layoutOnly) override;
    bool IsModified() const { return m_modified; }
    bool IsDataModified() const { return m_dataModified; }

    // Playback: the views follow the position (milliseconds of log time).
    int GetPlaybackPosition() const override { return m_playback.GetPosition(); }
    int GetPlaybackSpeed() const { return m_playback.GetSpeed(); }
    // Seeks the log; with notify every tab is told; the slider's thumb follows.
    void SetPlaybackPosition(int positionMs, bool notify) override;
    // Ends recording or playback, whichever runs.
    void StopPlayback();
    // The playback range becomes that of the tabs' parameters, handed out through first and
    // last when given; with seek the position goes to its start.
    void UpdatePlaybackRange(uint32_t* first, uint32_t* last, bool seek);
    void UpdatePlaybackRange() override { UpdatePlaybackRange(nullptr, nullptr, false); }
    // First and last sample time over the channels some tab shows; (0, 0) when there are none.
    void GetPlaybackRange(uint32_t& first, uint32_t& last) const;
    // The 50 ms tick of the dashboard container.
    void OnTimer() override;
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
    // The user moved the playback slider to the position.
    void OnSliderScroll(int positionMs);
    // One key handed on by a view: a character or a key code of the playback key table.
    // True when the code belongs to the table, even if it does nothing in this state.
    bool OnPlaybackKey(int code, bool shift) override;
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
    // Opens a log document, a plain XML log or a legacy binary log. The document takes the
    // file's path and title even when it cannot be read: the user is told why, and the log is
    // left as far as it was read. False when nothing usable was read.
    bool OpenDocumentFile(const QString& path);
    // A read of the log begun before (the log the program was started with, read while the
    // window was built) serves the open when it is of that file, and goes in any case.
    bool OpenDocumentFile(const QString& path, std::unique_ptr<CLogPreread> preread);
    // True when the document holds the log of that file: opened from it, or last saved to it.
    // A file that failed to open is not held.
    bool IsOpenLog(const QString& path) const;
    // Save and Save As; false when nothing was saved. Save asks for a name, as Save As does,
    // while the document's file is not the log it holds.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnFileExportToCSV();
    // The notes window; false when the user cancelled it. OK on notes shown whole marks the log
    // changed, on notes only shown in part changes nothing.
    bool PromptLogNotes();
    // Asks whether to save a modified log; false when the user cancelled.
    bool SaveModified();
    // The window closes with the document: playback ends and the keyboard leaves the views.
    void OnCloseDocument();

    // Display options: every view is told and shows the same moment again.
    void ApplyGaugeTheme(int theme);
    void ApplyDisplayUnits(int units, int valueDisplayMode);
    void ToggleExtendedDescriptions();
    // "E40 Equivalence Ratio - Invert": the parameter definitions convert anew and every view
    // shows the open log in the new units.
    void ToggleE40EquivalenceRatio();
    // Link options change only while no request to the tool runs.
    bool CanChangeConnectionOptions() const;
    // The serial-speed wizard: two pages lead the user through setting the tuner to the other
    // speed; only Continue on both changes the setting and reconnects.
    void OnConnectHighBaud();
    void RefreshParamDescriptions();

    // Finds or creates the "Info" tab, where the program reports what it is doing; Activate
    // also brings it to the front.
    void ShowInfoTab();
    void ActivateInfoTab();

    // The link to the tuner (VelmoraDocLink.cpp). The tool's and the vehicle's identity as the
    // communications thread read them, and the connected vehicle.
    const CXmlDom& GetToolInfo() const { return m_toolInfo; }
    const CXmlDom& GetVehicleInfo() const { return m_vehicleInfo; }
    const CVehicleIdentifier& GetConnectedVehicle() const { return m_vehicleId; }
    // A request to the tool (PID support) has replies outstanding.
    bool IsPidQueryInProgress() const { return m_repliesExpected > 0 && m_repliesReceived < m_repliesExpected; }
    int GetRepliesReceived() const { return m_repliesReceived; }
    int GetRepliesExpected() const { return m_repliesExpected; }
    // The vehicle's key is on, or the vehicle did not say.
    bool IsKeyOn() const;
    void OnReconnectToTool();
    void OnDisconnectFromTool();
    // The link state the status bar shows changed (2 transfer in progress, 3 connected, any
    // other disconnected): while capturing the user is told at once.
    void OnConnectionStateChanged(int state);
    int GetLinkState() const override;
    // The page that fits the link as it is.
    void ShowConnectionPage();
    // Take over the tool's and the vehicle's identity from the communications thread.
    void CloneCommToolInfo();
    void CloneCommVehicleInfo(bool query);
    // The modeless "Communicating with tool..." window; showing one closes a previous one.
    void ShowWaitDialog();
    void CloseWaitDialog();
    bool IsWaitDialogShown() const { return !m_waitDialog.isNull(); }
    // A result the communications thread relayed without a text: the relay id's handler runs
    // (a stream's end stops the recording, for instance). No other command is reached this way.
    // Results are handled one at a time, never in the middle of an operation on the log or
    // while a window waits for the user: one that comes then waits until it is over.
    void OnCommRelay(int id);
    // A result relayed with the tool's reply text.
    void OnCommResult(int id, const std::string& text);
    // How many results wait for the operation or the window that holds them.
    size_t GetWaitingLinkResults() const { return m_linkResults.GetWaitingCount(); }
    void OnToolInfoReady();
    void OnVehicleInfoReady();
    void OnPacketNotify();
    void OnLiveDataFailure(const std::string& reply);
    // The recording's stream ended, whichever way.
    void OnLiveStreamEnded();
    // The tool, vehicle and diagnostics dialogs, and the supported vehicles' page.
    void OnViewShowToolInfo();
    void OnViewShowCurrentVehicle();
    void OnShowDiagnostics();
    void OnDiagnosticsResult(const std::string& reply);
    void OnDiagnosticsFailure();
    void OnShowSupportedVehicles();

    // Log download from the tool (VelmoraDocDownload.cpp): one log to play at once, or several
    // saved one after the other into a folder the user chose.
    void OnDownloadLogData();
    void OnFileListResult(const std::string& reply);
    void OnFileListFailure();
    // Queues the download of the tool's log of that name ("" for a tool that cannot list them).
    void DoFileDownloadData(const QString& name);
    void OnLogDownloadSuccess();
    void OnLogDownloadFailure();
    // Several logs are being downloaded and saved.
    bool IsDownloadInProgress() const { return m_downloadInProgress; }
    // The file each download arrives in.
    static std::string DownloadFilePath();

    // The vehicle (VelmoraDocVehicle.cpp): what the tool and the vehicle said of themselves,
    // the vehicle's parameter definitions and which of them it supports.
    void OnUpdateToolInfo();
    // live: the connected vehicle; query: ask the tool which parameters it supports.
    void OnUpdateVehicleInfo(bool live, bool query);
    void SpecifyVehicle(const CVin& vinPart, std::string calId, CVehicleIdentifier vehicle, bool live, bool query);
    // The number of PID-support requests queued.
    int QueryPidSupport();
    void ShowReadyForLiveData();
    void OnPidSupportedSuccess(const std::string& reply);
    // A failed batch or bus filter ends the request: the batches behind it never answer.
    void OnPidSupportedFailure();
    void OnPidSupportedInitFailure();
    // "Re-query Vehicle Info": the vehicle's support file goes and the tool is asked again.
    void OnRetryVehicleInfo();
    // The log and the tree hold the vehicle's supported parameters, and nothing else.
    void UpdatePIDsFromVehicleData();
    // The supported parameters the log and the tree lack join them; what they hold stays.
    void OfferSupportedParams();
    // Live-data mode's dashboard: the vehicle's default, else the kept one (VelmoraDocPlayback.cpp);
    // once the tool has answered when live-data mode started while it was asked.
    void ShowLiveDashboard();
    void ShowLiveDashboardAfterSupport();
    // The tabs take their parameters from the log again.
    void ReadTabsAgain();
    void ClearLogAndViews();
    void AddParamToLog(const CParamAddressBase& address);
    // The live-data engine of the connected vehicle, queuing on the running thread.
    CLiveData& GetLiveData();

    // The dashboard kept in memory around a change of log; freeze stops the container's
    // drawing until the kept dashboard is back.
    void SaveStaticParamLayout(bool freeze);
    void LoadStaticParamLayout(bool release);
    // The dashboard files (VelmoraDocDashboard.cpp). Opening one replaces the dashboard tabs
    // (the Info tab stays): true when the file's dashboard was restored. A file that cannot be
    // read, or holds no dashboard, leaves no dashboard tab; the box then shows
    // "<new dashboard>" and the user is told why.
    bool OpenLayoutFile(const QString& path);
    // Saves the dashboard on screen as the shown dashboard, or under a name the user gives for
    // "<new dashboard>"; a failed write is reported and keeps the previous file.
    void OnLayoutSave();
    // Deletes the shown dashboard's file (none for "<new dashboard>"); the tabs stay.
    void OnLayoutDelete();
    // The vehicle's default dashboard from the dashboards folder, unless a dashboard is loaded.
    bool LoadDefaultDashboard();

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
    void SendToAllTabs(const ViewMessage& message);

signals:
    // The title, the modified flag or the recent-file list changed.
    void TitleChanged(const QString& windowTitle);
    void RecentFilesChanged();

private:
    void LoadGlobalSettings(CSettingsStore& settings);
    // The options, the gauge theme and style and the display units, set in the store.
    void SaveGlobalSettings();
    // What OnCommand does, before the options go to the store.
    bool RunCommand(int command);
    void DeleteContents();
    // leftOut gets what the window tells of the parts the log opened without.
    bool ReadLogDocument(const std::string& path, std::string& message, QString& leftOut,
                         CTransferProgressDlg* progress, CLogPreread* preread);
    std::unique_ptr<CLogDocumentReader> ParseLogDocument(const std::string& path, CTransferProgressDlg* progress,
                                                         CLogPreread* preread);
    // readInPart is set when the file is damaged and the log holds only the records before the
    // damage.
    bool ReadBinaryLog(const std::string& path, std::string& message, QString& leftOut, bool& readInPart,
                       CTransferProgressDlg* progress);
    // False, with the reason as the message, when the path names something other than a
    // regular file.
    // The window of a long open, save or export; none without a dashboard container on screen.
    std::unique_ptr<CTransferProgressDlg>
    MakeProgressDialog(const QString& caption,
                       CTransferProgressDlg::Cancel cancel = CTransferProgressDlg::Cancel::No) const;
    static void ShowProgress(CTransferProgressDlg* progress, int position);
    void SpecifyLogVehicle();
    void AlignSampleSizes();
    bool IsLd2Vehicle() const;
    // The message of a failed open, told in the event log too.
    static QString OpenFailureText(const std::string& message);
    static QString LeftOutNotice(const CLogPartBounds& bounds, const std::string& readInPart = std::string());
    static QString LeftOutParts(const CLogPartBounds& bounds);
    static std::string EmptyLogMessage(const CLogPartBounds& bounds);
    void TellAfterOpen(const QString& failure, const QString& leftOut, bool showNotes);
    // The information page while a log opens, and after.
    void ShowOpeningPage();
    void ShowOpenedPage(bool success, const std::string& message);
    // Writes the log document; false, with the reason in m_saveError (a file the user may not
    // write is not replaced), when the file could not be written.
    bool OnSaveDocument(const QString& path);
    bool DoSave(const QString& path);
    void SetPathName(const QString& path);
    void SetModifiedFlag(bool modified);
    // The dashboard file that did not open, and why; the name of a new one (VelmoraDocDashboard.cpp).
    void RefuseLayoutFile(const QString& path, const std::string& reason);
    QString PromptDashboardName(const QString& folder);
    // The link commands' rules and steps (VelmoraDocLink.cpp).
    bool IsLinkReady() const;
    bool CanDownload() const;
    bool CanRequery() const;
    bool CanDisconnect() const;
    bool QueryLinkCommand(int command, CCommandState& state) const;
    void HandleLinkResult(const CLinkResultGate::Result& result);
    void HandleRelay(int id);
    void HandleReply(int id, const std::string& text);
    bool OnLinkCommand(int command);
    void OnInfrequentPidsToggled();
    void ShowInformation(unsigned captionId, const std::string& text);
    // The download's steps (VelmoraDocDownload.cpp).
    bool DoPromptForFiles();
    bool ChooseLogToPlay(const QStringList& names);
    bool ChooseLogsToSave(const QStringList& names);
    void CancelDownload();
    void EndDownloadSequence();
    bool MayReplaceWithDownloadedLog();
    bool ReadDownloadedFile(std::string& message);
    bool ReadDownloadedLegacyLog(const std::string& path, std::string& message);
    void ShowDownloadedLog();
    bool SaveDownloadedLog();
    QString DownloadTargetPath(const QString& name) const;
    // The vehicle's steps (VelmoraDocVehicle.cpp).
    void SendBusFilter();
    void LoadVehicleRecords(const CVehicleIdentifier& vehicle, const std::string& key, bool live);
    bool HoldsVehicleSupport() const;
    int GetPidAddressDigits() const;
    void MarkSupport(const std::string& addresses, bool supported, size_t width);
    void ShowPidQueryFailure();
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
    void RemoveTreeItemsNotStreamed();
    void AdvancePlayback(uint32_t now);
    void SetStatusText(const QString& text) { m_playback.SetStatusText(text); }
    void TakeLivePackets(bool liveOnly);
    // "Running Time: …" on the status bar, with " PAUSED" while the recording is paused.
    void ShowRunningTime(bool paused);
    void RunAtSpeed(int speed);
    void StepCursor(bool forward, int steps);
    bool CanRunAtSpeed(int speed) const;
    bool CanStep() const;
    bool IsLinkReadyForLiveData() const;
    bool CanRecordLog() const;
    bool CanEnableRecord() const;
    bool CanStartRealTimeMode() const;

    CSettingsStore& m_settings;
    IDocumentPrompts& m_prompts;
    CParamsView* m_paramsView = nullptr;
    CParamTreeView* m_paramTree = nullptr;
    IDashboardList* m_dashboardList = nullptr;
    CDocOptions m_options;
    bool m_closing = false;
    int m_dataSource = SourceNone;
    CPlaybackModel m_playback;
    ILiveRecording* m_liveRecording = nullptr;
    ICommLink* m_link = nullptr;
    CLogData m_logData;
    CLiveData m_liveData;
    CXmlDom m_toolInfo;
    CXmlDom m_vehicleInfo;
    // The vehicle of the link, apart from the log's.
    CVehicleIdentifier m_vehicleId;
    int m_repliesReceived = 0;
    int m_repliesExpected = 0;
    int m_lastConnectionState = 0;
    // The window owns the dialog and takes it along when it goes first, at exit.
    QPointer<CWaitDialog> m_waitDialog;
    CXmlDom m_staticLayout;
    // Live-data mode started while the tool was still asked what the vehicle supports: the tree
    // does not hold the vehicle's parameters yet, so its dashboard comes back with the answers.
    bool m_dashboardAwaitsSupport = false;
    bool m_modified = false;
    bool m_dataModified = false;
    bool m_dashboardLoaded = false;
    QString m_pathName;
    std::string m_saveError;
    // The file at the path holds this log: false for a new document, after a failed open and
    // for a log read only in part.
    bool m_holdsFile = false;
    // Several logs downloaded one after the other: the folder they are saved in, their names
    // and the next to save. The file the user named in the save dialog was already agreed to
    // be replaced there.
    bool m_downloadInProgress = false;
    QString m_downloadFolder;
    QStringList m_pendingDownloads;
    int m_nextDownload = 0;
    QString m_confirmedTarget;
    // The tool's own bytes of each log name it offered, by the name shown with its suffix: the
    // name goes back to the tool as it came.
    std::map<QString, std::string> m_toolLogNames;
    // What the link brings, held while an operation works on the log.
    CLinkResultGate m_linkResults;
};
