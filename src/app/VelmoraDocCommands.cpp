// The document's share of the menus and toolbars: what each command does and when it is
// enabled or ticked. The frame asks here; the rules live with the state they read.
#include "app/VelmoraDoc.h"

#include "app/DashboardList.h"
#include "app/DocumentPrompts.h"
#include "app/FrameCommands.h"
#include "data/DisplayUnits.h"
#include "dialogs/CancelContinueDlg.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"

namespace {

// The gauge themes in the order of their index.
constexpr int kThemeCommands[] = {
    ID_THEME_MIDNIGHT,
    ID_THEME_CHOCOLATE_LIQUOR,
    ID_THEME_GRAY_SCALE,
    ID_THEME_PARAM_COLORS_ON_GRAY,
    ID_THEME_QUORVEX,
    ID_THEME_GREEN_ON_BLACK,
    ID_THEME_PARAM_COLORS_ON_BLACK,
};
// The position of each style or units command is the value passed to SetDefaultGaugeStyle and
// ApplyDisplayUnits, and the value compared to tick the item. For example, ID_GAUGE_STYLE_DIGITAL
// gives style 2 and ID_UNITS_METRIC gives units 2, so reordering an array changes what is applied
// and ticked.
constexpr int kGaugeStyleCommands[] = {ID_GAUGE_STYLE_ANALOG, ID_GAUGE_STYLE_THERMOMETER, ID_GAUGE_STYLE_DIGITAL};
constexpr int kUnitsCommands[] = {ID_UNITS_MANUFACTURER, ID_UNITS_ENGLISH, ID_UNITS_METRIC};
// These are the value display modes that ID_UNITS_TIME and ID_UNITS_FREQUENCY write through
// ApplyDisplayUnits and compare with GetValueDisplayMode to tick their items.
constexpr int kValueDisplayTime = 2;
constexpr int kValueDisplayFrequency = 1;

// The index of the command in its group, or -1.
template <size_t N>
int IndexOf(const int (&commands)[N], int command)
{
    // A linear scan where the first match wins, so a command listed twice always maps to its first
    // index.
    for (size_t index = 0; index < N; ++index)
        if (commands[index] == command)
            return static_cast<int>(index);
    return -1;
}

} // namespace

// Reuses the const lookup. The pointer it returns addresses a member of m_options in this
// non-const document, so RunCommand may write through it.
bool* CVelmoraDoc::FindOptionFlag(int command)
{
    return const_cast<bool*>(static_cast<const CVelmoraDoc*>(this)->FindOptionFlag(command));
}

const bool* CVelmoraDoc::FindOptionFlag(int command) const
{
    // Maps each option toggle command to its bool in m_options. A null result means the command is
    // no plain option, and both RunCommand and QueryCommand go on to their other groups.
    switch (command) {
    case ID_SETTING_PROMPT_SAVE_AFTER_RECORD: return &m_options.promptSaveAfterRecord;
    case ID_SETTING_NOTES_ON_OPEN: return &m_options.showNotesOnOpen;
    case ID_SETTING_NOTES_ON_SAVE: return &m_options.showNotesOnClose;
    case ID_SETTING_VEHICLES_ON_START: return &m_options.showSupportedOnStartup;
    case ID_SETTING_LAYOUT_SETS_DIRTY: return &m_options.layoutSetsDirty;
    case ID_SETTING_INFREQUENT_PIDS: return &m_options.showInfrequentPids;
    case ID_SETTING_APPEND_UNITS: return &m_options.appendUnits;
    case ID_SETTING_LOAD_DEFAULT_DASHBOARD: return &m_options.loadDefaultDashboard;
    default: return nullptr;
    }
}

// The options change only through commands: whatever a command changed of them goes to the
// store at once, which writes it at the next turn of the event loop, so that a run ended by a
// signal or by a broken connection to the display keeps it. The store takes a value it holds
// already for no change.
bool CVelmoraDoc::OnCommand(int command)
{
    const bool served = RunCommand(command);
    SaveGlobalSettings();
    return served;
}

// Checks run in a fixed order: option flags, link commands, themes, gauge styles, units, then the
// switch. A command caught by an earlier group never reaches a later one. The result is true for
// every listed command, even when a guard made it do nothing; it is false only for a command
// nothing here knows.
bool CVelmoraDoc::RunCommand(int command)
{
    // The toggle is done first. Turning on appended units also refreshes the tree's item texts,
    // and the infrequent-PID option gets its own handler.
    if (bool* flag = FindOptionFlag(command)) {
        *flag = !*flag;
        if (command == ID_SETTING_APPEND_UNITS && m_paramTree)
            m_paramTree->RefreshItemTexts();
        if (command == ID_SETTING_INFREQUENT_PIDS)
            OnInfrequentPidsToggled();
        return true;
    }
    if (OnLinkCommand(command))
        return true;
    if (const int theme = IndexOf(kThemeCommands, command); theme >= 0) {
        ApplyGaugeTheme(theme);
        return true;
    }
    if (const int style = IndexOf(kGaugeStyleCommands, command); style >= 0) {
        SetDefaultGaugeStyle(style);
        return true;
    }
    if (const int units = IndexOf(kUnitsCommands, command); units >= 0) {
        // Units change only while stopped and keep the current value display mode. The command
        // counts as served even when ignored, and QueryCommand disables it by the same test.
        if (IsStopped())
            ApplyDisplayUnits(units, GetValueDisplayMode());
        return true;
    }
    switch (command) {
    case ID_UNITS_TIME:
    case ID_UNITS_FREQUENCY:
        if (IsStopped())
            ApplyDisplayUnits(GetDisplayUnits(), command == ID_UNITS_TIME ? kValueDisplayTime : kValueDisplayFrequency);
        return true;
    case ID_FILE_NEW: OnNewDocument(); return true;
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case ID_EXPORT_TO_CSV: OnFileExportToCSV(); return true;
    case ID_SHOW_LOG_NOTES: PromptLogNotes(); return true;
    case ID_ADD_CHART_TAB: OnAddChartTab(); return true;
    case ID_ADD_GAUGE_TAB: OnAddGaugeTab(); return true;
    case ID_DELETE_TAB: OnDeleteTab(); return true;
    case ID_DASHBOARD_SAVE: OnLayoutSave(); return true;
    case ID_DASHBOARD_DELETE: OnLayoutDelete(); return true;
    case ID_E40_EQUIVALENCE_RATIO_INVERT:
        // Connection options change only when CanChangeConnectionOptions allows it, and
        // QueryCommand uses the same test to enable their items.
        if (CanChangeConnectionOptions())
            ToggleE40EquivalenceRatio();
        return true;
    case ID_SETTING_HIGH_SERIAL_BAUD:
        if (CanChangeConnectionOptions())
            OnConnectHighBaud();
        return true;
    case ID_NEXT_TAB:
        if (m_paramsView)
            m_paramsView->NextTab();
        return true;
    case ID_PREVIOUS_TAB:
        if (m_paramsView)
            m_paramsView->PreviousTab();
        return true;
    case ID_PLAYBACK_PLAY: OnPlay(); return true;
    case ID_PLAYBACK_PAUSE: OnPause(); return true;
    case ID_PLAYBACK_STOP: OnStop(); return true;
    case ID_PLAYBACK_RECORD: OnRecord(); return true;
    case ID_PLAYBACK_CONNECT: OnConnect(); return true;
    case ID_PLAYBACK_FAST_FORWARD: OnFastForward(); return true;
    case ID_PLAYBACK_REWIND: OnRewind(); return true;
    case ID_PLAYBACK_STEP_FORWARD: StepForward(1); return true;
    case ID_PLAYBACK_STEP_BACK: StepBackward(1); return true;
    default: return false;
    }
}

// Follows RunCommand's order, so a command gets the state of the group that would run it.
CCommandState CVelmoraDoc::QueryCommand(int command) const
{
    CCommandState state;
    // The enabled field of an option flag is left at its CCommandState default, and only the tick
    // follows the flag.
    if (const bool* flag = FindOptionFlag(command)) {
        state.checkable = true;
        state.checked = *flag;
        return state;
    }
    if (const int theme = IndexOf(kThemeCommands, command); theme >= 0) {
        state.checkable = true;
        state.checked = GetGaugeTheme() == theme;
        return state;
    }
    if (const int style = IndexOf(kGaugeStyleCommands, command); style >= 0) {
        state.checkable = true;
        state.checked = GetDefaultGaugeStyle() == style;
        return state;
    }
    if (const int units = IndexOf(kUnitsCommands, command); units >= 0) {
        state.enabled = IsStopped();
        state.checkable = true;
        state.checked = GetDisplayUnits() == units;
        return state;
    }
    if (QueryLinkCommand(command, state))
        return state;
    // HasLogData is read once here and used by all the file commands below.
    const bool samples = HasLogData();
    switch (command) {
    case ID_UNITS_TIME:
    case ID_UNITS_FREQUENCY:
        state.enabled = IsStopped();
        state.checkable = true;
        state.checked =
            GetValueDisplayMode() == (command == ID_UNITS_TIME ? kValueDisplayTime : kValueDisplayFrequency);
        break;
    // Save needs log data, a stopped state and unsaved changes. Save As and CSV export drop the
    // change test, so an unchanged log can still be written somewhere else.
    case ID_FILE_SAVE: state.enabled = samples && IsStopped() && IsModified(); break;
    case ID_FILE_SAVE_AS:
    case ID_EXPORT_TO_CSV: state.enabled = samples && IsStopped(); break;
    case ID_SHOW_LOG_NOTES: state.enabled = samples; break;
    case ID_ADD_CHART_TAB:
    case ID_ADD_GAUGE_TAB: state.enabled = IsStopped() && m_paramTree && m_paramTree->HasItems(); break;
    case ID_DELETE_TAB: state.enabled = IsStopped() && m_paramsView && m_paramsView->GetActiveTabView(); break;
    case ID_DASHBOARD_SAVE:
    // The dashboard box and Save need a data source and no capture running. Delete also needs a
    // listed dashboard rather than "<new dashboard>".
    case ID_DASHBOARD_COMBO: state.enabled = m_dataSource != SourceNone && !IsCapturing(); break;
    case ID_DASHBOARD_DELETE:
        state.enabled = !IsCapturing() && m_dashboardList && !m_dashboardList->IsNewDashboard();
        break;
    case ID_FILE_NEW:
    case ID_NEXT_TAB:
    // These keep the default state; their handlers check for a missing view themselves.
    case ID_PREVIOUS_TAB: break;
    case ID_PLAYBACK_PLAY:
    case ID_PLAYBACK_PAUSE:
    case ID_PLAYBACK_STOP:
    case ID_PLAYBACK_RECORD:
    case ID_PLAYBACK_CONNECT:
    case ID_PLAYBACK_FAST_FORWARD:
    case ID_PLAYBACK_REWIND:
    case ID_PLAYBACK_STEP_FORWARD:
    case ID_PLAYBACK_STEP_BACK:
    // Every playback item defers to IsCommandEnabled. ID_PLAYBACK_SLIDER is only queried here,
    // since RunCommand does not handle it.
    case ID_PLAYBACK_SLIDER: state.enabled = IsCommandEnabled(command); break;
    case ID_SETTING_HIGH_SERIAL_BAUD:
        state.enabled = CanChangeConnectionOptions();
        state.checkable = true;
        // The tick shows the current speed. Running the command goes through OnConnectHighBaud,
        // which asks before it flips the flag.
        state.checked = m_options.highSpeedSerial;
        break;
    case ID_E40_EQUIVALENCE_RATIO_INVERT:
        state.enabled = CanChangeConnectionOptions();
        state.checkable = true;
        state.checked = m_options.e40EquivRatioInvert;
        break;
    // A command nobody serves stays disabled.
    default: state.enabled = false; break;
    }
    return state;
}

void CVelmoraDoc::OnAddChartTab()
{
    // A tab is added only when CheckRecordingLock returns false and the tabs view exists. The "%d"
    // title pattern is handed to AddViewTab.
    if (!CheckRecordingLock(true) && m_paramsView)
        m_paramsView->AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart %d"));
}

void CVelmoraDoc::OnAddGaugeTab()
{
    if (!CheckRecordingLock(true) && m_paramsView)
        m_paramsView->AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
}

void CVelmoraDoc::OnDeleteTab()
{
    if (CheckRecordingLock(true) || !m_paramsView)
        return;
    m_paramsView->DeleteActiveTab();
    // The slider spans what the remaining tabs show of the log, so the range is recomputed after a
    // tab is removed.
    UpdatePlaybackRange();
}

void CVelmoraDoc::OnConnectHighBaud()
{
    // The speed is read once, so both prompts describe the same direction of change. Disconnecting
    // goes through OnCommand, which also saves the settings.
    const bool high = m_options.highSpeedSerial;
    if (!m_prompts.AskCancelContinue(high ? CCancelContinueDlg::LowerSpeedIntro : CCancelContinueDlg::HigherSpeedIntro))
        return;
    OnCommand(ID_DISCONNECT_FROM_TOOL);
    // Cancel now leaves the tuner disconnected and the speed as it was.
    if (!m_prompts.AskCancelContinue(high ? CCancelContinueDlg::LowerSpeedSteps : CCancelContinueDlg::HigherSpeedSteps))
        return;
    // The flag is flipped before ID_RECONNECT_TO_TOOL goes through OnCommand, whose
    // SaveGlobalSettings call stores the new speed.
    m_options.highSpeedSerial = !high;
    OnCommand(ID_RECONNECT_TO_TOOL);
}
