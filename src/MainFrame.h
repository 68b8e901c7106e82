#pragma once
// The main window: the dashboard container in its middle, the File and Help menus, the window
// title of the document, the recent-file list, and files dropped on it open as logs.
#include <QMainWindow>
#include <QStringList>

#include <functional>

class CParamsView;
class CPlaybackSliderCtrl;
class QLabel;
class CVelmoraDoc;
class QAction;
class QMenu;
class QSettings;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kRecentFileCount = 4;

    CMainFrame(CVelmoraDoc& document, QSettings& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The one main window of the program, or none.
    static CMainFrame* GetMainFrame();
    CPlaybackSliderCtrl* GetPlaybackSliderCtrl() const { return m_playbackSlider; }
    // The text of the status bar's message pane.
    QString GetStatusBarText() const;
    void SetStatusBarText(const QString& text);

    CParamsView* GetParamsView() const { return m_paramsView; }
    QStringList GetRecentFiles() const { return m_recentFiles; }
    // Asks for a log and opens it; the file dialog starts in the last folder used, else "logs".
    void OnFileOpen();
    // Opens a log by name, as a command-line argument, a dropped file or a recent file does.
    bool OpenLog(const QString& path);
    // "About Velmora..." is handled by the application.
    void SetAboutHandler(std::function<void()> handler) { m_aboutHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void UpdateCommands();
    void AddRecentFile(const QString& path);
    void RebuildRecentMenu();

    CVelmoraDoc& m_document;
    QSettings& m_settings;
    CParamsView* m_paramsView;
    CPlaybackSliderCtrl* m_playbackSlider = nullptr;
    QLabel* m_messagePane = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_notesAction = nullptr;
    QStringList m_recentFiles;
    std::function<void()> m_aboutHandler;
};

// The main window's playback slider, or null without a main window.
CPlaybackSliderCtrl* GetPlaybackSlider();
