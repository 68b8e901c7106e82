#include "dialogs/PidBoolPropsDlg.h"

#include "data/ParamDescriptor.h"
#include "dialogs/OnOffGroup.h"

#include <QVBoxLayout>

CPidBoolPropsDlg::CPidBoolPropsDlg(QWidget* parent) : CPidPropsDlg(parent), m_states(new COnOffGroup(this))
{
    FieldsLayout()->addWidget(m_states);
}

void CPidBoolPropsDlg::LoadFields(const CParamDescriptor& descriptor)
{
    m_states->Load(OnOffValues::Of(descriptor));
}

void CPidBoolPropsDlg::StoreFields(CParamDescriptor& descriptor) const
{
    OnOffValues values = OnOffValues::Of(descriptor);
    m_states->Store(values);
    values.StoreIn(descriptor);
}
