#include "app/VelmoraDoc.h"

#include "app/DashboardList.h"
#include "app/DocumentPrompts.h"
#include "app/FrameCommands.h"
#include "app/LiveRecording.h"
#include "app/LogPreread.h"
#include "app/SettingsStore.h"
#include "app/WaitCursorGuard.h"
#include "comm/CommThread.h"
#include "data/BinaryLogFile.h"
#include "data/DiagDB.h"
#include "data/DisplayUnits.h"
#include "data/LogDocumentReader.h"
#include "data/LogDocumentWriter.h"
#include "data/LogFileKind.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/PidRecordMgr.h"
#include "dialogs/ProgressBand.h"
#include "dialogs/TransferProgressDlg.h"
#include "dialogs/WaitDialog.h"
#include "live/LiveData_EcuBase.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/RegularFile.h"
#include "util/SecureFile.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/gauges/GaugeSettings.h"
#include "views/pages/InfoPageState.h"
#include "views/pages/WebView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <tinyxml.h>

namespace {

CVelmoraDoc* g_CurrentDocument = nullptr;

// A copy of the element the path selects, or none.
std::unique_ptr<TiXmlElement> CopyElement(const CXmlDom& document, const char* path)
{
    const TiXmlNode* node = document.XPathNode(path);
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    return std::unique_ptr<TiXmlElement>(element ? static_cast<TiXmlElement*>(element->Clone()) : nullptr);
}

} // namespace

CVelmoraDoc::CVelmoraDoc(CSettingsStore& settings, IDocumentPrompts& prompts)
    : m_settings(settings)
    , m_prompts(prompts)
    , m_linkResults([this](const CLinkResultGate::Result& result) { HandleLinkResult(result); })
{
    LoadGlobalSettings(settings);
    g_CurrentDocument = this;
}

CVelmoraDoc::~CVelmoraDoc()
{
    CloseWaitDialog();
    SetParamsView(nullptr);
    SaveGlobalSettings();
    if (g_CurrentDocument == this)
        g_CurrentDocument = nullptr;
}

CVelmoraDoc* CVelmoraDoc::GetCurrentDocument()
{
    return g_CurrentDocument;
}

void CVelmoraDoc::LoadGlobalSettings(CSettingsStore& settings)
{
    try {
        const CGlobalSettings loaded = CDocSettings::Load(settings);
        m_options = loaded.options;
        SetGaugeTheme(loaded.gaugeTheme);
        SetDefaultGaugeStyle(loaded.gaugeStyle);
        SetDisplayUnits(loaded.displayUnits);
        CDiagDB::SetE40EquivalenceRatio(m_options.e40EquivRatioInvert);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::LoadGlobalSettings");
    }
}

void CVelmoraDoc::SaveGlobalSettings()
{
    try {
        CGlobalSettings current;
        current.options = m_options;
        current.gaugeTheme = GetGaugeTheme();
        current.gaugeStyle = GetDefaultGaugeStyle();
        current.displayUnits = GetDisplayUnits();
        CDocSettings::Save(m_settings, current);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::SaveGlobalSettings");
    }
}

void CVelmoraDoc::SetParamsView(CParamsView* view)
{
    if (m_paramsView)
        m_paramsView->SetHost(nullptr);
    m_paramsView = view;
    if (m_paramsView)
        m_paramsView->SetHost(this);
}

void CVelmoraDoc::ShowMessage(const QString& text, MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: m_prompts.Message(text, IDocumentPrompts::Information); break;
    case MessageIcon::Exclamation: m_prompts.Message(text, IDocumentPrompts::Exclamation); break;
    case MessageIcon::Stop: m_prompts.Message(text, IDocumentPrompts::Stop); break;
    }
}

bool CVelmoraDoc::AskYesNo(const QString& text, MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return m_prompts.AskYesNo(text, IDocumentPrompts::Information);
    case MessageIcon::Exclamation: return m_prompts.AskYesNo(text, IDocumentPrompts::Exclamation);
    case MessageIcon::Stop: break;
    }
    return m_prompts.AskYesNo(text, IDocumentPrompts::Stop);
}

bool CVelmoraDoc::CheckRecordingLock(bool show)
{
    if (!IsCapturing())
        return false;
    if (show)
        m_prompts.Message(QString::fromStdString(LoadResString(12)), IDocumentPrompts::Exclamation);
    return true;
}

void CVelmoraDoc::SetModifiedFlag(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit TitleChanged(GetWindowTitle());
}

void CVelmoraDoc::SetLayoutModified(bool modified, bool layoutOnly)
{
    if (modified && HasLogData()) {
        SetModifiedFlag(true);
        if (m_options.layoutSetsDirty || !layoutOnly)
            m_dataModified = true;
    } else {
        SetModifiedFlag(false);
        m_dataModified = false;
    }
}

QString CVelmoraDoc::GetTitle() const
{
    if (m_pathName.isEmpty())
        return QStringLiteral("Untitled");
    return QFileInfo(m_pathName).fileName();
}

void CVelmoraDoc::SetPathName(const QString& path)
{
    m_pathName = path;
    emit TitleChanged(GetWindowTitle());
}

void CVelmoraDoc::SendToAllTabs(const ViewMessage& message)
{
    if (m_paramsView)
        m_paramsView->SendToAllTabs(message);
}

void CVelmoraDoc::DeleteContents()
{
    StopPlayback();
    m_dashboardAwaitsSupport = false;
    if (!m_closing && m_paramsView)
        m_paramsView->ClearTabs();
    // The tree's items hold addresses bound to the log's records: they go with the log.
    if (m_paramTree)
        m_paramTree->ClearTreeParams();
    m_logData.RemoveAll();
    m_logData.Clear();
    // Nothing is left to stand at: the slider leaves the old log's range and position, which a
    // new recording would otherwise show beside its own newest values.
    m_playback.SetRange(0, 1);
    m_playback.SetPosition(0);
}

void CVelmoraDoc::ApplyGaugeTheme(int theme)
{
    SetGaugeTheme(theme);
    if (m_paramsView) {
        SendToAllTabs(ViewMsg::ForwardToGauges{WM_GAUGE_THEME_CHANGED});
        m_paramsView->update();
    }
}

void CVelmoraDoc::RefreshParamDescriptions()
{
    if (m_paramsView) {
        SendToAllTabs(ViewMsg::DescriptionsChanged{});
        SendToAllTabs(ViewMsg::ForwardToGauges{WM_DESCRIPTIONS_CHANGED});
    }
    if (m_paramTree)
        m_paramTree->RefreshItemTexts();
}

void CVelmoraDoc::ToggleE40EquivalenceRatio()
{
    m_options.e40EquivRatioInvert = !m_options.e40EquivRatioInvert;
    CDiagDB::SetE40EquivalenceRatio(m_options.e40EquivRatioInvert);
    g_PidRecordMgr.ReloadConverters(m_logData.GetAnalogInputs());
    m_logData.ComputeRanges();
    if (m_paramsView) {
        SendToAllTabs(ViewMsg::UnitsChanged{});
        SendToAllTabs(ViewMsg::ForwardToGauges{WM_UNITS_CHANGED});
    }
}

void CVelmoraDoc::ToggleExtendedDescriptions()
{
    m_options.extendedDescriptions = !m_options.extendedDescriptions;
    RefreshParamDescriptions();
}

void CVelmoraDoc::ApplyDisplayUnits(int units, int valueDisplayMode)
{
    const int position = GetPlaybackPosition();
    SetDisplayUnits(units);
    SetValueDisplayMode(valueDisplayMode);
    m_logData.ComputeRanges();
    if (m_paramsView) {
        SendToAllTabs(ViewMsg::UnitsChanged{});
        SendToAllTabs(ViewMsg::ForwardToGauges{WM_UNITS_CHANGED});
    }
    RefreshParamDescriptions();
    SetPlaybackPosition(position, true);
}

void CVelmoraDoc::ShowInfoTab()
{
    if (m_paramsView && !m_paramsView->FindTabView(CWebView::staticMetaObject))
        m_paramsView->AddNonParamViewTab(CWebView::staticMetaObject, QStringLiteral("Info"));
}

bool CVelmoraDoc::SaveModified()
{
    if (!m_modified)
        return true;
    // The log asked about is the log saved.
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    switch (m_prompts.AskSaveChanges(GetTitle())) {
    case IDocumentPrompts::Cancel: return false;
    case IDocumentPrompts::No: return true;
    case IDocumentPrompts::Yes: break;
    }
    return OnFileSave();
}

void CVelmoraDoc::OnCloseDocument()
{
    StopPlayback();
    // The tree takes the keyboard, so no view of the container is asked for anything while
    // the container goes.
    if (m_paramTree)
        m_paramTree->setFocus();
}

bool CVelmoraDoc::OnNewDocument()
{
    // From the recording's end to the empty document, what the link brings waits.
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    // A recording ends, with its own save question, before the log is given up: the save then
    // holds the whole recording, and the question is asked once.
    StopPlayback();
    if (!SaveModified())
        return false;
    DeleteContents();
    m_dataSource = SourceNone;
    m_toolInfo.Clear();
    m_vehicleInfo.Clear();
    m_holdsFile = false;
    SetPathName(QString());
    SetLayoutModified(false, false);
    // The line of the log before (a running time, a position) says nothing of the new one.
    SetStatusText(QString());
    ShowInfoTab();
    g_HighSpeedSerial = m_options.highSpeedSerial;
    // The tool and vehicle a running link already knows belong to the new document too.
    CloneCommToolInfo();
    CloneCommVehicleInfo(false);
    return true;
}

bool CVelmoraDoc::ReadBinaryLog(const std::string& path, std::string& message, QString& leftOut, bool& readInPart,
                                CTransferProgressDlg* progress)
{
    CBinaryLogFile reader;
    if (!reader.ReadHeader(path))
        return false;
    ShowProgress(progress, 50);
    m_dataSource = SourceLogFile;
    // A legacy log names neither its tool nor its vehicle: they are the legacy tuner's.
    m_toolInfo.SetXml(CBinaryLogFile::GetDefaultToolInfoXml());
    OnUpdateToolInfo();
    m_vehicleInfo.SetXml(CBinaryLogFile::GetDefaultVehicleInfoXml());
    OnUpdateVehicleInfo(false, false);
    ShowProgress(progress, 60);
    readInPart = !reader.ReadBody(&m_logData);
    if (readInPart)
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnOpenDocument", reader.GetErrorText());
    ShowProgress(progress, 80);
    if (!m_logData.HasSamples()) {
        message = readInPart ? reader.GetReadInPart() : "Log file was empty.";
        return true;
    }
    leftOut = LeftOutNotice(reader.GetPartBounds(), reader.GetReadInPart());
    if (m_paramTree)
        m_paramTree->UpdateParamsFromLogData();
    UpdatePlaybackRange(nullptr, nullptr, true);
    m_dashboardLoaded = false;
    message = "&nbsp;";
    return true;
}

bool CVelmoraDoc::ReadLogDocument(const std::string& path, std::string& message, QString& leftOut,
                                  CTransferProgressDlg* progress, CLogPreread* preread)
{
    const std::unique_ptr<CLogDocumentReader> parsed = ParseLogDocument(path, progress, preread);
    if (!parsed)
        return false;
    CLogDocumentReader& reader = *parsed;
    m_dataSource = SourceLogFile;
    if (const TiXmlElement* tool = reader.GetToolInfo()) {
        m_toolInfo.Clear();
        m_toolInfo.LinkEndChild(tool->Clone());
        OnUpdateToolInfo();
    }
    if (const TiXmlElement* vehicle = reader.GetVehicleInfo()) {
        m_vehicleInfo.Clear();
        m_vehicleInfo.LinkEndChild(vehicle->Clone());
        OnUpdateVehicleInfo(false, false);
    }
    bool dataReadable = true;
    if (reader.HasLogData()) {
        dataReadable = reader.ReadLogData(m_logData, nullptr);
        if (dataReadable) {
            ShowProgress(progress, 70);
            SpecifyLogVehicle();
        }
    }
    if (!dataReadable)
        message = "Log file contained invalid data.";
    ShowProgress(progress, 80);
    if (!m_logData.HasSamples()) {
        if (dataReadable)
            message = EmptyLogMessage(reader.GetPartBounds());
        return false;
    }
    AlignSampleSizes();
    leftOut = LeftOutNotice(reader.GetPartBounds());
    if (m_paramTree)
        m_paramTree->UpdateParamsFromLogData();
    // A log without its dashboard still plays: the user adds tabs for what to see.
    const TiXmlElement* layout = reader.GetLayout();
    // A dashboard the program does not read (beyond its bounds, or no XML TinyXML reads) is
    // there all the same: the log is whole, only its dashboard could not be restored.
    const bool hasLayout = layout || reader.IsLayoutLeftOut();
    if (hasLayout)
        ShowProgress(progress, 90);
    const bool restored = layout && m_paramsView && m_paramsView->ReadFromXml(layout);
    // The range is that of the parameters the tabs show, so it is taken once they are restored:
    // the slider spans the log as soon as it is open, and every tab starts at its first sample.
    UpdatePlaybackRange(nullptr, nullptr, true);
    // A log without its dashboard plays, but the file is not a whole log document: the user is
    // told so.
    if (!hasLayout)
        return false;
    message = restored ? "&nbsp;" : "Could not restore dashboard.";
    m_dashboardLoaded = true;
    return true;
}

// The file's text is parsed as it is read, and goes as soon as it is parsed: text and channels
// are never held together longer than the parse. The log the program was started with has been
// read while the window was built. None when the text could not be read.
std::unique_ptr<CLogDocumentReader> CVelmoraDoc::ParseLogDocument(const std::string& path,
                                                                  CTransferProgressDlg* progress, CLogPreread* preread)
{
    bool parsed = false;
    std::unique_ptr<CLogDocumentReader> reader;
    CProgressBand band(progress, 10, 70);
    if (preread && preread->Reads(path)) {
        reader = preread->Take(parsed, &band);
    } else {
        reader = std::make_unique<CLogDocumentReader>();
        parsed = reader->ReadFile(path, &band);
    }
    if (!parsed)
        reader.reset();
    return reader;
}

bool CVelmoraDoc::OpenDocumentFile(const QString& path)
{
    return OpenDocumentFile(path, nullptr);
}

bool CVelmoraDoc::OpenDocumentFile(const QString& path, std::unique_ptr<CLogPreread> preread)
{
    // A log that arrives meanwhile waits until this one is open.
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    // A recording ends, with its own save question, before the log is given up.
    StopPlayback();
    if (!SaveModified())
        return false;
    std::string message = "Log file was an invalid format.";
    QString leftOut;
    bool readInPart = false;
    bool success = false;
    const std::string file = path.toStdString();
    try {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnOpenDocument", "Loading " + file);
        const CWaitCursorGuard waitCursor;
        const std::unique_ptr<CTransferProgressDlg> progress = MakeProgressDialog(QStringLiteral("Loading ") + path);
        StopPlayback();
        if (m_dashboardList)
            m_dashboardList->SelectNewDashboard();
        DeleteContents();
        m_dataSource = SourceNone;
        m_toolInfo.Clear();
        m_vehicleInfo.Clear();
        ShowInfoTab();
        ShowOpeningPage();
        ShowProgress(progress.get(), 10);
        switch (KindOfLogFile(file, message)) {
        case LogFileKind::NotRegular: success = false; break;
        case LogFileKind::LegacyBinary:
            success = ReadBinaryLog(file, message, leftOut, readInPart, progress.get());
            break;
        case LogFileKind::Document:
            success = ReadLogDocument(file, message, leftOut, progress.get(), preread.get());
            break;
        }
        success = success && m_logData.HasSamples();
        ShowProgress(progress.get(), 100);
    } catch (...) {
        success = false;
        message = LoadResString(40);
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnOpenDocument");
    }
    const bool playable = m_logData.HasSamples();
    SetLayoutModified(false, false);
    // A file that cannot be read still becomes the document's file, so the title says which
    // one failed and it can be tried again; what was read of it is not that file's log, so
    // saving asks for a name. A log that plays without some parts of the file is that file's
    // (the user is told what a save leaves out); a log read only in part is not, so that a save
    // never writes it over the rest of the file without the user choosing the name.
    m_holdsFile = playable && !readInPart;
    SetPathName(path);
    emit RecentFilesChanged();
    // The playback and cursor keys go to the log's chart or gauges, not to the tab strip.
    if (m_paramsView)
        m_paramsView->FocusActiveView();
    ShowOpenedPage(success, message);
    TellAfterOpen(success ? QString() : OpenFailureText(message), playable ? leftOut : QString(),
                  success && m_options.showNotesOnOpen);
    return playable;
}

std::unique_ptr<CTransferProgressDlg> CVelmoraDoc::MakeProgressDialog(const QString& caption,
                                                                      CTransferProgressDlg::Cancel cancel) const
{
    // Only a document on screen shows how far a long open, save or export has come.
    if (!m_paramsView)
        return nullptr;
    return std::make_unique<CTransferProgressDlg>(m_paramsView->window(), caption, cancel);
}

void CVelmoraDoc::ShowProgress(CTransferProgressDlg* progress, int position)
{
    if (progress)
        progress->SetProgress(position);
}

bool CVelmoraDoc::IsOpenLog(const QString& path) const
{
    // Another name of the same file (relative, through a link) opens the same log; a held file
    // that has gone away is held no more.
    const QString held = QFileInfo(m_pathName).canonicalFilePath();
    return m_holdsFile && !held.isEmpty() && held == QFileInfo(path).canonicalFilePath();
}

void CVelmoraDoc::ShowOpeningPage()
{
    CInfoPageState& page = GetInfoPageState();
    page.SetInfoPageField("STATUS", "Opening File");
    page.SetInfoPageField("ERROR", "This may take a few minutes.");
    page.ShowInfoPage("GET_INFO.HTM", 5);
    page.RequestInfoTabActivation();
}

// The messages are the document's own texts, written as HTML.
void CVelmoraDoc::ShowOpenedPage(bool success, const std::string& message)
{
    CInfoPageState& page = GetInfoPageState();
    if (success) {
        page.ClearInfoTabActivation();
        page.SetInfoPageField("STATUS", "Log File Opened");
        page.SetInfoPageField("ERROR", message);
        page.ShowInfoPage("PLAY_BACK.HTM", 5);
    } else {
        page.ShowInfoPage("CRITICAL_FAILURE.HTM", 5);
        page.SetInfoPageField("FAILURE1", "Log File Error");
        // A failure may name the file, whose name is no HTML.
        page.SetInfoPageField("FAILURE2", EscapeHtml(message));
    }
}

QString CVelmoraDoc::OpenFailureText(const std::string& message)
{
    g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnOpenDocument", message);
    return QStringLiteral("Log File Error\n%1").arg(QString::fromStdString(message));
}

// What the user is told of an open comes once the window shows the log (or the cleared document),
// not in the middle of opening it, and one window after the other, each after the one before
// has closed: why the file failed, which parts the log opened without (before anything can be
// saved), then the notes.
void CVelmoraDoc::TellAfterOpen(const QString& failure, const QString& leftOut, bool showNotes)
{
    if (failure.isEmpty() && leftOut.isEmpty() && !showNotes)
        return;
    QTimer::singleShot(0, this, [this, failure, leftOut, showNotes] {
        const CLinkResultGate::Hold linkResultsWait(m_linkResults);
        if (!failure.isEmpty())
            m_prompts.Message(failure, IDocumentPrompts::Stop);
        if (!leftOut.isEmpty())
            m_prompts.Message(leftOut, IDocumentPrompts::Exclamation);
        if (showNotes)
            OnCommand(ID_SHOW_LOG_NOTES);
    });
}

// A log that opens without some of its parts loses them with the next save, and a log read only
// in part (readInPart says how far) the rest of its file: the notice names them. The parts come
// from the file, and so do the texts naming them. Empty when the log is the whole file.
QString CVelmoraDoc::LeftOutNotice(const CLogPartBounds& bounds, const std::string& readInPart)
{
    if (!bounds.LeftOutAny() && readInPart.empty())
        return QString();
    QString text = QString::fromStdString(readInPart);
    if (bounds.LeftOutAny()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += LeftOutParts(bounds);
    }
    // A save asks for the name of a log read only in part (OpenDocumentFile).
    text += readInPart.empty()
                ? QStringLiteral("\n\nSaving the log will not keep them: save it under another name to "
                                 "keep this file as it is.")
                : QStringLiteral("\n\nSaving the log asks for a name: save it under another name to keep "
                                 "this file as it is.");
    return text;
}

// A log with no samples to play may have had them in the parts left out: the message names them.
std::string CVelmoraDoc::EmptyLogMessage(const CLogPartBounds& bounds)
{
    std::string message = "Log file was empty.";
    if (bounds.LeftOutAny())
        message += "\n" + LeftOutParts(bounds).toStdString();
    return message;
}

QString CVelmoraDoc::LeftOutParts(const CLogPartBounds& bounds)
{
    QString text = QStringLiteral("Some parts of this log could not be read and are left out:");
    for (const CLogPartBounds::LeftOutPart& part : bounds.GetTold()) {
        std::string line = "the " + bounds.Describe(part);
        if (!part.reason.empty())
            line += ": " + part.reason;
        text += QLatin1Char('\n') + CStoredText::DecodeShown(line) + QLatin1Char('.');
    }
    const size_t more = bounds.GetLeftOutCount() - bounds.GetTold().size();
    if (more > 0)
        text += QStringLiteral("\nand %1 more.").arg(more);
    return text;
}

// A log whose vehicle is not known is taken for one of the most common tuner's.
void CVelmoraDoc::SpecifyLogVehicle()
{
    CVehicleIdentifier vehicle = m_logData.GetVehicleIdentifier();
    if (!vehicle.IsValid())
        vehicle.ParsePartNum("R4100");
    SpecifyVehicle(vehicle.GetVin(), vehicle.GetCalId(), vehicle, false, false);
}

bool CVelmoraDoc::IsLd2Vehicle() const
{
    try {
        return m_liveData.GetEcu().GetBusType() == kBusLd2;
    } catch (...) {
        return false; // a vehicle of no known family
    }
}

void CVelmoraDoc::AlignSampleSizes()
{
    // Older logs may store a parameter's samples with another byte count than its definition
    // now has; the samples are read with the definition's size. An LD2 vehicle's parameters
    // are sized by what the tool streamed, not by their definitions.
    if (IsLd2Vehicle())
        return;
    for (int32_t index = 0; index < m_logData.GetChannelCount(); ++index) {
        CParamDescriptor* channel = m_logData.GetChannel(index);
        if (!channel)
            break;
        const CPidRecord* record = channel->GetPidRecord();
        if (!record || channel->IsEmpty())
            continue;
        const uint16_t size = record->GetSize();
        // A size the sample store cannot hold would cut values: those samples stay as read.
        if (size == 0 || size > CParamValue::kMaxRawBytes)
            continue;
        if (size != channel->GetSample(0).GetRawCount()) {
            channel->SetSampleSize(static_cast<uint8_t>(size));
            channel->ComputeRange();
        }
    }
}

bool CVelmoraDoc::OnSaveDocument(const QString& path)
{
    m_saveError.clear();
    try {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::OnSaveDocument", "Saving " + path.toStdString());
        const CWaitCursorGuard waitCursor;
        const std::unique_ptr<CTransferProgressDlg> progress = MakeProgressDialog(QStringLiteral("Saving ") + path);
        ShowProgress(progress.get(), 10);
        const std::unique_ptr<TiXmlElement> toolInfo = CopyElement(m_toolInfo, "//ravl_version");
        const std::unique_ptr<TiXmlElement> vehicleInfo = CopyElement(m_vehicleInfo, "//get_vehicle_id");
        ShowProgress(progress.get(), 20);
        // A running link's analog inputs are the ones the samples were taken with.
        CloneCommToolInfo();
        std::unique_ptr<TiXmlElement> layout;
        if (m_paramsView)
            layout.reset(m_paramsView->WriteAsXml());
        // The text is compressed, enciphered and written as it is made, so the samples' text is
        // never held whole: the bar moves with the samples written, through the steps of the
        // log and the dashboard at once.
        CProgressBand band(progress.get(), 20, 100);
        const auto write = [&](const CSlicedText::Receiver& receiver) {
            CLogDocumentWriter::Write(receiver, toolInfo.get(), vehicleInfo.get(), m_logData, layout.get(), &band);
        };
        CSecureFile file;
        if (!file.SaveText(write, path.toStdString())) {
            m_saveError = file.GetSaveError();
            return false;
        }
        ShowProgress(progress.get(), 100);
        SetLayoutModified(false, false);
        return true;
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnSaveDocument");
    }
    return false;
}

// From the file window to the last message, what the link brings waits: the log saved is the
// one the user chose to save, under the name given.
bool CVelmoraDoc::DoSave(const QString& path)
{
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    QString name = path;
    if (name.isEmpty()) {
        const QString suggested = m_pathName.isEmpty() ? GetTitle() + QStringLiteral(".log") : m_pathName;
        const QString folder = QString::fromStdString(
            g_AppFolders.GetLastFolder().empty() ? g_AppFolders.GetDataPath("", "logs") : g_AppFolders.GetLastFolder());
        name = m_prompts.PromptFileName(QStringLiteral("Save As"), folder, suggested, LogFileTypes(),
                                        QLatin1String(kLogSuffix), false);
        if (name.isEmpty())
            return false;
        g_AppFolders.SetLastFolder(name.toStdString());
    }
    if (m_options.showNotesOnClose && !PromptLogNotes())
        return false;
    // The container keeps the previous file until the new one is complete, so a failed save
    // destroys nothing; the document keeps its path and stays modified.
    if (!OnSaveDocument(name)) {
        QString text = QStringLiteral("The log could not be saved as %1.").arg(name);
        if (!m_saveError.empty())
            text += QLatin1Char('\n') + QString::fromStdString(m_saveError);
        m_prompts.Message(text, IDocumentPrompts::Stop);
        return false;
    }
    m_dashboardLoaded = true;
    m_holdsFile = true;
    SetPathName(name);
    emit RecentFilesChanged();
    return true;
}

bool CVelmoraDoc::OnFileSave()
{
    const QFileInfo info(m_pathName);
    if (!m_holdsFile || m_pathName.isEmpty() || !info.exists() || !info.isWritable())
        return DoSave(QString());
    return DoSave(m_pathName);
}

bool CVelmoraDoc::OnFileSaveAs()
{
    return DoSave(QString());
}

bool CVelmoraDoc::PromptLogNotes()
{
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    std::string notes = m_logData.GetNotes();
    switch (m_prompts.EditLogNotes(notes)) {
    case IDocumentPrompts::NotesAnswer::Cancelled: return false;
    // Notes too long to edit were only shown: OK goes on (with the save that showed them) and
    // changes nothing.
    case IDocumentPrompts::NotesAnswer::Kept: return true;
    case IDocumentPrompts::NotesAnswer::Edited: break;
    }
    m_logData.SetNotes(std::move(notes));
    SetLayoutModified(true, false);
    return true;
}

// From the file window to the last row, what the link brings waits: the export writes the log
// shown when the user chose it, under the name given.
bool CVelmoraDoc::OnFileExportToCSV()
{
    const CLinkResultGate::Hold linkResultsWait(m_linkResults);
    if (!m_logData.HasSamples()) {
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnFileExportToCSV", "LOG HAD NO DATA?");
        return false;
    }
    QString suggested = QStringLiteral("Export.csv");
    if (!m_pathName.isEmpty()) {
        // Only the log's own suffix goes: a ".log" elsewhere in the path names a folder or is
        // part of the name.
        const QString logSuffix = QLatin1Char('.') + QLatin1String(kLogSuffix);
        const bool endsInLog =
            m_pathName.size() > logSuffix.size() && m_pathName.endsWith(logSuffix, Qt::CaseInsensitive);
        suggested = (endsInLog ? m_pathName.chopped(logSuffix.size()) : m_pathName) + QStringLiteral(".csv");
    }
    const QString folder = QString::fromStdString(g_AppFolders.GetDataPath("", ""));
    const QList<FileType> types = {{QStringLiteral("CSV Files (*.csv)"), {QStringLiteral("*.csv")}},
                                   {QStringLiteral("All Files (*)"), {QStringLiteral("*")}}};
    const QString path = m_prompts.PromptFileName(QStringLiteral("Export to CSV"), folder, suggested, types,
                                                  QStringLiteral("csv"), false);
    if (path.isEmpty())
        return false;
    // A wide log makes gigabytes: the export shows how far it has come, keeps the window
    // answering and may be cancelled, which leaves the file that was there.
    const std::unique_ptr<CTransferProgressDlg> progress =
        MakeProgressDialog(QStringLiteral("Exporting ") + path, CTransferProgressDlg::Cancel::Offered);
    CProgressBand band(progress.get(), 0, 100);
    return m_logData.ExportToCSV(path.toStdString(), &band);
}
