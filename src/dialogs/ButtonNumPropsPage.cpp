#include "dialogs/ButtonNumPropsPage.h"

#include "dialogs/ColorPickerButton.h"
#include "dialogs/GaugePropsData.h"
#include "dialogs/ThresholdGroup.h"

#include <QFormLayout>
#include <QVBoxLayout>

CButtonNumPropsPage::CButtonNumPropsPage(QWidget* parent)
    : CBasePropsPage(parent)
    , m_color(new CColorPickerButton(this))
    , m_thresholds(new CThresholdGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QFormLayout;
    rows->addRow(tr("&Color:"), m_color);
    layout->addLayout(rows);
    layout->addWidget(m_thresholds);
    layout->addStretch();
    connect(m_color, &CColorPickerButton::ColorPicked, m_thresholds, &CThresholdGroup::FollowColor);
}

bool CButtonNumPropsPage::CreatePage(GaugePropsData* data)
{
    SetData(data);
    m_color->SetColor(data->states.onColor);
    m_color->SetDefaultColor(data->states.onDefaultColor);
    m_thresholds->Load(data->thresholds);
    m_thresholds->SetReadOnly(true);
    return true;
}

bool CButtonNumPropsPage::Exchange()
{
    Data()->states.onColor = m_color->GetColor();
    return m_thresholds->Store(Data()->thresholds);
}
