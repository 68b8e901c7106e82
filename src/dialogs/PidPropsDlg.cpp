/*
 * Base of the parameter property dialogs: a read-only name row, a layout where each kind adds its
 * fields, and OK/Cancel. EditDescriptor loads the descriptor, runs the dialog modally and, after
 * OK, stores the fields and notifies the container. EditPidProps chooses the subclass from the
 * descriptor's value type.
 */
#include "dialogs/PidPropsDlg.h"

#include "data/ParamAddressBase.h"
#include "data/ParamDescriptor.h"
#include "data/ParamValue.h"
#include "dialogs/PidBoolPropsDlg.h"
#include "dialogs/PidNumPropsDlg.h"
#include "dialogs/PidStrPropsDlg.h"
#include "util/EventLog.h"
#include "views/StoredText.h"
#include "views/tabs/ParamsView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

// m_fields has no parent until it is added to the dialog's layout below.
CPidPropsDlg::CPidPropsDlg(QWidget* parent) : QDialog(parent), m_name(new QLineEdit(this)), m_fields(new QVBoxLayout)
{
    setWindowTitle(tr("PID Properties"));
    m_name->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QFormLayout;
    nameRow->addRow(tr("Name:"), m_name);
    layout->addLayout(nameRow);
    layout->addLayout(m_fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CPidPropsDlg::EditDescriptor(CParamDescriptor& descriptor, CParamsView* container)
{
    Load(descriptor);
    // Any result other than Accepted returns before Store, so the descriptor is left as it was;
    // subclasses may refuse OK and keep exec running.
    if (exec() != QDialog::Accepted)
        return false;
    Store(descriptor);
    // The container is notified only when there is one and the descriptor has an address;
    // otherwise the values are stored and nobody is notified.
    if (container && descriptor.GetAddress())
        container->NotifyParamChanged(*descriptor.GetAddress());
    return true;
}

void CPidPropsDlg::Load(const CParamDescriptor& descriptor)
{
    m_name->setText(CStoredText::DecodeShown(descriptor.GetName(false)));
    LoadFields(descriptor);
}

void CPidPropsDlg::Store(CParamDescriptor& descriptor) const
{
    StoreFields(descriptor);
}

bool EditPidProps(CParamDescriptor& descriptor, CParamsView* container, QWidget* parent)
{
    // The unique_ptr deletes the dialog when this function returns, although it also has a Qt
    // parent.
    std::unique_ptr<CPidPropsDlg> dialog;
    switch (descriptor.GetValueType()) {
    case CParamValue::TypeBool:
    case CParamValue::TypeBoolText: dialog = std::make_unique<CPidBoolPropsDlg>(parent); break;
    case CParamValue::TypeSigned:
    case CParamValue::TypeUnsigned:
    case CParamValue::TypeFloat: dialog = std::make_unique<CPidNumPropsDlg>(parent); break;
    case CParamValue::TypeText:
    case CParamValue::TypeBinary:
    case CParamValue::TypeHex: dialog = std::make_unique<CPidStrPropsDlg>(parent); break;
    // An unknown value type opens no dialog: it logs an assertion and returns false.
    default: g_EventLog.Assert(VLOG_PLACE, "EditPidProps"); return false;
    }
    return dialog->EditDescriptor(descriptor, container);
}
