#include "MainFrame.h"

#include "PlaybackSliderCtrl.h"
#include "StatusBarText.h"
#include "VelmoraDoc.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "views/ParamsView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

namespace {

const char* const kRecentFilesKey = "Recent File List";

CMainFrame* s_mainFrame = nullptr;

} // namespace

CMainFrame::CMainFrame(CVelmoraDoc& document, QSettings& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_document(document)
    , m_settings(settings)
    , m_paramsView(new CParamsView(this))
{
    s_mainFrame = this;
    setCentralWidget(m_paramsView);
    m_messagePane = new QLabel(this);
    statusBar()->addWidget(m_messagePane, 1);
    QToolBar* playback = addToolBar(QStringLiteral("Playback"));
    playback->setObjectName(QStringLiteral("Playback"));
    m_playbackSlider = new CPlaybackSliderCtrl(playback);
    playback->addWidget(m_playbackSlider);
    connect(m_playbackSlider, &QAbstractSlider::actionTriggered, this,
            [this] { m_document.OnSliderScroll(); });
    m_document.SetParamsView(m_paramsView);
    setAcceptDrops(true);
    resize(1024, 720);
    m_recentFiles = m_settings.value(QString::fromLatin1(kRecentFilesKey)).toStringList().mid(0, kRecentFileCount);
    CreateMenus();
    setWindowTitle(m_document.GetWindowTitle());
    connect(&m_document, &CVelmoraDoc::TitleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        UpdateCommands();
    });
    connect(&m_document, &CVelmoraDoc::RecentFilesChanged, this,
            [this] { AddRecentFile(m_document.GetPathName()); });
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    if (s_mainFrame == this)
        s_mainFrame = nullptr;
}

CMainFrame* CMainFrame::GetMainFrame()
{
    return s_mainFrame;
}

QString CMainFrame::GetStatusBarText() const
{
    return m_messagePane->text();
}

void CMainFrame::SetStatusBarText(const QString& text)
{
    m_messagePane->setText(text);
}

CPlaybackSliderCtrl* GetPlaybackSlider()
{
    return s_mainFrame ? s_mainFrame->GetPlaybackSliderCtrl() : nullptr;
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
    if (!s_mainFrame)
        return QString();
    QString previous = s_mainFrame->GetStatusBarText();
    s_mainFrame->SetStatusBarText(text);
    return previous;
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open Log..."), this, &CMainFrame::OnFileOpen);
    open->setShortcut(QKeySequence::Open);
    m_saveAction = file->addAction(QStringLiteral("&Save Log"), this, [this] { m_document.OnFileSave(); });
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAsAction = file->addAction(QStringLiteral("Save Log &As..."), this, [this] { m_document.OnFileSaveAs(); });
    m_exportAction =
        file->addAction(QStringLiteral("Export to &CSV..."), this, [this] { m_document.OnFileExportToCSV(); });
    m_notesAction = file->addAction(QStringLiteral("Show &Log Notes"), this, [this] { m_document.PromptLogNotes(); });
    file->addSeparator();
    m_recentMenu = file->addMenu(QStringLiteral("Recent File"));
    RebuildRecentMenu();
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setShortcut(QKeySequence::Quit);
    // Commands follow the document's state whenever the menu opens.
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About Velmora..."), this, [this] {
        if (m_aboutHandler)
            m_aboutHandler();
    });
}

void CMainFrame::UpdateCommands()
{
    const bool samples = m_document.HasLogData();
    const bool stopped = m_document.IsStopped();
    m_saveAction->setEnabled(samples && stopped && m_document.IsModified());
    m_saveAsAction->setEnabled(samples && stopped);
    m_exportAction->setEnabled(samples && stopped);
    m_notesAction->setEnabled(samples);
}

void CMainFrame::OnFileOpen()
{
    const std::string& last = g_AppFolders.GetLastFolder();
    const std::string folder = last.empty() ? g_AppFolders.GetDataPath("", "logs") : last;
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::DoPromptFileName", "Opening log folder " + folder);
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString::fromStdString(folder),
                                                      QStringLiteral("Velmora Files(*.log *.xml)"));
    if (!path.isEmpty()) {
        g_AppFolders.SetLastFolder(path.toStdString());
        OpenLog(path);
    }
    g_AppFolders.ChangeFolder("");
}

bool CMainFrame::OpenLog(const QString& path)
{
    const bool opened = m_document.OpenDocumentFile(path);
    UpdateCommands();
    return opened;
}

void CMainFrame::AddRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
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
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path), this, [this, path] { OpenLog(path); });
    }
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_document.SaveModified())
        event->accept();
    else
        event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        OpenLog(urls.first().toLocalFile());
        event->acceptProposedAction();
    }
}
