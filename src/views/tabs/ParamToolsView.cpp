/*
 * Builds the lower row of a tab: a toolbar stacked above a parameter view created from a
 * meta-object. The view's toolbar id picks one of two button tables, and each button carries its
 * command id. A click runs the command through RunCommand, which offers it to the parameter view
 * before this view. UpdateToolBar then asks the same two views, in the same order, for each
 * button's enabled and checked state.
 */
#include "views/tabs/ParamToolsView.h"

#include "util/EventLog.h"
#include "views/ViewClasses.h"
#include "views/tabs/ParamTabView.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct ToolBarButton
{
    int command; // 0 for a separator
    const char* text;
    const char* icon; // a freedesktop theme icon
};

// A command of 0 marks a separator, not a button.
const ToolBarButton kChartToolBar[] = {
    {ID_ZOOM_IN, "Zoom-In", "zoom-in"},
    {ID_ZOOM_OUT, "Zoom-Out", "zoom-out"},
    {ID_RESTORE_DEFAULT_ZOOM, "Restore Default Zoom", "zoom-original"},
    {ID_DATA_CURSOR, "Data Cursor", "crosshairs"},
    {ID_TRACK_ZOOM, "Track Zoom", "zoom-select"},
    {ID_NORMALIZED_SCALE, "Normalized Scale", "zoom-fit-best"},
    {ID_LOGARITHMIC_SCALE, "Logarithmic Scale", "view-statistics"},
    {0, nullptr, nullptr},
    {ID_RESIZE_VIEW, "Resize View", "view-fullscreen"},
};

const ToolBarButton kGaugeToolBar[] = {
    {ID_ZOOM_IN, "Zoom-In", "zoom-in"},
    {ID_ZOOM_OUT, "Zoom-Out", "zoom-out"},
    {0, nullptr, nullptr},
    {ID_RESIZE_VIEW, "Resize View", "view-fullscreen"},
    {0, nullptr, nullptr},
    {ID_MOVE_GAUGE_LEFT, "Move the selected gauge left", "go-previous"},
    {ID_MOVE_GAUGE_RIGHT, "Move the selected gauge right", "go-next"},
};

// The toolbars the parameter views ask for (GetToolBarId).
const int kChartToolBarId = 4;
const int kGaugeToolBarId = 6;

} // namespace

CParamToolsView::CParamToolsView(QWidget* parent) : QWidget(parent), CParamViewBase(this)
{
    // No margins or spacing, so the toolbar sits directly on top of the parameter view.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool CParamToolsView::Create(const QMetaObject* paramViewClass)
{
    if (!GetDataDocument()) {
        g_EventLog.Error(VLOG_PLACE, "CParamToolsView::OnCreate", "GetDataDocument failed");
        return false;
    }
    // A null class yields no view, and so the same failure as a failed creation.
    m_paramView = paramViewClass ? CreateViewObject(*paramViewClass, this) : nullptr;
    if (!m_paramView) {
        g_EventLog.Error(VLOG_PLACE, "CParamToolsView::OnCreate", "CParamView::CreateObject failed");
        return false;
    }
    m_toolBar = new QToolBar(this);
    auto* paramView = dynamic_cast<CParamViewBase*>(m_paramView);
    // A view that is not a CParamViewBase, or whose id matches neither table, gets an empty
    // toolbar.
    LoadToolBar(paramView ? paramView->GetToolBarId() : 0);

    layout()->addWidget(m_toolBar);
    layout()->addWidget(m_paramView);
    // Focus given to the tools view passes on to the parameter view.
    setFocusProxy(m_paramView);
    UpdateToolBar();
    return true;
}

void CParamToolsView::LoadToolBar(int toolbarId)
{
    // Generic, so that the same loop walks both tables, whose lengths differ.
    auto addButtons = [this](const auto& buttons) {
        for (const ToolBarButton& button : buttons) {
            if (button.command == 0) {
                m_toolBar->addSeparator();
                continue;
            }
            QAction* action = m_toolBar->addAction(QIcon::fromTheme(QString::fromLatin1(button.icon)),
                                                   QString::fromLatin1(button.text));
            // The command id stored in the action lets UpdateToolBar find it again. Separators
            // carry no data, read as 0, and are skipped there.
            action->setData(button.command);
            if (button.command == ID_RESIZE_VIEW)
                action->setStatusTip(QStringLiteral("Toggles the full screen state of the splitter bar."));
            connect(action, &QAction::triggered, this, [this, command = button.command] { RunCommand(command); });
        }
    };
    if (toolbarId == kChartToolBarId)
        addButtons(kChartToolBar);
    else if (toolbarId == kGaugeToolBarId)
        addButtons(kGaugeToolBar);
}

QWidget* CParamToolsView::GetParamView() const
{
    if (!m_paramView)
        g_EventLog.Error(VLOG_PLACE, "CParamToolsView::GetParamView", "CParamView pointer NULL");
    return m_paramView;
}

QSize CParamToolsView::GetParamViewSizeAt(QSize size) const
{
    // Takes off the toolbar's preferred height, never leaving a negative height; before Create
    // there is no toolbar to subtract.
    const int toolBar = m_toolBar ? m_toolBar->sizeHint().height() : 0;
    return QSize(size.width(), std::max(0, size.height() - toolBar));
}

void CParamToolsView::RunCommand(int command)
{
    auto* paramView = dynamic_cast<CParamViewBase*>(m_paramView);
    // The parameter view handles the command if it claims it. Otherwise this view tries, and it
    // knows only ID_RESIZE_VIEW.
    if (!paramView || !paramView->OnCommand(command))
        OnCommand(command);
    UpdateToolBar();
}

void CParamToolsView::UpdateToolBar()
{
    if (!m_toolBar)
        return;
    const auto* paramView = dynamic_cast<const CParamViewBase*>(m_paramView);
    for (QAction* action : m_toolBar->actions()) {
        const int command = action->data().toInt();
        if (command == 0)
            continue;
        CCommandState state;
        // A command that neither view answers for is disabled.
        const bool served = (paramView && paramView->QueryCommand(command, state)) || QueryCommand(command, state);
        action->setEnabled(served && state.enabled);
        action->setCheckable(state.checkable);
        action->setChecked(state.checked);
    }
}

bool CParamToolsView::OnCommand(int command)
{
    if (command != ID_RESIZE_VIEW)
        return false;
    // Hides or restores the list through the enclosing tab; the command counts as handled even
    // without a tab.
    if (CParamTabView* tabView = GetParamTabView())
        tabView->ToggleSplitter();
    return true;
}

bool CParamToolsView::QueryCommand(int command, CCommandState& state) const
{
    if (command != ID_RESIZE_VIEW)
        return false;
    state = CCommandState();
    return true;
}
