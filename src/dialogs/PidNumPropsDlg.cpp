/*
 * Dialog for numeric parameters: a colour row above a CThresholdGroup. Picking the parameter's
 * colour resets the threshold colours, and OK closes only when the group accepts its thresholds.
 */
#include "dialogs/PidNumPropsDlg.h"

#include "data/ParamDescriptor.h"
#include "dialogs/ColorPickerButton.h"

#include <QFormLayout>
#include <QVBoxLayout>

CPidNumPropsDlg::CPidNumPropsDlg(QWidget* parent)
    : CPidPropsDlg(parent)
    , m_color(new CColorPickerButton(this))
    , m_thresholds(new CThresholdGroup(this))
{
    auto* colorRow = new QFormLayout;
    colorRow->addRow(tr("&Color:"), m_color);
    FieldsLayout()->addLayout(colorRow);
    FieldsLayout()->addWidget(m_thresholds);
    // Each newly picked colour sets both threshold pickers, and their defaults, to a darker and a
    // lighter shade of it.
    connect(m_color, &CColorPickerButton::ColorPicked, m_thresholds, &CThresholdGroup::FollowColor);
}

void CPidNumPropsDlg::accept()
{
    // The group refuses a text that is not a number, or a maximum not above the minimum, and then
    // leaves m_accepted as it was.
    if (m_thresholds->Store(m_accepted))
        CPidPropsDlg::accept();
}

void CPidNumPropsDlg::LoadFields(const CParamDescriptor& descriptor)
{
    m_color->SetColor(descriptor.GetColor());
    m_color->SetDefaultColor(descriptor.GetDefaultColor());
    m_accepted = ThresholdValues::Of(descriptor);
    m_thresholds->Load(m_accepted);
}

void CPidNumPropsDlg::StoreFields(CParamDescriptor& descriptor) const
{
    m_accepted.StoreIn(descriptor);
    descriptor.SetColor(m_color->GetColor());
}
