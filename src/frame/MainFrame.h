#pragma once
// The main window: the dashboard container in its middle, the menu bar, the "File and Edit",
// "Playback" and "Dashboard" toolbars, the status bar with its connection pane and the "PIDs"
// pane at the left. Commands follow the document's state; files dropped on it open as logs.
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class CLayoutComboBox;
class CLogPreread;
class CParamTreePane;
class CParamsView;
class CPlaybackSliderCtrl;
class CStatusBarPaneEx;
class CVelmoraDoc;
class CWebDialog;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class CSettingsStore;
class QToolBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kRecentFileCount = 4;
    static constexpr int kCommandUpdateMs = 200;

    CMainFrame(CVelmoraDoc& document, CSettingsStore& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The one main window of the program, or none.
    static CMainFrame* GetMainFrame();

    CParamsView* GetParamsView() const { return m_paramsView; }
    CPlaybackSliderCtrl* GetPlaybackSliderCtrl() const { return m_playbackSlider; }
    CLayoutComboBox* GetLayoutComboBoxCtrl() const { return m_layoutComboBox; }
    QDockWidget* GetParamsPane() const { return m_paramsPane; }
    CParamTreePane* GetParamTreePane() const { return m_paramTreePane; }
    QStringList GetRecentFiles() const { return m_recentFiles; }
    // The menu or toolbar entry of a command (FrameCommands.h), or null.
    QAction* FindCommand(int command) const { return m_commands.value(command, nullptr); }

    // The text of the status bar's message pane.
    QString GetStatusBarText() const;
    void SetStatusBarText(const QString& text);
    // The tuner link's state: 2 error (a transfer in progress), 3 link good, anything else
    // disconnected. The pane changes only when the state does.
    void SetConnectionState(int state);
    int GetConnectionState() const { return m_connectionState; }
    QString GetConnectionText() const;

    // A result the communications thread relays (WM_COMM_RESULT): a relay id with the reply
    // text that came with it, or none. The document runs the id's result handler.
    void OnCommResultMessage(int id, const std::string* text);

    // Restores the size, place and maximised state of the last run, then shows the window.
    void ShowWindowFromSavedPosition();

    // Asks for a log and opens it; the file dialog starts in the last folder used, else "logs".
    void OnFileOpen();
    // Opens a log by name, as a command-line argument, a dropped file or a recent file does.
    bool OpenLog(const QString& path);
    // The log the program was started with, whose read began before the window was built.
    bool OpenLog(const QString& path, std::unique_ptr<CLogPreread> preread);
    // Shows the help at its contents in a window of its own beside the main window, which stays
    // usable; asked again, the open help window comes forward.
    void OnHelpTopics();
    // "About Velmora..." is handled by the application.
    void SetAboutHandler(std::function<void()> handler) { m_aboutHandler = std::move(handler); }
    // Enables and ticks every command from the document's state.
    void UpdateCommands();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateStatusBar();
    void ShowConnectionState(int state);
    void CreateMenus();
    void CreateToolBars();
    void CreateParamsPane();
    QAction* AddCommand(QMenu* menu, int command);
    QAction* MakeCommand(int command);
    QMenu* AddCommandMenu(QMenu* parent, const QString& title, std::initializer_list<int> commands);
    QToolBar* CreateToolBar(const QString& title, std::initializer_list<int> commands);
    void OnFrameCommand(int command);
    void AddRecentFile(const QString& path);
    void RebuildRecentMenu();

    CVelmoraDoc& m_document;
    CSettingsStore& m_settings;
    CParamsView* m_paramsView;
    QLabel* m_messagePane = nullptr;
    CStatusBarPaneEx* m_connectionPane = nullptr;
    int m_connectionState = 0;
    CPlaybackSliderCtrl* m_playbackSlider = nullptr;
    CLayoutComboBox* m_layoutComboBox = nullptr;
    QDockWidget* m_paramsPane = nullptr;
    CParamTreePane* m_paramTreePane = nullptr;
    QList<QToolBar*> m_toolBars;
    QMap<int, QAction*> m_commands;
    QMenu* m_recentMenu = nullptr;
    QStringList m_recentFiles;
    std::function<void()> m_aboutHandler;
    // The help window while it is open: a child of this window, so it goes with it.
    QPointer<CWebDialog> m_helpWindow;
};

// The main window's playback slider and dashboard list, or null without a main window.
CPlaybackSliderCtrl* GetPlaybackSlider();
CLayoutComboBox* GetLayoutComboBox();
