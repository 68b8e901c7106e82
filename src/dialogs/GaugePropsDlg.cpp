/*
 * Runs the gauge properties dialog over one channel descriptor: Load copies its values into the
 * shared record, Open picks the kind from the record's gauge class, and Store writes values back
 * after OK. The kind combo and the value type choose a page class. Each class gets one page, made
 * on first use and kept both in a map and in the stack; analog and thermometer share the numeric
 * page.
 */
#include "dialogs/GaugePropsDlg.h"

#include "data/ParamAddressBase.h"
#include "data/ParamDescriptor.h"
#include "data/ParamValue.h"
#include "dialogs/ButtonBoolPropsPage.h"
#include "dialogs/ButtonNumPropsPage.h"
#include "dialogs/ButtonStrPropsPage.h"
#include "dialogs/GaugeNumPropsPage.h"
#include "util/EventLog.h"
#include "views/StoredText.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ThermometerView.h"
#include "views/tabs/ParamsView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

CGaugePropsDlg::CGaugePropsDlg(QWidget* parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_type(new QComboBox(this))
    , m_stack(new QStackedWidget(this))
{
    setWindowTitle(tr("Gauge Properties"));
    m_name->setReadOnly(true);
    m_type->addItems({tr("Analog Gauge"), tr("Thermometer"), tr("Digital Gauge")});
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    rows->addRow(tr("Name:"), m_name);
    rows->addRow(tr("Gauge &Type:"), m_type);
    layout->addLayout(rows);
    layout->addWidget(m_stack);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CGaugePropsDlg::EditDescriptor(CParamDescriptor& descriptor, CParamsView* container)
{
    Load(descriptor);
    // A record whose gauge class Open does not know ends the edit without showing the dialog.
    // Store runs only after OK, so Cancel leaves the descriptor untouched.
    if (!Open() || exec() != QDialog::Accepted)
        return false;
    Store(descriptor);
    // The tabs are told only when the descriptor has an address to name.
    if (container && descriptor.GetAddress())
        container->NotifyParamChanged(*descriptor.GetAddress());
    return true;
}

void CGaugePropsDlg::Load(const CParamDescriptor& descriptor)
{
    m_data.name = descriptor.GetName(false);
    m_data.states = OnOffValues::Of(descriptor);
    m_data.thresholds = ThresholdValues::Of(descriptor);
    m_valueType = descriptor.GetValueType();
}

// Kind, style and fill stay in the record for the caller; only the parameter's own values go to
// the descriptor.
void CGaugePropsDlg::Store(CParamDescriptor& descriptor) const
{
    m_data.thresholds.StoreIn(descriptor);
    m_data.states.StoreIn(descriptor);
}

bool CGaugePropsDlg::Open()
{
    m_name->setText(CStoredText::DecodeShown(m_data.name));
    int type = -1;
    if (m_data.gaugeClass == &CKnobView::staticMetaObject)
        type = AnalogGauge;
    else if (m_data.gaugeClass == &CThermometerView::staticMetaObject)
        type = ThermometerGauge;
    else if (m_data.gaugeClass == &CButtonView::staticMetaObject)
        type = DigitalGauge;
    if (type < 0) {
        g_EventLog.Assert(VLOG_PLACE, "CGaugePropsDlg::OnInitDialog");
        return false;
    }
    // On the first Open the index is set before the combo is connected, so this selection shows
    // the record's style rather than the kind's first entry.
    m_type->setCurrentIndex(type);
    UpdateGaugeType(false);
    connect(
        m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { UpdateGaugeType(true); },
        Qt::UniqueConnection);
    return true;
}

const QMetaObject* CGaugePropsDlg::PageClass() const
{
    switch (m_type->currentIndex()) {
    case AnalogGauge:
    case ThermometerGauge: return &CGaugeNumPropsPage::staticMetaObject;
    case DigitalGauge:
        // A digital gauge's page depends on the parameter's value type: booleans, text-like values
        // and numbers each have their own page.
        switch (m_valueType) {
        case CParamValue::TypeBool:
        case CParamValue::TypeBoolText: return &CButtonBoolPropsPage::staticMetaObject;
        case CParamValue::TypeText:
        case CParamValue::TypeBinary:
        case CParamValue::TypeHex: return &CButtonStrPropsPage::staticMetaObject;
        case CParamValue::TypeSigned:
        case CParamValue::TypeUnsigned:
        case CParamValue::TypeFloat: return &CButtonNumPropsPage::staticMetaObject;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

CBasePropsPage* CGaugePropsDlg::MakePage(const QMetaObject* pageClass)
{
    CBasePropsPage* page = nullptr;
    // Any class other than the first three gets the numeric button page; UpdateGaugeType stops on
    // a null class before calling here.
    if (pageClass == &CGaugeNumPropsPage::staticMetaObject)
        page = new CGaugeNumPropsPage(m_stack);
    else if (pageClass == &CButtonBoolPropsPage::staticMetaObject)
        page = new CButtonBoolPropsPage(m_stack);
    else if (pageClass == &CButtonStrPropsPage::staticMetaObject)
        page = new CButtonStrPropsPage(m_stack);
    else
        page = new CButtonNumPropsPage(m_stack);
    // A page that fails to set itself up is deleted and not cached, so the next switch to its kind
    // tries again.
    if (!page->CreatePage(&m_data)) {
        delete page;
        return nullptr;
    }
    m_stack->addWidget(page);
    m_pages[pageClass] = page;
    return page;
}

void CGaugePropsDlg::UpdateGaugeType(bool changedByUser)
{
    const QMetaObject* pageClass = PageClass();
    if (!pageClass) {
        g_EventLog.Assert(VLOG_PLACE, "CGaugePropsDlg::UpdateGaugeType");
        return;
    }
    const auto found = m_pages.find(pageClass);
    // Reuses the kind's page when one was made, so its fields survive switching away and back.
    CBasePropsPage* page = found != m_pages.end() ? found->second : MakePage(pageClass);
    if (!page)
        return;
    // The shared numeric page is told which kind it now shows, so its style list matches the
    // combo.
    if (auto* numPage = qobject_cast<CGaugeNumPropsPage*>(page))
        numPage->SetGaugeKind(m_type->currentIndex() == ThermometerGauge ? CGaugeNumPropsPage::Thermometer
                                                                         : CGaugeNumPropsPage::Analog,
                              changedByUser);
    m_current = page;
    m_stack->setCurrentWidget(page);
}

// Only the page shown speaks for the record; a page that refuses its fields keeps the dialog
// open.
void CGaugePropsDlg::accept()
{
    // Only the digital kind sets the gauge class here; for the other two, the numeric page's
    // Exchange sets it.
    if (m_type->currentIndex() == DigitalGauge)
        m_data.gaugeClass = &CButtonView::staticMetaObject;
    if (m_current && !m_current->OnOK())
        return;
    QDialog::accept();
}
