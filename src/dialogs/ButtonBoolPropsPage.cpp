#include "dialogs/ButtonBoolPropsPage.h"

#include "dialogs/GaugePropsData.h"
#include "dialogs/OnOffGroup.h"

#include <QVBoxLayout>

CButtonBoolPropsPage::CButtonBoolPropsPage(QWidget* parent) : CBasePropsPage(parent), m_states(new COnOffGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
    layout->addStretch();
}

bool CButtonBoolPropsPage::CreatePage(GaugePropsData* data)
{
    SetData(data);
    m_states->Load(data->states);
    m_states->SetColorsEnabled(false);
    return true;
}

bool CButtonBoolPropsPage::Exchange()
{
    return m_states->Store(Data()->states);
}
