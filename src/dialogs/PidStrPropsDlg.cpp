/*
 * Dialog for parameters shown as text, whose only field is a colour picker: it loads the colour
 * and its default and stores back only the colour.
 */
#include "dialogs/PidStrPropsDlg.h"

#include "data/ParamDescriptor.h"
#include "dialogs/ColorPickerButton.h"

#include <QFormLayout>
#include <QVBoxLayout>

CPidStrPropsDlg::CPidStrPropsDlg(QWidget* parent) : CPidPropsDlg(parent), m_color(new CColorPickerButton(this))
{
    auto* colorRow = new QFormLayout;
    colorRow->addRow(tr("&Color:"), m_color);
    FieldsLayout()->addLayout(colorRow);
}

void CPidStrPropsDlg::LoadFields(const CParamDescriptor& descriptor)
{
    m_color->SetColor(descriptor.GetColor());
    m_color->SetDefaultColor(descriptor.GetDefaultColor());
}

void CPidStrPropsDlg::StoreFields(CParamDescriptor& descriptor) const
{
    // The default colour is never written back.
    descriptor.SetColor(m_color->GetColor());
}
