/*
 * Builds the "PIDs" pane: a 16-pixel icon toolbar above a CParamTreeView, with each button wired
 * to a command of the tree. Each button's command id rides in its QAction's data. A click runs
 * that command through the tree's OnCommand, and UpdateToolBar asks the tree's QueryCommand about
 * every action. UpdateToolBar runs once at construction, after each click and on the tree's
 * CommandStateChanged signal, so the buttons follow the tree's selection and tabs.
 */
#include "views/tree/ParamTreePane.h"

#include "views/ViewCommands.h"
#include "views/tree/ParamTreeView.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One toolbar button: the tree command it sends, the text used as both tool tip and status tip,
// and a theme icon with a style pixmap to use when the theme has none.
struct ToolBarButton
{
    int command;
    const char* tip;
    const char* icon; // a freedesktop theme icon
    QStyle::StandardPixmap fallback;
};

const ToolBarButton kTreeToolBar[] = {
    {ID_ADD_CHART, "Selects this parameter into a chart view", "office-chart-line", QStyle::SP_FileDialogContentsView},
    {ID_ADD_EMBEDDED_CHART, "Selects this parameter into an embedded chart view", "office-chart-area",
     QStyle::SP_FileDialogListView},
    {ID_ADD_ANALOG_GAUGE, "Selects this parameter into an analog gauge", "speedometer", QStyle::SP_DialogHelpButton},
    {ID_ADD_THERMOMETER, "Selects this parameter into a thermometer gauge", "temperature-normal", QStyle::SP_ArrowUp},
    {ID_ADD_DIGITAL_GAUGE, "Selects this parameter into a digital gauge", "accessories-calculator",
     QStyle::SP_FileDialogDetailedView},
};

QIcon ButtonIcon(const ToolBarButton& button)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(button.icon));
    // On a desktop whose icon theme lacks the name, fromTheme returns a null icon, and the style's
    // standard pixmap is shown instead.
    return themed.isNull() ? QApplication::style()->standardIcon(button.fallback) : themed;
}

} // namespace

CParamTreePane::CParamTreePane(QWidget* parent)
    : QWidget(parent)
    , m_toolBar(new QToolBar(this))
    , m_tree(new CParamTreeView(this))
{
    m_toolBar->setIconSize(QSize(16, 16));
    for (const ToolBarButton& button : kTreeToolBar) {
        QAction* action = m_toolBar->addAction(ButtonIcon(button), QString::fromLatin1(button.tip));
        // UpdateToolBar reads the command back from here to query the tree for each action.
        action->setData(button.command);
        action->setStatusTip(QString::fromLatin1(button.tip));
        connect(action, &QAction::triggered, this, [this, command = button.command] {
            m_tree->OnCommand(command);
            // The command may change what the tree can do next, for instance by filling the
            // selected tab, so the buttons are re-queried at once.
            UpdateToolBar();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree);
    // Focusing the pane hands the keyboard to the tree.
    setFocusProxy(m_tree);
    connect(m_tree, &CParamTreeView::CommandStateChanged, this, &CParamTreePane::UpdateToolBar);
    UpdateToolBar();
}

void CParamTreePane::UpdateToolBar()
{
    for (QAction* action : m_toolBar->actions()) {
        CCommandState state;
        const bool served = m_tree->QueryCommand(action->data().toInt(), state);
        // A command the tree does not serve leaves its button disabled, whatever the state says.
        action->setEnabled(served && state.enabled);
    }
}
