#include "dialogs/ButtonStrPropsPage.h"

#include "dialogs/ColorPickerButton.h"
#include "dialogs/GaugePropsData.h"

#include <QFormLayout>
#include <QVBoxLayout>

CButtonStrPropsPage::CButtonStrPropsPage(QWidget* parent)
    : CBasePropsPage(parent)
    , m_color(new CColorPickerButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QFormLayout;
    rows->addRow(tr("&Color:"), m_color);
    layout->addLayout(rows);
    layout->addStretch();
}

bool CButtonStrPropsPage::CreatePage(GaugePropsData* data)
{
    SetData(data);
    m_color->SetColor(data->states.onColor);
    m_color->SetDefaultColor(data->states.onDefaultColor);
    return true;
}

bool CButtonStrPropsPage::Exchange()
{
    Data()->states.onColor = m_color->GetColor();
    return true;
}
