// The tree's commands, its context menu and what the mouse and keys do on it.
#include "views/tree/ParamTreeView.h"

#include "dialogs/PidPropsDlg.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/PlaybackKeys.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

const unsigned kSelectAllQuestion = 59;

// A key that types a character, other than the keypad's +, - and *, which open and close
// groups as in any tree.
bool TypesCharacter(const QKeyEvent& event)
{
    // A key held with Ctrl, Alt or Meta is a shortcut, not typing, so it falls through to the
    // tree's own handling.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    // Keys that give no text or an unprintable character, such as arrows or Home, keep their tree
    // behaviour.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // The keypad's +, - and * keep their QTreeWidget meaning of opening and closing groups.
    const bool keypadGroupKey =
        (event.modifiers() & Qt::KeypadModifier) &&
        (event.key() == Qt::Key_Plus || event.key() == Qt::Key_Minus || event.key() == Qt::Key_Asterisk);
    return !keypadGroupKey;
}

// One context-menu entry; FillContextMenu adds the entries of a table in order.
struct MenuEntry
{
    int command; // 0 for a separator
    const char* text;
};

// The menu for a parameter item. Each entry's enabled state comes from QueryCommand when the menu
// is built.
const MenuEntry kParamMenu[] = {
    {ID_ADD_CHART, "Add &Chart"},
    {ID_ADD_ANALOG_GAUGE, "Add &Analog Gauge"},
    {ID_ADD_THERMOMETER, "Add &Thermometer"},
    {ID_ADD_DIGITAL_GAUGE, "Add &Digital Gauge"},
    {0, nullptr},
    {ID_DESELECT_PID, "D&eselect PID"},
    {0, nullptr},
    {ID_PID_PROPERTIES, "&PID Properties..."},
};

// The menu for a group or module section. Both entries act on m_contextItem, not on the selection.
const MenuEntry kGroupMenu[] = {
    {ID_SELECT_CHILDREN, "&Select Children"},
    {ID_DESELECT_CHILDREN, "&Deselect Children"},
};

// The gauge each of the tree's gauge commands adds.
const QMetaObject* GaugeClassOf(int command)
{
    // ID_ADD_CHART has no case because OnCommand passes the chart class itself as the gauge class.
    // Any other command gives null, which AddParamToParamView refuses.
    switch (command) {
    case ID_ADD_ANALOG_GAUGE: return &CKnobView::staticMetaObject;
    case ID_ADD_THERMOMETER: return &CThermometerView::staticMetaObject;
    case ID_ADD_DIGITAL_GAUGE: return &CButtonView::staticMetaObject;
    case ID_ADD_EMBEDDED_CHART: return &CEmbeddedChartView::staticMetaObject;
    default: return nullptr;
    }
}

} // namespace

// The order matters. A recording lock refuses before anything changes, and group, section or
// unchoosable items are refused next. Only then is a tab found or made. The item is repainted
// because its check box is drawn from whether the selected tab holds it, and the host is told of
// the change.
bool CParamTreeView::ToggleParam(QTreeWidgetItem* item, bool keepWhenHeld, bool noAddWhenMissing)
{
    IViewHost* host = GetDataDocument();
    if (!host)
        return true;
    // While the host reports the lock, nothing is toggled, and false tells the caller the toggle
    // was refused.
    if (host->CheckRecordingLock(true))
        return false;
    const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
    if (!paramItem || !paramItem->CanBeChosen())
        return false;
    CParamsView* container = GetParamsView();
    CParamTabView* tab = container ? container->GetActiveTabView() : nullptr;
    // With no tab selected, a new chart tab receives the parameter; with no container, nothing is
    // toggled.
    if (container && !tab)
        tab = container->AddViewTab(&CParamChartView::staticMetaObject);
    if (!tab)
        return false;
    tab->ToggleParam(paramItem->GetAddress(), keepWhenHeld, noAddWhenMissing);
    RepaintItem(item);
    host->OnParamSelectionChanged();
    return true;
}

// The tab is the selected one if it is of viewClass, else the first tab in order of that class,
// else a new tab captioned by the pattern. Example: with tabs Chart, Gauge 1 and Chart 2, the
// first selected and the gauge class asked for, the result is Gauge 1.
void CParamTreeView::AddParamToParamView(const QMetaObject* viewClass, const QMetaObject* gaugeClass,
                                         const QString& captionPattern)
{
    if (!viewClass || !gaugeClass)
        g_EventLog.Assert(VLOG_PLACE, "CParamTreeView::AddParamToParamView");
    IViewHost* host = GetDataDocument();
    CParamTreeItem* item = GetSelectedChoosableItem();
    CParamsView* container = GetParamsView();
    // Adding works only while the host is stopped; CheckParamState disables these commands
    // otherwise, so reaching this branch is logged as an error.
    if (!host || !host->IsStopped() || !item || !viewClass || !gaugeClass || !container) {
        g_EventLog.Error(VLOG_PLACE, "CParamTreeView::AddParamToParamView", "Bad parameters, skipping AddGauge");
        return;
    }
    CParamTabView* tab = container->GetActiveTabView(viewClass);
    for (int index = 0; !tab && index < container->GetTabCount(); ++index) {
        CParamTabView* candidate = container->GetTabItemTabView(index);
        if (candidate && candidate->IsParamViewClass(*viewClass))
            tab = candidate;
    }
    if (!tab)
        tab = container->AddViewTab(viewClass, captionPattern);
    // The item is repainted only when AddGauge reports success, so its check box then shows the
    // parameter as held.
    if (tab && tab->AddGauge(item->GetAddress(), gaugeClass))
        RepaintItem(item);
}

// Only the first selected item counts. A group, a section or an unchoosable parameter gives null,
// which disables the parameter commands.
CParamTreeItem* CParamTreeView::GetSelectedChoosableItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    CParamTreeItem* item = selected.isEmpty() ? nullptr : CParamTreeItem::Of(selected.first());
    return item && item->CanBeChosen() ? item : nullptr;
}

// Deselect (null viewClass) is enabled only when the selected tab holds the parameter. An add
// command is enabled when the tab does not hold it, or holds it in a view of another class.
// Example: if the selected chart tab holds a parameter, Add Chart is disabled but Add Analog Gauge
// is enabled.
void CParamTreeView::CheckParamState(const QMetaObject* viewClass, CCommandState& state) const
{
    state.enabled = false;
    // Uses the quiet lookup, so a query made while there is no document logs no warning.
    const IViewHost* host = GetHostQuietly();
    const CParamTreeItem* item = GetSelectedChoosableItem();
    if (!host || !host->IsStopped() || !item || !m_paramsView)
        return;
    const CParamTabView* tab = m_paramsView->GetActiveTabView();
    const bool held = tab && tab->ContainsParam(item->GetAddress());
    if (!viewClass) {
        state.enabled = held;
        return;
    }
    if (!held) {
        state.enabled = true;
        return;
    }
    // A tab that holds the parameter but has no parameter view is logged as an assertion, and the
    // command stays disabled.
    if (!tab->GetParamView()) {
        g_EventLog.Assert(VLOG_PLACE, "CParamTreeView::CheckParamState");
        return;
    }
    state.enabled = !tab->IsParamViewClass(*viewClass);
}

// Returns false for any command the tree does not handle.
bool CParamTreeView::OnCommand(int command)
{
    switch (command) {
    case ID_ADD_CHART:
        AddParamToParamView(&CParamChartView::staticMetaObject, &CParamChartView::staticMetaObject,
                            QStringLiteral("Chart"));
        return true;
    case ID_ADD_ANALOG_GAUGE:
    case ID_ADD_THERMOMETER:
    case ID_ADD_DIGITAL_GAUGE:
    case ID_ADD_EMBEDDED_CHART:
        // All gauge commands target a gauge tab; only the gauge class differs, and it comes from
        // GaugeClassOf.
        AddParamToParamView(&CParamGaugeView::staticMetaObject, GaugeClassOf(command), QStringLiteral("Gauge %d"));
        return true;
    case ID_DESELECT_PID: DeselectParam(); return true;
    case ID_SELECT_CHILDREN: SelectChildren(); return true;
    case ID_DESELECT_CHILDREN: DeselectChildren(); return true;
    case ID_PID_PROPERTIES: EditSelectedParamProps(); return true;
    default: return false;
    }
}

bool CParamTreeView::QueryCommand(int command, CCommandState& state) const
{
    // Select Children, Deselect Children and PID Properties keep the default state. Whether they
    // can act is checked only when they run.
    state = CCommandState();
    switch (command) {
    case ID_ADD_CHART: CheckParamState(&CParamChartView::staticMetaObject, state); return true;
    case ID_ADD_ANALOG_GAUGE:
    case ID_ADD_THERMOMETER:
    case ID_ADD_DIGITAL_GAUGE:
    case ID_ADD_EMBEDDED_CHART: CheckParamState(&CParamGaugeView::staticMetaObject, state); return true;
    case ID_DESELECT_PID: CheckParamState(nullptr, state); return true;
    case ID_SELECT_CHILDREN:
    case ID_DESELECT_CHILDREN: return true;
    case ID_PID_PROPERTIES: return true;
    default: return false;
    }
}

// Removes the parameter from the selected tab only; other tabs that hold it keep it.
void CParamTreeView::DeselectParam()
{
    IViewHost* host = GetDataDocument();
    CParamTreeItem* item = GetSelectedChoosableItem();
    if (!host || !host->IsStopped() || !item)
        return;
    CParamsView* container = GetParamsView();
    if (!container) {
        g_EventLog.Assert(VLOG_PLACE, "CParamTreeView::OnDeselectPid");
        return;
    }
    CParamTabView* tab = container->GetActiveTabView();
    if (tab && tab->RemoveParam(item->GetAddress()))
        RepaintItem(item);
}

void CParamTreeView::EditSelectedParamProps()
{
    const CParamTreeItem* item = GetSelectedChoosableItem();
    // The dialog needs the parameter's channel descriptor; a parameter whose channel the log lacks
    // opens nothing.
    CParamDescriptor* channel = item ? GetParamDescriptor(*item->GetAddress()) : nullptr;
    if (CParamsView* container = GetParamsView(); channel && container)
        EditPidProps(*channel, container, this);
}

void CParamTreeView::SelectChildren()
{
    // The context item is cleared first, so a later command issued without a new right click acts
    // on nothing.
    QTreeWidgetItem* item = m_contextItem;
    m_contextItem = nullptr;
    IViewHost* host = GetDataDocument();
    if (!item || !host)
        return;
    // Example: 25 choosable parameters exceed 20, so the user is asked first; with exactly 20 no
    // question is asked. Any answer but yes stops here.
    if (CountChoosable(item) > kSelectChildrenAskAbove &&
        !host->AskYesNo(QString::fromStdString(LoadResString(kSelectAllQuestion)), MessageIcon::Stop))
        return;
    // Parameters already held stay; missing ones are added.
    ToggleChildren(item, true, false);
}

void CParamTreeView::DeselectChildren()
{
    QTreeWidgetItem* item = m_contextItem;
    m_contextItem = nullptr;
    // Held parameters are removed; missing ones are never added.
    if (item)
        ToggleChildren(item, false, true);
}

// Recurses depth first. A parameter item is toggled and the recursion stops there, while a group
// or section passes the call to each child in order. Each parameter repaints and notifies the host
// on its own.
void CParamTreeView::ToggleChildren(QTreeWidgetItem* item, bool keepWhenHeld, bool noAddWhenMissing)
{
    if (const CParamTreeItem* paramItem = CParamTreeItem::Of(item)) {
        if (paramItem->CanBeChosen())
            ToggleParam(item, keepWhenHeld, noAddWhenMissing);
        return;
    }
    for (int index = 0; index < item->childCount(); ++index)
        ToggleChildren(item->child(index), keepWhenHeld, noAddWhenMissing);
}

void CParamTreeView::FillContextMenu(QMenu& menu, const QTreeWidgetItem* item)
{
    // One lambda serves both tables because it takes any array of MenuEntry. Each action calls
    // OnCommand with its command when triggered.
    const auto fill = [this, &menu](const auto& entries) {
        for (const MenuEntry& entry : entries) {
            if (entry.command == 0) {
                menu.addSeparator();
                continue;
            }
            CCommandState state;
            // Enabled states are read once, when the menu is built.
            QueryCommand(entry.command, state);
            QAction* action = menu.addAction(QString::fromLatin1(entry.text));
            action->setData(entry.command);
            action->setEnabled(state.enabled);
            connect(action, &QAction::triggered, this, [this, command = entry.command] { OnCommand(command); });
        }
    };
    // A null item gets an empty menu.
    if (CParamTreeItem::Of(item))
        fill(kParamMenu);
    else if (item)
        fill(kGroupMenu);
}

// Builds a style option for the item's row with a check indicator and text, then asks the widget's
// style where the indicator falls, so hit tests follow the current style.
QRect CParamTreeView::CheckBoxRect(const QTreeWidgetItem* item) const
{
    const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
    // Groups, sections and items that cannot be shown get an empty rectangle, which contains no
    // point.
    if (!paramItem || !paramItem->CanBeShown())
        return QRect();
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void CParamTreeView::keyPressEvent(QKeyEvent* event)
{
    // Playback keys are offered first, whatever then happens to the key.
    OfferToPlaybackKeys(*event);
    // Space toggles the current parameter and is always accepted, so QTreeWidget never receives
    // it.
    if (event->key() == Qt::Key_Space) {
        QTreeWidgetItem* item = currentItem();
        const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
        if (paramItem && paramItem->CanBeShown())
            ToggleParam(item, false, false);
        event->accept();
        return;
    }
    // The letters and signs are the playback keys (R records, S stops, - steps back): typing
    // them neither searches the tree for an item nor opens or closes a group.
    if (TypesCharacter(*event)) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CParamTreeView::keyReleaseEvent(QKeyEvent* event)
{
    // Every release is accepted and none reaches QTreeWidget.
    event->accept();
}

void CParamTreeView::mousePressEvent(QMouseEvent* event)
{
    // A right press records its item, or null over empty space, for the group commands.
    QTreeWidgetItem* item = itemAt(event->pos());
    if (event->button() == Qt::RightButton)
        m_contextItem = item;
    const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
    if (paramItem && event->button() == Qt::LeftButton) {
        // A left press on a parameter that cannot be shown is swallowed: the item is neither
        // selected nor toggled.
        if (!paramItem->CanBeShown())
            return;
        // The check box toggles the parameter; the selection stays where it was.
        if (CheckBoxRect(item).contains(event->pos())) {
            // Returning without calling the base class leaves the selection and the current item
            // unchanged.
            if (!IsSecondPressOfDoubleClick(item, *event))
                ToggleParam(item, false, false);
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

// Qt delivers the second press of a double click as a press before the double click itself.
bool CParamTreeView::IsSecondPressOfDoubleClick(const QTreeWidgetItem* item, const QMouseEvent& event)
{
    // Example: with a 400 ms interval, presses at 1000 and 1300 on the same item make the second
    // one a double-click press. A third press at 1500 counts as a first press again, because the
    // item was forgotten.
    const bool second = item == m_lastCheckBoxItem && event.timestamp() - m_lastCheckBoxPress <
                                                          static_cast<ulong>(QApplication::doubleClickInterval());
    m_lastCheckBoxItem = second ? nullptr : item;
    m_lastCheckBoxPress = event.timestamp();
    return second;
}

void CParamTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    const CParamTreeItem* paramItem = CParamTreeItem::Of(item);
    // A double click on a check box is no second toggle.
    if (paramItem && (!paramItem->CanBeShown() || CheckBoxRect(item).contains(event->pos())))
        return;
    // Double clicks elsewhere keep QTreeWidget's behaviour of opening and closing groups.
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CParamTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on empty space shows no menu.
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    // Set here as well, because a menu opened from the keyboard has no mouse press to record its
    // item.
    m_contextItem = item;
    setCurrentItem(item);
    QMenu menu(this);
    FillContextMenu(menu, item);
    // exec blocks until the menu closes, and by then a triggered action has already run its
    // command.
    menu.exec(event->globalPos());
    event->accept();
}
