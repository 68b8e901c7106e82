/*
 * Builds the main window around the document: the parameters view in the middle, then the status
 * bar, menus, toolbars and parameter pane. It keeps them in step with the document through the
 * document's signals and a timer that reruns UpdateCommands every 200 ms. While this window lives,
 * the document holds its views, tree and dashboard list, and the destructor takes them back. Logs
 * arrive by the Open dialog, a dropped file or the recent list, all through OpenLog. A file-scope
 * pointer to the last window built serves the free accessors at the end.
 */
#include "frame/MainFrame.h"

#include "app/FrameCommands.h"
#include "app/LogPreread.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "frame/LampIcon.h"
#include "frame/LayoutComboBox.h"
#include "frame/MainFramePrompts.h"
#include "frame/PlaybackSliderCtrl.h"
#include "frame/StatusBarPaneEx.h"
#include "frame/StatusBarText.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/pages/WebDialog.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreePane.h"
#include "views/tree/ParamTreeView.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>

namespace {

// Settings keys; the two placement keys share the "Window Placement" group.
const char* const kRecentFilesKey = "Recent File List";
const char* const kWindowPlacementKey = "Window Placement/geometry";
const char* const kWindowStateKey = "Window Placement/state";

// The last main window built, cleared by its own destructor; every free function below reads it
// and does nothing, or returns nothing, while it is null.
CMainFrame* s_mainFrame = nullptr;

} // namespace

CMainFrame::CMainFrame(CVelmoraDoc& document, CSettingsStore& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_document(document)
    , m_settings(settings)
    , m_paramsView(new CParamsView(this))
{
    s_mainFrame = this;
    setCentralWidget(m_paramsView);
    m_document.SetParamsView(m_paramsView);
    setAcceptDrops(true);
    resize(1024, 720);
    // The stored list is loaded before CreateMenus, whose recent menu is built from it, and is cut
    // to the first four entries however many were saved.
    m_recentFiles = m_settings.value(QString::fromLatin1(kRecentFilesKey)).toStringList().mid(0, kRecentFileCount);
    CreateStatusBar();
    connect(&m_document.GetPlayback(), &CPlaybackModel::StatusTextChanged, this, &CMainFrame::SetStatusBarText);
    CreateMenus();
    CreateToolBars();
    CreateParamsPane();
    // The sink captures this window; the destructor clears it, so the view cannot call back into a
    // destroyed frame.
    m_paramsView->SetConnectionStateSink([this](int state) { SetConnectionState(state); });
    setWindowTitle(m_document.GetWindowTitle());
    connect(&m_document, &CVelmoraDoc::TitleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        UpdateCommands();
    });
    // The document only signals; the path it holds at that moment is what goes to the front of the
    // list.
    connect(&m_document, &CVelmoraDoc::RecentFilesChanged, this, [this] { AddRecentFile(m_document.GetPathName()); });
    // Like an idle update: the toolbar buttons follow the document while it plays or records.
    auto* commandTimer = new QTimer(this);
    connect(commandTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    commandTimer->start(kCommandUpdateMs);
    // Runs after CreateToolBars and CreateParamsPane, because UpdateCommands uses the slider and
    // the dashboard list without checking them for null.
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    // The document and the tree stop holding this window's widgets before those widgets are
    // destroyed with it.
    m_document.SetDashboardList(nullptr);
    m_document.SetParamTreeView(nullptr);
    m_paramTreePane->GetTree()->SetParamsView(nullptr);
    m_document.SetParamsView(nullptr);
    m_paramsView->SetConnectionStateSink(nullptr);
    // Another window built later may own the pointer by now; only this window's own entry is
    // cleared.
    if (s_mainFrame == this)
        s_mainFrame = nullptr;
}

CMainFrame* CMainFrame::GetMainFrame()
{
    return s_mainFrame;
}

void CMainFrame::CreateStatusBar()
{
    m_messagePane = new QLabel(this);
    statusBar()->addWidget(m_messagePane, 1);
    m_connectionPane = new CStatusBarPaneEx(this);
    statusBar()->addPermanentWidget(m_connectionPane);
    // m_connectionState starts at 0, so state 1 passes the equality check in SetConnectionState
    // and the pane gets its disconnected text and lamp at once; a 0 here would return early and
    // leave the pane empty.
    SetConnectionState(1);
}

void CMainFrame::CreateParamsPane()
{
    m_paramsPane = new QDockWidget(QString::fromStdString(LoadResString(131)), this);
    m_paramsPane->setObjectName(QStringLiteral("PIDs"));
    // Neither closed nor floated: the parameters are always at hand at the left.
    m_paramsPane->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_paramTreePane = new CParamTreePane(m_paramsPane);
    m_paramTreePane->GetTree()->SetParamsView(m_paramsView);
    m_document.SetParamTreeView(m_paramTreePane->GetTree());
    m_paramsPane->setWidget(m_paramTreePane);
    addDockWidget(Qt::LeftDockWidgetArea, m_paramsPane);
    // Run just after the resize to 1024 pixels, this gives the pane 1024 / 4 = 256 pixels.
    resizeDocks({m_paramsPane}, {width() / 4}, Qt::Horizontal);
}

QString CMainFrame::GetStatusBarText() const
{
    return m_messagePane->text();
}

void CMainFrame::SetStatusBarText(const QString& text)
{
    m_messagePane->setText(text);
}

void CMainFrame::SetConnectionState(int state)
{
    // A repeated state changes nothing and is not passed on to the document.
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    ShowConnectionState(state);
    m_document.OnConnectionStateChanged(state);
}

void CMainFrame::ShowConnectionState(int state)
{
    // Each of the three cases sets both the text and a lamp of its own colour, so every value
    // outside 2 and 3 looks the same.
    if (state == 2) {
        m_connectionPane->SetText(QString::fromStdString(LoadResString(58)));
        m_connectionPane->SetIcon(LampIcon(QColor(0xF0, 0xB0, 0x20)));
    } else if (state == 3) {
        m_connectionPane->SetText(QString::fromStdString(LoadResString(27)));
        m_connectionPane->SetIcon(LampIcon(QColor(0x30, 0xB0, 0x40)));
    } else {
        m_connectionPane->SetText(QString::fromStdString(LoadResString(34)));
        m_connectionPane->SetIcon(LampIcon(QColor(0xC0, 0x30, 0x30)));
    }
}

QString CMainFrame::GetConnectionText() const
{
    return m_connectionPane->GetText();
}

void CMainFrame::OnCommResultMessage(int id, const std::string* text)
{
    // A reply text goes to the result handler; without one, the id alone is relayed.
    if (text)
        m_document.OnCommResult(id, *text);
    else
        m_document.OnCommRelay(id);
    // A result can change what the document allows, so the commands are refreshed without waiting
    // for the timer.
    UpdateCommands();
}

void CMainFrame::ShowWindowFromSavedPosition()
{
    // With nothing saved, the byte array is empty and the restore leaves the window at the 1024 by
    // 720 set in the constructor.
    restoreGeometry(m_settings.value(QString::fromLatin1(kWindowPlacementKey)).toByteArray());
    restoreState(m_settings.value(QString::fromLatin1(kWindowStateKey)).toByteArray());
    show();
}

void CMainFrame::OnFileOpen()
{
    const std::string& last = g_AppFolders.GetLastFolder();
    // An empty last folder means no log was chosen yet, so the dialog starts in the data path's
    // "logs" folder.
    const std::string folder = last.empty() ? g_AppFolders.GetDataPath("", "logs") : last;
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::DoPromptFileName", "Opening log folder " + folder);
    const std::unique_ptr<QFileDialog> dialog =
        CMainFramePrompts::MakeFileDialog(this, QStringLiteral("Open"), QString::fromStdString(folder), QString(),
                                          LogFileTypes(), QFileDialog::AcceptOpen);
    // A cancelled dialog, or one with no selection, gives an empty path and opens nothing.
    const QString path = dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    if (!path.isEmpty()) {
        // The chosen file's full path is stored as the last folder.
        g_AppFolders.SetLastFolder(path.toStdString());
        OpenLog(path);
    }
    // Runs whether or not a file was chosen.
    g_AppFolders.ChangeFolder("");
}

bool CMainFrame::OpenLog(const QString& path)
{
    return OpenLog(path, nullptr);
}

bool CMainFrame::OpenLog(const QString& path, std::unique_ptr<CLogPreread> preread)
{
    // The log on screen is not read again: its position, its changes and its tabs stay.
    if (m_document.IsOpenLog(path))
        return true;
    // The commands are refreshed whether the open succeeded or failed.
    const bool opened = m_document.OpenDocumentFile(path, std::move(preread));
    UpdateCommands();
    return opened;
}

void CMainFrame::AddRecentFile(const QString& path)
{
    // An unnamed document adds nothing to the list.
    if (path.isEmpty())
        return;
    // Removing the path before prepending keeps it only once. For example, with A, B, C, D listed,
    // opening C gives C, A, B, D, while opening E gives E, A, B, C, D, cut to E, A, B, C.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    m_recentFiles = m_recentFiles.mid(0, kRecentFileCount);
    m_settings.setValue(QString::fromLatin1(kRecentFilesKey), m_recentFiles);
    RebuildRecentMenu();
}

void CMainFrame::RebuildRecentMenu()
{
    m_recentMenu->clear();
    for (int i = 0; i < m_recentFiles.size(); ++i) {
        const QString path = m_recentFiles[i];
        // The path is captured by value, so each entry opens the path it showed when the menu was
        // built; the numbers 1 to 4 are the entries' mnemonics.
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this, [this, path] { OpenLog(path); });
    }
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The placement is stored before the save question, so it is kept even when the user then
    // cancels the close.
    m_settings.setValue(QString::fromLatin1(kWindowPlacementKey), saveGeometry());
    m_settings.setValue(QString::fromLatin1(kWindowStateKey), saveState());
    // A recording ends, with its own save question, before the log is given up.
    m_document.StopPlayback();
    if (m_document.SaveModified()) {
        m_document.OnCloseDocument();
        // The help goes with the program.
        if (m_helpWindow)
            m_helpWindow->close();
        event->accept();
    } else {
        // The user cancelled the save question: the window stays open with its log.
        event->ignore();
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag that carries URLs is accepted here; dropEvent decides what is opened.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is used, and only a local file; any other drop is left unaccepted.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        OpenLog(urls.first().toLocalFile());
        event->acceptProposedAction();
    }
}

CPlaybackSliderCtrl* GetPlaybackSlider()
{
    return s_mainFrame ? s_mainFrame->GetPlaybackSliderCtrl() : nullptr;
}

CLayoutComboBox* GetLayoutComboBox()
{
    return s_mainFrame ? s_mainFrame->GetLayoutComboBoxCtrl() : nullptr;
}

void SetStatusBarText(const QString& text)
{
    if (s_mainFrame)
        s_mainFrame->SetStatusBarText(text);
}

QString GetStatusBarText()
{
    return s_mainFrame ? s_mainFrame->GetStatusBarText() : QString();
}

QString SwapStatusBarText(const QString& text)
{
    // Without a main window nothing is set and the previous text is empty.
    if (!s_mainFrame)
        return QString();
    // The text returned is the one shown before, so a caller can put it back after a temporary
    // message.
    QString previous = s_mainFrame->GetStatusBarText();
    s_mainFrame->SetStatusBarText(text);
    return previous;
}
