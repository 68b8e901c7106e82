/*
 * Dialog for on/off parameters, whose fields are one COnOffGroup. LoadFields fills m_accepted from
 * the descriptor and loads the group; accept lets the group validate into m_accepted; StoreFields
 * then writes m_accepted back.
 */
#include "dialogs/PidBoolPropsDlg.h"

#include "data/ParamDescriptor.h"
#include "dialogs/OnOffGroup.h"

#include <QVBoxLayout>

CPidBoolPropsDlg::CPidBoolPropsDlg(QWidget* parent) : CPidPropsDlg(parent), m_states(new COnOffGroup(this))
{
    FieldsLayout()->addWidget(m_states);
}

void CPidBoolPropsDlg::accept()
{
    // Store leaves m_accepted untouched on failure, and the dialog stays open.
    if (m_states->Store(m_accepted))
        CPidPropsDlg::accept();
}

void CPidBoolPropsDlg::LoadFields(const CParamDescriptor& descriptor)
{
    m_accepted = OnOffValues::Of(descriptor);
    m_states->Load(m_accepted);
}

void CPidBoolPropsDlg::StoreFields(CParamDescriptor& descriptor) const
{
    m_accepted.StoreIn(descriptor);
}
