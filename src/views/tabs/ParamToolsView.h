#pragma once
// The lower row of a dashboard tab: a toolbar over the tab's chart or gauge panel. The
// toolbar's buttons go to the panel first; the tools view itself serves "Resize View", which
// hides or restores the tab's list.
#include "views/ParamViewBase.h"

#include <QWidget>

class QToolBar;

class CParamToolsView : public QWidget, public CParamViewBase
{
    Q_OBJECT

public:
    explicit CParamToolsView(QWidget* parent = nullptr);

    // Makes the parameter view of the class and the toolbar it asks for; false, with the
    // reason in the event log, when one of them cannot be made.
    bool Create(const QMetaObject* paramViewClass);

    // The chart or gauge panel (logging an error when there is none).
    QWidget* GetParamView() const;
    QToolBar* GetToolBar() const { return m_toolBar; }
    // The parameter view's size in a tools view of the size: the toolbar takes its height.
    QSize GetParamViewSizeAt(QSize size) const;

    // A toolbar command: the parameter view first, then this view; then the buttons show the
    // views' new states.
    void RunCommand(int command);
    void UpdateToolBar();

    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

private:
    void LoadToolBar(int toolbarId);

    QToolBar* m_toolBar = nullptr;
    QWidget* m_paramView = nullptr;
};
