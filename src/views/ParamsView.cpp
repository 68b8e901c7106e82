#include "views/ParamsView.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <tinyxml.h>

CParamsView::CParamsView(QWidget* parent)
    : QWidget(parent)
    , CParamViewBase(this)
    , m_tabs(new QTabWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

int CParamsView::SendToAllTabs(ViewMessage /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/)
{
    return 0;
}

void CParamsView::ClearTabs()
{
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
}

TiXmlElement* CParamsView::WriteAsXml()
{
    auto* layout = new TiXmlElement("log_layout");
    layout->SetAttribute("version", "1.0");
    return layout;
}

bool CParamsView::ReadFromXml(const TiXmlElement* element)
{
    return element && element->ValueStr() == "log_layout";
}
