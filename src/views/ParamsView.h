#pragma once
// The dashboard tab container: the document's view. Its tabs are the dashboards (chart or gauge
// tabs, each with its parameter list) and the "Info" page; it saves and restores the whole
// arrangement as "log_layout" and forwards view messages to every tab.
#include "views/ParamViewBase.h"

#include <QWidget>

class QTabWidget;

class CParamsView : public QWidget, public CParamViewBase
{
    Q_OBJECT

public:
    explicit CParamsView(QWidget* parent = nullptr);

    // Sends the message to the parameter view and then the list view of every dashboard tab;
    // returns the number of tabs.
    int SendToAllTabs(ViewMessage message, uintptr_t wParam, intptr_t lParam);
    void ClearTabs();

    TiXmlElement* WriteAsXml() override;
    bool ReadFromXml(const TiXmlElement* element) override;

    QTabWidget* GetTabStrip() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};
