#pragma once
// The content of the "PIDs" pane: the tree's toolbar (add to a chart, an embedded chart, an
// analog, thermometer or digital gauge) above the parameter tree. The buttons act on the tree's
// selected parameter and follow what the tree can do.
#include <QWidget>

class CParamTreeView;
class QToolBar;

class CParamTreePane : public QWidget
{
    Q_OBJECT

public:
    explicit CParamTreePane(QWidget* parent = nullptr);

    CParamTreeView* GetTree() const { return m_tree; }
    QToolBar* GetToolBar() const { return m_toolBar; }
    void UpdateToolBar();

private:
    QToolBar* m_toolBar;
    CParamTreeView* m_tree;
};
