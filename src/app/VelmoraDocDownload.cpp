// Downloading the logs the tuner recorded on its own: the list of its logs, the choice between
// one log to play at once and several saved one after the other, the transfer into the download
// file and the loading of what arrived, as an opened log is loaded.
#include "app/VelmoraDoc.h"

#include "app/DocumentPrompts.h"
#include "app/WaitCursorGuard.h"
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/FileInStream.h"
#include "comm/InStream.h"
#include "comm/LogDownloadReply.h"
#include "comm/LogFileList.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/BinaryLogFile.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/RegularFile.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"

#include <QDir>
#include <QFileInfo>

namespace {

const int kPagePriority = 5;
const int kDownloadRetries = 2;
const unsigned kUnknownProblem = 40;
const unsigned kDownloadFailed = 56;
const unsigned kQueryingLogData = 57;
const unsigned kLegacyUploadSteps = 62;

const char* const kNoFiles = "No files were found on the tool for download.";
const char* const kCancelled = "Log download cancelled by user.";
const char* const kLogExtension = ".LOG";

CInfoPageState& Page()
{
    return GetInfoPageState();
}

// The reply as the communications thread saved it, which it kept within the payload limit;
// empty, with the reason in the event log, when it cannot be read.
std::string ReadDownloadReply(const std::string& path)
{
    CRegularFile file(path);
    std::string text;
    if (!file.IsOpen() || !file.ReadAll(static_cast<size_t>(kDefaultPayloadLimit), text))
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", file.GetError());
    return text;
}

} // namespace

std::string CVelmoraDoc::DownloadFilePath()
{
    return g_AppFolders.GetDataPath("download.log", "");
}

void CVelmoraDoc::OnDownloadLogData()
{
    if (DoPromptForFiles())
        DoFileDownloadData(QString());
}

bool CVelmoraDoc::DoPromptForFiles()
{
    if (IsCapturing())
        return false;
    try {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::DoPromptForFiles", "Log Data Download");
        StopPlayback();
        // The dashboard on screen shows each downloaded log in turn.
        SaveStaticParamLayout(false);
        if (!m_dataModified)
            SetModifiedFlag(false);
        if (!OnNewDocument())
            return false;
        if (m_dataSource == SourceNone) {
            CInfoPageState& page = Page();
            page.SetInfoPageField("STATUS", "Log Data Download");
            page.ShowInfoPage("GET_INFO.HTM", kPagePriority);
            page.RequestInfoTabActivation();
        }
        CCommThread* thread = GetCommThread();
        if (!thread)
            return false;
        if (!thread->IsXmlRpcMode() || !thread->IsFileListSupported())
            return true;
        CRpcCommand request;
        request.AddQuery("file_list_directory");
        request.ParamInt("pub", 1);
        request.ParamString("dir", "data_logs");
        request.ParamString("filter", kLogExtension);
        std::unique_ptr<CToolCommand> command = request.ToToolCommand();
        command->SetSuccessNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_FILE_LIST_RESULT,
                                        NotifyText::ReplyText);
        command->SetFailureNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_FILE_LIST_FAILED,
                                        NotifyText::ReplyText);
        command->SetRetries(kDownloadRetries);
        thread->AddCommand(std::move(command));
        m_repliesReceived = 0;
        m_repliesExpected = 1;
        EndDownloadSequence();
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::DoPromptForFiles");
    }
    return false;
}

void CVelmoraDoc::OnFileListResult(const std::string& reply)
{
    CLogFileList list;
    if (!list.Read(reply)) {
        m_repliesExpected = 0;
        return;
    }
    // Names that could not be saved where the user wants them are not offered.
    if (list.GetCount() == 0 || list.GetNames().empty()) {
        m_prompts.Message(QString::fromLatin1(kNoFiles), IDocumentPrompts::Exclamation);
        m_repliesExpected = 0;
        Page().SetInfoPageField("ERROR", kNoFiles);
        ShowConnectionPage();
        return;
    }
    QStringList names;
    m_toolLogNames.clear();
    for (const std::string& name : list.GetNames()) {
        const QString shown = CStoredText::Decode(name);
        names << shown;
        m_toolLogNames[shown + QLatin1String(kLogExtension)] = name + kLogExtension;
    }
    bool started = false;
    if (m_prompts.AskYesNo(QStringLiteral("Download a Log File for Playback?"), IDocumentPrompts::Information))
        started = ChooseLogToPlay(names);
    else if (m_prompts.AskYesNo(QStringLiteral("Download and Save Multiple Files?"), IDocumentPrompts::Information))
        started = ChooseLogsToSave(names);
    if (!started)
        CancelDownload();
}

bool CVelmoraDoc::ChooseLogToPlay(const QStringList& names)
{
    QStringList chosen;
    if (!m_prompts.ChooseDownloadFiles(names, chosen))
        return false;
    if (chosen.size() != 1) {
        m_prompts.Message(QStringLiteral("Only One File can be Selected!"), IDocumentPrompts::Exclamation);
        return false;
    }
    const QString name = chosen.first() + QLatin1String(kLogExtension);
    // Save proposes the tool's name for the downloaded log.
    SetPathName(name);
    DoFileDownloadData(name);
    return true;
}

bool CVelmoraDoc::ChooseLogsToSave(const QStringList& names)
{
    QStringList chosen;
    if (!m_prompts.ChooseDownloadFiles(names, chosen) || chosen.isEmpty())
        return false;
    const QString folder = QString::fromStdString(
        g_AppFolders.GetLastFolder().empty() ? g_AppFolders.GetDataPath("", "logs") : g_AppFolders.GetLastFolder());
    const QString target =
        m_prompts.PromptFileName(QStringLiteral("Save As"), folder, chosen.first() + QLatin1String(kLogExtension),
                                 LogFileTypes(), QLatin1String(kLogSuffix), false);
    if (target.isEmpty())
        return false;
    g_AppFolders.SetLastFolder(target.toStdString());
    m_downloadInProgress = true;
    m_downloadFolder = QFileInfo(target).absolutePath();
    m_confirmedTarget = QFileInfo(target).absoluteFilePath();
    m_pendingDownloads.clear();
    for (const QString& name : chosen)
        m_pendingDownloads << name + QLatin1String(kLogExtension);
    m_nextDownload = 0;
    DoFileDownloadData(m_pendingDownloads.first());
    return true;
}

void CVelmoraDoc::CancelDownload()
{
    m_repliesExpected = 0;
    EndDownloadSequence();
    Page().SetInfoPageField("ERROR", kCancelled);
    ShowConnectionPage();
}

void CVelmoraDoc::EndDownloadSequence()
{
    m_downloadInProgress = false;
    m_downloadFolder.clear();
    m_pendingDownloads.clear();
    m_nextDownload = 0;
    m_confirmedTarget.clear();
}

void CVelmoraDoc::OnFileListFailure()
{
    m_prompts.Message(QStringLiteral("There was a failure querying the list of log files on the Tool."),
                      IDocumentPrompts::Stop);
    m_repliesExpected = 0;
    EndDownloadSequence();
}

void CVelmoraDoc::DoFileDownloadData(const QString& name)
{
    try {
        CCommThread* thread = GetCommThread();
        if (!thread)
            return;
        auto stream = std::make_unique<CFileInStream>(DownloadFilePath());
        stream->SetOwned(true);
        std::unique_ptr<CToolCommand> command;
        if (thread->IsXmlRpcMode()) {
            ShowWaitDialog();
            Page().SetInfoPageField("ERROR", LoadResString(kQueryingLogData));
            CRpcCommand request;
            request.AddQuery("get_log_data");
            const auto toolName = m_toolLogNames.find(name);
            request.ParamString("file", toolName != m_toolLogNames.end() ? toolName->second : name.toStdString());
            request.ParamInt("pub", 1);
            command = request.ToToolCommand();
            // The whole reply is the downloaded file.
            stream->SetRaw(true);
        } else {
            // A legacy tool sends its log once the user starts the upload on it.
            Page().SetInfoPageField("ERROR", LoadResString(kLegacyUploadSteps));
            command = std::make_unique<CToolCommand>(0, nullptr);
            command->SetReceiveType(CToolCommand::ReceiveBlocks);
        }
        command->SetSuccessNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LOG_DOWNLOADED, NotifyText::None);
        command->SetFailureNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LOG_DOWNLOAD_FAILED,
                                        NotifyText::None);
        command->SetRetries(kDownloadRetries);
        command->SetInStream(stream.release());
        thread->AddCommand(std::move(command));
        m_repliesReceived = 0;
        m_repliesExpected = 1;
        // The log in flight counts as modified once it arrives. The log shown meanwhile (the
        // one saved before it, or kept unsaved at the user's word) counts as unchanged from
        // here, so that what the user changes on it is asked about before the next replaces it.
        SetLayoutModified(false, false);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::DoFileDownloadData");
    }
}

void CVelmoraDoc::OnLogDownloadSuccess()
{
    g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", "Log Data Downloaded");
    Page().SetInfoPageField("STATUS", "Log Data Downloaded");
    std::string message = "Unable to open downloaded log file.";
    bool success = false;
    bool nextQueued = false;
    m_repliesExpected = 0;
    if (!MayReplaceWithDownloadedLog())
        return;
    const CWaitCursorGuard waitCursor;
    try {
        if (m_paramsView) {
            m_paramsView->setUpdatesEnabled(false);
            message = "Downloaded file has incorrect format.";
        }
        // The views and the tree let go of the records the new log replaces before it is read.
        DeleteContents();
        // The log that arrives is no file's until it is saved: a save must never write it over
        // the file the document held before (a log opened earlier, or the last one downloaded).
        m_holdsFile = false;
        // Until it is saved, the title, Save As and the messages name it by its own name, as a
        // log downloaded for playback: of several logs, every one after the first would
        // otherwise bear the path of the one saved before it.
        if (m_downloadInProgress && m_nextDownload < m_pendingDownloads.size())
            SetPathName(m_pendingDownloads[m_nextDownload]);
        ShowInfoTab();
        success = ReadDownloadedFile(message);
        if (!success) {
            SetLayoutModified(false, false);
        } else {
            ShowDownloadedLog();
            if (m_downloadInProgress && m_logData.HasSamples() && SaveDownloadedLog() &&
                m_nextDownload < m_pendingDownloads.size()) {
                if (m_paramsView)
                    m_paramsView->setUpdatesEnabled(true);
                CloseWaitDialog();
                DoFileDownloadData(m_pendingDownloads[m_nextDownload]);
                nextQueued = true;
            } else {
                EndDownloadSequence();
            }
        }
    } catch (...) {
        success = false;
        message = LoadResString(kUnknownProblem);
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess");
    }
    if (m_paramsView)
        m_paramsView->setUpdatesEnabled(true);
    if (!success) {
        EndDownloadSequence();
        Page().SetInfoPageField("ERROR", EscapeHtml(message));
        ShowConnectionPage();
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", message);
    }
    if (!nextQueued)
        CloseWaitDialog();
}

// What the user changed on the log shown (its notes, a parameter's properties, its tabs) is
// asked about before the log that arrived replaces it, as Open asks. False when the user keeps
// the log shown: the download ends there, and the log that arrived stays on the tool.
bool CVelmoraDoc::MayReplaceWithDownloadedLog()
{
    // Playback ends before the question, as for Open: a save runs only on a stopped log.
    StopPlayback();
    if (!m_modified)
        return true;
    CloseWaitDialog();
    if (SaveModified())
        return true;
    const QString arrived = m_downloadInProgress && m_nextDownload < m_pendingDownloads.size()
                                ? m_pendingDownloads[m_nextDownload]
                                : QStringLiteral("The downloaded log");
    EndDownloadSequence();
    if (!RemoveFile(DownloadFilePath()))
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", "download.log could not be deleted.");
    const std::string text =
        arrived.toStdString() + " was not loaded: the log shown was kept. It is still on the tool.";
    g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", text);
    CInfoPageState& page = Page();
    page.SetInfoPageField("ERROR", EscapeHtml(text));
    page.SetInfoPageField("STATUS", "Download stopped");
    ShowConnectionPage();
    return false;
}

bool CVelmoraDoc::ReadDownloadedFile(std::string& message)
{
    const std::string path = DownloadFilePath();
    bool success = false;
    CBinaryLogFile probe;
    if (probe.ReadHeader(path)) {
        probe.Close();
        success = ReadDownloadedLegacyLog(path, message);
    } else {
        success = CLogDownloadReply::Read(ReadDownloadReply(path), m_logData, &m_vehicleId, message);
    }
    if (!success)
        return false;
    if (!RemoveFile(path))
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", "download.log could not be deleted.");
    m_dataSource = SourceDownload;
    CloneCommVehicleInfo(false);
    CVehicleIdentifier& logVehicle = m_logData.GetVehicleIdentifier();
    logVehicle.FillMissingFrom(m_vehicleId);
    m_vehicleId = logVehicle;
    const CVehicleIdentifier vehicle = m_vehicleId;
    SpecifyVehicle(vehicle.GetVin(), vehicle.GetCalId(), vehicle, true, false);
    return true;
}

bool CVelmoraDoc::ReadDownloadedLegacyLog(const std::string& path, std::string& message)
{
    CBinaryLogFile reader;
    if (!reader.ReadHeader(path))
        return false;
    // A legacy tuner's log names neither the tool nor the vehicle.
    m_toolInfo.SetXml(CBinaryLogFile::GetDefaultToolInfoXml());
    OnUpdateToolInfo();
    m_vehicleInfo.SetXml(CBinaryLogFile::GetDefaultVehicleInfoXml());
    OnUpdateVehicleInfo(false, false);
    if (!reader.ReadBody(&m_logData))
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", reader.GetErrorText());
    reader.Close();
    if (m_logData.HasSamples()) {
        m_dashboardLoaded = false;
        return true;
    }
    message = "Log file was empty.";
    return false;
}

// The log that arrived plays at once, in the dashboard the user had before the download.
void CVelmoraDoc::ShowDownloadedLog()
{
    CInfoPageState& page = Page();
    if (!m_logData.HasSamples()) {
        page.SetInfoPageField("ERROR", EscapeHtml(m_pathName.toStdString()) + " --> downloaded Data Log was empty.");
        ShowConnectionPage();
        SetLayoutModified(false, false);
        return;
    }
    AlignSampleSizes();
    if (m_paramTree)
        m_paramTree->UpdateParamsFromLogData();
    // Counts as modified, so that the downloaded log can be saved.
    SetLayoutModified(true, false);
    LoadStaticParamLayout(false);
    UpdatePlaybackRange(nullptr, nullptr, true);
    if (!m_downloadInProgress) {
        page.SetInfoPageField("ERROR", "&nbsp;");
        page.ShowInfoPage("PLAY_BACK.HTM", kPagePriority);
    }
}

// False when the sequence ends here: the log could not be saved.
bool CVelmoraDoc::SaveDownloadedLog()
{
    if (m_nextDownload >= m_pendingDownloads.size())
        return false;
    const QString name = m_pendingDownloads[m_nextDownload++];
    const std::string shownName = EscapeHtml(name.toStdString());
    CInfoPageState& page = Page();
    const QString path = DownloadTargetPath(name);
    if (path.isEmpty()) {
        page.SetInfoPageField("ERROR", shownName + " was not saved: the name is not one of a file in the folder.");
        ShowConnectionPage();
        return false;
    }
    if (path != m_confirmedTarget && QFileInfo::exists(path) &&
        !m_prompts.AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                            IDocumentPrompts::Exclamation)) {
        // The user keeps the file; the logs behind this one still come.
        page.SetInfoPageField("ERROR", shownName + " was not saved: the file there was kept.");
        page.SetInfoPageField("STATUS", "Not Saved " + shownName);
        ShowConnectionPage();
        return true;
    }
    if (!OnSaveDocument(path)) {
        // The reason ends the text, as it does the message of every other save.
        std::string failure = "The downloaded log could not be saved as " + path.toStdString() + ".";
        if (!m_saveError.empty())
            failure += " " + m_saveError;
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadSuccess", failure);
        page.SetInfoPageField("ERROR", EscapeHtml(failure));
        page.SetInfoPageField("STATUS", "Download stopped");
        ShowConnectionPage();
        // The title names the log shown, which a save then asks where to keep.
        SetPathName(path);
        return false;
    }
    page.SetInfoPageField("ERROR", "");
    page.SetInfoPageField("STATUS", "Downloaded and Saved " + shownName);
    ShowConnectionPage();
    SetLayoutModified(false, false);
    m_holdsFile = true;
    SetPathName(path);
    emit RecentFilesChanged();
    return true;
}

// The file of that name in the chosen folder; empty when the name would lead elsewhere.
QString CVelmoraDoc::DownloadTargetPath(const QString& name) const
{
    if (!CLogFileList::IsSafeName(name.toStdString()))
        return QString();
    const QString path = QDir(m_downloadFolder).absoluteFilePath(name);
    return QFileInfo(path).absolutePath() == QDir(m_downloadFolder).absolutePath() ? path : QString();
}

void CVelmoraDoc::OnLogDownloadFailure()
{
    m_repliesExpected = 0;
    EndDownloadSequence();
    const std::string text = LoadResString(kDownloadFailed);
    Page().SetInfoPageField("ERROR", text);
    ShowConnectionPage();
    g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnLogDownloadFailure", text);
    CloseWaitDialog();
}
