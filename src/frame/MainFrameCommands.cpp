// The main window's menus and toolbars: one action per command, shared by the menu and the
// toolbar, enabled and ticked from the document's state.
#include "frame/MainFrame.h"

#include "app/FrameCommands.h"
#include "app/VelmoraDoc.h"
#include "frame/LampIcon.h"
#include "frame/LayoutComboBox.h"
#include "frame/PlaybackSliderCtrl.h"
#include "util/StringTable.h"
#include "views/ViewCommands.h"
#include "views/pages/WebDialog.h"
#include "views/tree/ParamTreePane.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// One row of the command table: how an action's text, tips and icon are made for a command id.
struct CommandInfo
{
    // The command id; the table is searched by it, and the first matching row wins.
    int id;
    const char* text; // menu text; toolbar-only commands show their tip
    const char* tip; // tool tip and status-bar prompt
    // A name looked up in the desktop's icon theme; null means the command has no icon at all.
    const char* themeIcon;
    // Used only when the theme has no icon of that name.
    QStyle::StandardPixmap fallbackIcon;
};

// Marks rows with no standard pixmap; CommandIcon never passes it to the style, because rows with
// it either have no theme name or, like Record, get a lamp instead.
constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

// clang-format off
const CommandInfo kCommands[] = {
    {ID_FILE_OPEN, "&Open Log\tCtrl+O", "Open a saved log file.", "document-open", QStyle::SP_DialogOpenButton},
    {ID_FILE_SAVE, "&Save Log\tCtrl+S", "Save the current log data.", "document-save", QStyle::SP_DialogSaveButton},
    {ID_FILE_SAVE_AS, "Save Log &As...", "", nullptr, kNoIcon},
    {ID_EXPORT_TO_CSV, "Export to &CSV...", "", nullptr, kNoIcon},
    {ID_DOWNLOAD_LOG_DATA, "Download &Log Data", "Download a log from the tool.", "go-down", QStyle::SP_ArrowDown},
    {ID_REAL_TIME_DATA_MODE, "Real Time &Data Mode", "Real Time Data Mode (D Key)", "view-media-visualization", QStyle::SP_ComputerIcon},
    {ID_REQUERY_VEHICLE_INFO, "Re-&query Vehicle Info", "Re-query vehicle info via the tool.", "view-refresh", QStyle::SP_BrowserReload},
    {ID_DISCONNECT_FROM_TOOL, "Disconnect &from Tool", "Disconnect from the Tool.", "network-offline", QStyle::SP_DialogCancelButton},
    {ID_RECONNECT_TO_TOOL, "Reconnect &to Tool", "Reconnect to the Tool.", "network-wired", QStyle::SP_DialogApplyButton},
    {ID_APP_EXIT, "E&xit", "", nullptr, kNoIcon},
    {ID_ADD_CHART_TAB, "Add &Chart Tab", "Add a new chart tab.", "office-chart-line", QStyle::SP_FileDialogContentsView},
    {ID_ADD_GAUGE_TAB, "Add &Gauge Tab", "Add a new gauge tab.", "speedometer", QStyle::SP_FileDialogDetailedView},
    {ID_DELETE_TAB, "Delete &Tab", "Delete the current tab.", "tab-close", QStyle::SP_TrashIcon},
    {ID_PLAYBACK_REWIND, "&Rewind", "Rewind (W Key)", "media-seek-backward", QStyle::SP_MediaSeekBackward},
    {ID_PLAYBACK_RECORD, "Re&cord", "Record (R Key)", "media-record", kNoIcon},
    {ID_PLAYBACK_PLAY, "&Play", "Play (P Key)", "media-playback-start", QStyle::SP_MediaPlay},
    {ID_PLAYBACK_PAUSE, "P&ause", "Pause (P Key)", "media-playback-pause", QStyle::SP_MediaPause},
    {ID_PLAYBACK_STOP, "&Stop", "Stop (S Key)", "media-playback-stop", QStyle::SP_MediaStop},
    {ID_PLAYBACK_FAST_FORWARD, "&Fast Forward", "Fast Forward (F Key)", "media-seek-forward", QStyle::SP_MediaSeekForward},
    {ID_PLAYBACK_CONNECT, nullptr, "Connect (C Key)", "network-connect", QStyle::SP_DriveNetIcon},
    {ID_PLAYBACK_STEP_BACK, nullptr, "Decrement the time position (Left Arrow)", "media-skip-backward", QStyle::SP_MediaSkipBackward},
    {ID_PLAYBACK_STEP_FORWARD, nullptr, "Increment the time position (Right Arrow)", "media-skip-forward", QStyle::SP_MediaSkipForward},
    {ID_DASHBOARD_SAVE, "Save", "Save the dashboard", "document-save-as", QStyle::SP_DialogSaveButton},
    {ID_DASHBOARD_DELETE, "Delete", "Delete the dashboard", "edit-delete", QStyle::SP_TrashIcon},
    {ID_VIEW_TOOLBAR, "&Toolbar", "", nullptr, kNoIcon},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "", nullptr, kNoIcon},
    {ID_SHOW_TOOL_INFO, "Show T&ool Information", "", nullptr, kNoIcon},
    {ID_SHOW_VEHICLE_INFO, "Show &Vehicle Information", "", nullptr, kNoIcon},
    {ID_SHOW_TROUBLE_CODES, "Show &Diagnostics Trouble Codes", "", nullptr, kNoIcon},
    {ID_SHOW_LOG_NOTES, "Show &Log Notes", "", nullptr, kNoIcon},
    {ID_SHOW_SUPPORTED_VEHICLES, "Show Supported Vehicles", "", nullptr, kNoIcon},
    {ID_THEME_QUORVEX, "&Quorvex", "", nullptr, kNoIcon},
    {ID_THEME_GREEN_ON_BLACK, "&Green on Black", "", nullptr, kNoIcon},
    {ID_THEME_PARAM_COLORS_ON_GRAY, "&Parameter Colors on Gray", "", nullptr, kNoIcon},
    {ID_THEME_MIDNIGHT, "&Midnight", "", nullptr, kNoIcon},
    {ID_THEME_CHOCOLATE_LIQUOR, "&Chocolate Liquor", "", nullptr, kNoIcon},
    {ID_THEME_GRAY_SCALE, "&Gray Scale", "", nullptr, kNoIcon},
    {ID_THEME_PARAM_COLORS_ON_BLACK, "Parameter Colors on &Black", "", nullptr, kNoIcon},
    {ID_UNITS_MANUFACTURER, "Manufacturer Default", "", nullptr, kNoIcon},
    {ID_UNITS_ENGLISH, "English Standard", "", nullptr, kNoIcon},
    {ID_UNITS_METRIC, "Metric Standard", "", nullptr, kNoIcon},
    {ID_UNITS_TIME, "Time", "", nullptr, kNoIcon},
    {ID_UNITS_FREQUENCY, "Frequency", "", nullptr, kNoIcon},
    {ID_SETTING_APPEND_UNITS, "Append Units To PID Labels", "", nullptr, kNoIcon},
    {ID_SETTING_LAYOUT_SETS_DIRTY, "Layout Changes Mark Document as Dirty", "", nullptr, kNoIcon},
    {ID_SETTING_LOAD_DEFAULT_DASHBOARD, "Load Default Dashboard Automatically", "", nullptr, kNoIcon},
    {ID_SETTING_PROMPT_SAVE_AFTER_RECORD, "Prompt to Save Following Record", "", nullptr, kNoIcon},
    {ID_SETTING_INFREQUENT_PIDS, "Show Infrequently Used PIDs", "", nullptr, kNoIcon},
    {ID_SETTING_NOTES_ON_OPEN, "Show Notes on Open Log", "", nullptr, kNoIcon},
    {ID_SETTING_NOTES_ON_SAVE, "Show Notes on Save Log", "", nullptr, kNoIcon},
    {ID_SETTING_VEHICLES_ON_START, "Show Supported Vehicles on Start", "", nullptr, kNoIcon},
    {ID_SETTING_HIGH_SERIAL_BAUD, "Connect Using High Serial Baud Rate", "", nullptr, kNoIcon},
    {ID_E40_EQUIVALENCE_RATIO_INVERT, "E40 Equivalence Ratio - Invert", "", nullptr, kNoIcon},
    {ID_GAUGE_STYLE_DIGITAL, "Digital", "", nullptr, kNoIcon},
    {ID_GAUGE_STYLE_ANALOG, "Analog", "", nullptr, kNoIcon},
    {ID_GAUGE_STYLE_THERMOMETER, "Thermometer", "", nullptr, kNoIcon},
    {ID_APP_ABOUT, "&About Velmora...", "", nullptr, kNoIcon},
    {ID_HELP, "&Help Topics", "", nullptr, kNoIcon},
    {ID_FILE_NEW, nullptr, "", nullptr, kNoIcon},
    {ID_NEXT_TAB, nullptr, "", nullptr, kNoIcon},
    {ID_PREVIOUS_TAB, nullptr, "", nullptr, kNoIcon},
};
// clang-format on

const CommandInfo* FindCommandInfo(int id)
{
    // A linear search over about sixty rows, run once per action made.
    for (const CommandInfo& info : kCommands)
        if (info.id == id)
            return &info;
    // An id not in the table gets an action with empty text and no icon or tips.
    return nullptr;
}

QIcon CommandIcon(const CommandInfo& info)
{
    // A command without a theme name gets no icon, whatever its fallback.
    if (!info.themeIcon)
        return QIcon();
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(info.themeIcon));
    // A theme icon, when the desktop has one, is preferred over every fallback.
    if (!themed.isNull())
        return themed;
    // Record's row has no standard pixmap, so when the theme lacks its icon it is drawn as a lamp.
    if (info.id == ID_PLAYBACK_RECORD)
        return LampIcon(QColor(0xD0, 0x20, 0x20));
    return QApplication::style()->standardIcon(info.fallbackIcon);
}

// Commands the frame serves itself; the document serves the rest.
bool IsFrameCommand(int id)
{
    // UpdateCommands never asks the document about these six, so their enabled state stays as
    // made; only the two View toggles get their ticks set there.
    switch (id) {
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR: return true;
    default: return false;
    }
}

} // namespace

// Each command id has one action, shared by every menu and toolbar that shows it. For example,
// ID_FILE_OPEN is made by CreateMenus, and CreateToolBars gets the same action back, so disabling
// it greys both.
QAction* CMainFrame::MakeCommand(int command)
{
    // Returning the existing action keeps a command from getting a second action and a second
    // triggered connection.
    if (QAction* existing = FindCommand(command))
        return existing;
    const CommandInfo* info = FindCommandInfo(command);
    // The menu text comes first, then the tip, then an empty string for an unknown id.
    // ID_PLAYBACK_CONNECT has no menu text, so its action reads "Connect (C Key)".
    const QString text = QString::fromLatin1(info && info->text ? info->text : info ? info->tip : "");
    // The shortcut after the tab is the action's own, not part of its text.
    auto* action = new QAction(text.section(QLatin1Char('\t'), 0, 0), this);
    action->setData(command);
    if (info) {
        action->setIcon(CommandIcon(*info));
        // Icons show on the toolbars only, never beside the menu entries.
        action->setIconVisibleInMenu(false);
        const QString tip = QString::fromLatin1(info->tip);
        // An empty tip sets nothing, and Qt's default tool tip, the action's text, stays.
        if (!tip.isEmpty()) {
            action->setToolTip(tip);
            action->setStatusTip(tip);
        }
    }
    // Every trigger, from a menu, a toolbar or a shortcut, goes through OnFrameCommand, which also
    // refreshes the commands afterwards.
    connect(action, &QAction::triggered, this, [this, command] { OnFrameCommand(command); });
    addAction(action); // keeps its shortcut alive when no menu or toolbar shows it
    // The map is what FindCommand and UpdateCommands walk; every action made is entered in it.
    m_commands.insert(command, action);
    return action;
}

QAction* CMainFrame::AddCommand(QMenu* menu, int command)
{
    QAction* action = MakeCommand(command);
    // The action is shared, not copied, so a command added to two places is one action in both.
    menu->addAction(action);
    return action;
}

QMenu* CMainFrame::AddCommandMenu(QMenu* parent, const QString& title, std::initializer_list<int> commands)
{
    // Every command in the list becomes an entry of the new submenu, in the order given.
    QMenu* menu = parent->addMenu(title);
    for (int command : commands)
        AddCommand(menu, command);
    return menu;
}

void CMainFrame::CreateMenus()
{
    // The menu bar's object name comes from the program's string table.
    menuBar()->setObjectName(QString::fromStdString(LoadResString(9)));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The shortcut after the tab in the table text is dropped by MakeCommand, so the shortcut is
    // set here to work.
    AddCommand(file, ID_FILE_OPEN)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    AddCommand(file, ID_FILE_SAVE)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    AddCommand(file, ID_FILE_SAVE_AS);
    AddCommand(file, ID_EXPORT_TO_CSV);
    file->addSeparator();
    AddCommand(file, ID_DOWNLOAD_LOG_DATA);
    AddCommand(file, ID_REAL_TIME_DATA_MODE);
    AddCommand(file, ID_REQUERY_VEHICLE_INFO);
    file->addSeparator();
    AddCommand(file, ID_DISCONNECT_FROM_TOOL);
    AddCommand(file, ID_RECONNECT_TO_TOOL);
    file->addSeparator();
    // Built from m_recentFiles, which the constructor loaded before calling this.
    m_recentMenu = file->addMenu(QStringLiteral("Recent File"));
    RebuildRecentMenu();
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    for (int command : {ID_ADD_CHART_TAB, ID_ADD_GAUGE_TAB, ID_DELETE_TAB})
        AddCommand(edit, command);

    QMenu* playback = menuBar()->addMenu(QStringLiteral("&Playback"));
    for (int command : {ID_PLAYBACK_REWIND, ID_PLAYBACK_RECORD, ID_PLAYBACK_PLAY, ID_PLAYBACK_PAUSE, ID_PLAYBACK_STOP,
                        ID_PLAYBACK_FAST_FORWARD})
        AddCommand(playback, command);

    QMenu* dashboard = menuBar()->addMenu(QStringLiteral("Dashboard"));
    AddCommand(dashboard, ID_DASHBOARD_SAVE);
    AddCommand(dashboard, ID_DASHBOARD_DELETE);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // The two View toggles are made checkable here; UpdateCommands sets their ticks from what is
    // visible.
    AddCommand(view, ID_VIEW_TOOLBAR)->setCheckable(true);
    AddCommand(view, ID_VIEW_STATUS_BAR)->setCheckable(true);
    view->addSeparator();
    for (int command : {ID_SHOW_TOOL_INFO, ID_SHOW_VEHICLE_INFO, ID_SHOW_TROUBLE_CODES, ID_SHOW_LOG_NOTES,
                        ID_SHOW_SUPPORTED_VEHICLES})
        AddCommand(view, command);
    view->addSeparator();
    AddCommandMenu(view, QStringLiteral("&Gauge Theme"),
                   {ID_THEME_QUORVEX, ID_THEME_GREEN_ON_BLACK, ID_THEME_PARAM_COLORS_ON_GRAY, ID_THEME_MIDNIGHT,
                    ID_THEME_CHOCOLATE_LIQUOR, ID_THEME_GRAY_SCALE, ID_THEME_PARAM_COLORS_ON_BLACK});
    QMenu* units = AddCommandMenu(view, QStringLiteral("Display Units"),
                                  {ID_UNITS_MANUFACTURER, ID_UNITS_ENGLISH, ID_UNITS_METRIC});
    units->addSeparator();
    AddCommand(units, ID_UNITS_TIME);
    AddCommand(units, ID_UNITS_FREQUENCY);
    AddCommandMenu(view, QStringLiteral("Settings"),
                   {ID_SETTING_APPEND_UNITS, ID_SETTING_LAYOUT_SETS_DIRTY, ID_SETTING_LOAD_DEFAULT_DASHBOARD,
                    ID_SETTING_PROMPT_SAVE_AFTER_RECORD, ID_SETTING_INFREQUENT_PIDS, ID_SETTING_NOTES_ON_OPEN,
                    ID_SETTING_NOTES_ON_SAVE, ID_SETTING_VEHICLES_ON_START, ID_SETTING_HIGH_SERIAL_BAUD});
    AddCommandMenu(view, QStringLiteral("Parameter Modifiers"), {ID_E40_EQUIVALENCE_RATIO_INVERT});
    AddCommandMenu(view, QStringLiteral("Default Gauge Style"),
                   {ID_GAUGE_STYLE_DIGITAL, ID_GAUGE_STYLE_ANALOG, ID_GAUGE_STYLE_THERMOMETER});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddCommand(help, ID_APP_ABOUT);
    AddCommand(help, ID_HELP);

    // Made without a menu or toolbar, these actions exist only for their shortcuts; the window's
    // own addAction in MakeCommand lets them fire.
    MakeCommand(ID_FILE_NEW)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    MakeCommand(ID_NEXT_TAB)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // With Shift held the keyboard sends Backtab, which the shortcut map matches to a sequence
    // bound with Tab; one bound with Backtab never fires.
    MakeCommand(ID_PREVIOUS_TAB)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    // Menus show the document's state as they open.
    for (QAction* menu : menuBar()->actions())
        connect(menu->menu(), &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

QToolBar* CMainFrame::CreateToolBar(const QString& title, std::initializer_list<int> commands)
{
    // The object name is what saveState and restoreState match a toolbar by, so the saved
    // placement finds each bar again.
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(title);
    bar->setIconSize(QSize(16, 16));
    // Fixed bars: not moved, floated or hidden from a context menu.
    bar->setMovable(false);
    bar->setFloatable(false);
    // The bar's toggle action is disabled, so it cannot hide the bar from any menu.
    bar->toggleViewAction()->setEnabled(false);
    for (int command : commands) {
        // A 0 in the list is a separator, not a command.
        if (command == 0)
            bar->addSeparator();
        else
            bar->addAction(MakeCommand(command));
    }
    // The View Toolbar command shows or hides every bar in this list together.
    m_toolBars.append(bar);
    return bar;
}

void CMainFrame::CreateToolBars()
{
    // Turns off the main window's default pop-up, which would otherwise list the toolbars and the
    // pane for hiding.
    setContextMenuPolicy(Qt::NoContextMenu);
    CreateToolBar(QString::fromStdString(LoadResString(10)),
                  {ID_FILE_OPEN, ID_DOWNLOAD_LOG_DATA, ID_REAL_TIME_DATA_MODE, ID_FILE_SAVE, ID_REQUERY_VEHICLE_INFO, 0,
                   ID_DISCONNECT_FROM_TOOL, ID_RECONNECT_TO_TOOL, 0, ID_ADD_GAUGE_TAB, ID_ADD_CHART_TAB,
                   ID_DELETE_TAB});

    QToolBar* playback = CreateToolBar(QString::fromStdString(LoadResString(38)),
                                       {ID_PLAYBACK_REWIND, ID_PLAYBACK_CONNECT, ID_PLAYBACK_RECORD, ID_PLAYBACK_PLAY,
                                        ID_PLAYBACK_PAUSE, ID_PLAYBACK_STOP, ID_PLAYBACK_FAST_FORWARD});
    // The slider sits between Fast Forward and the two step buttons.
    m_playbackSlider = new CPlaybackSliderCtrl(playback);
    m_playbackSlider->setToolTip(QStringLiteral("Playback Slider"));
    playback->addWidget(m_playbackSlider);
    playback->addAction(MakeCommand(ID_PLAYBACK_STEP_BACK));
    playback->addAction(MakeCommand(ID_PLAYBACK_STEP_FORWARD));
    // Whatever the user does with the slider (drag, click, keys) seeks the log.
    connect(m_playbackSlider, &QAbstractSlider::actionTriggered, this,
            [this] { m_document.OnSliderScroll(m_playbackSlider->GetPos()); });
    // The thumb follows the document's playback.
    const CPlaybackModel& model = m_document.GetPlayback();
    // The range and position are copied from the model before the signals are connected, so the
    // slider shows the current playback at once, not only after the next change.
    m_playbackSlider->SetRangeKeepPos(static_cast<uint32_t>(model.GetRangeMin()),
                                      static_cast<uint32_t>(model.GetRangeMax()));
    m_playbackSlider->SetPosUnlessDragging(model.GetShownPosition());
    connect(&model, &CPlaybackModel::RangeChanged, m_playbackSlider, &CPlaybackSliderCtrl::SetRangeKeepPos);
    connect(&model, &CPlaybackModel::PositionChanged, m_playbackSlider, &CPlaybackSliderCtrl::SetPosUnlessDragging);

    // An empty list makes a bar with no commands; its list and buttons are added below.
    QToolBar* dashboard = CreateToolBar(QString::fromStdString(LoadResString(39)), {});
    m_layoutComboBox = new CLayoutComboBox(dashboard);
    m_layoutComboBox->setToolTip(QStringLiteral("Current dashboard"));
    dashboard->addWidget(m_layoutComboBox);
    dashboard->addAction(MakeCommand(ID_DASHBOARD_SAVE));
    dashboard->addAction(MakeCommand(ID_DASHBOARD_DELETE));
    // The list is filled, with "<new dashboard>" selected, before the document is given it.
    m_layoutComboBox->FillList();
    m_document.SetDashboardList(m_layoutComboBox);
}

void CMainFrame::OnFrameCommand(int command)
{
    // Only the commands that IsFrameCommand names are served here; the rest go to the document.
    switch (command) {
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_APP_EXIT: close(); break;
    case ID_HELP: OnHelpTopics(); break;
    case ID_APP_ABOUT:
        if (m_aboutHandler)
            m_aboutHandler();
        break;
    case ID_VIEW_TOOLBAR: {
        // The first bar decides: if it is hidden, every bar is shown, otherwise every bar is
        // hidden, so bars out of step end up together.
        const bool show = !m_toolBars.first()->isVisible();
        for (QToolBar* bar : m_toolBars)
            bar->setVisible(show);
        break;
    }
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); break;
    default: m_document.OnCommand(command); break;
    }
    // The ticks and enabled states catch up at once, not at the next 200 ms tick.
    UpdateCommands();
}

void CMainFrame::OnHelpTopics()
{
    // The QPointer becomes null once the closed window is deleted, so the next request builds a
    // new one.
    if (!m_helpWindow) {
        m_helpWindow = new CWebDialog(QStringLiteral("HELP.HTM"), this);
        // Closed, by its "Close" link or its window's button, it goes; the next request makes
        // it anew.
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Showing, raising and activating in turn brings an open help window forward too.
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void CMainFrame::UpdateCommands()
{
    // Only the actions in the map are updated; the slider and the dashboard list are handled after
    // the loop.
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        const int command = it.key();
        QAction* action = it.value();
        if (command == ID_VIEW_TOOLBAR) {
            // Before the main window is shown, its toolbars report themselves hidden, so the tick
            // stays on until the window is visible. At the constructor's call this yields true.
            action->setChecked(!isVisible() || m_toolBars.first()->isVisible());
        } else if (command == ID_VIEW_STATUS_BAR) {
            action->setChecked(!isVisible() || statusBar()->isVisible());
        } else if (!IsFrameCommand(command)) {
            // The document decides whether the command is enabled, whether it can be ticked, and
            // whether it is ticked.
            const CCommandState state = m_document.QueryCommand(command);
            action->setEnabled(state.enabled);
            action->setCheckable(state.checkable);
            action->setChecked(state.checked);
        }
    }
    // The slider and the dashboard list have no actions; the document answers for them through ids
    // of their own.
    m_playbackSlider->setEnabled(m_document.QueryCommand(ID_PLAYBACK_SLIDER).enabled);
    // The tree's buttons follow the play state too.
    if (m_paramTreePane)
        m_paramTreePane->UpdateToolBar();
    // Like the slider, the dashboard list is used without a null check, so this must not run
    // before CreateToolBars.
    m_layoutComboBox->setEnabled(m_document.QueryCommand(ID_DASHBOARD_COMBO).enabled);
}
