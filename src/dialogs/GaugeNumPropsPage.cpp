/*
 * Fills and reads back one page that serves both analog gauges and thermometers. CreatePage loads
 * the colour, thresholds and fill from the shared record. SetGaugeKind lists the kind's style
 * names and picks an entry. Exchange writes back the fill, the gauge class, the style and the
 * colour, and succeeds only when the threshold group stores. Two tables map each combo position to
 * a style number and back, so the record holds style numbers while the combo holds positions.
 */
#include "dialogs/GaugeNumPropsPage.h"

#include "dialogs/ColorPickerButton.h"
#include "dialogs/GaugePropsData.h"
#include "dialogs/ThresholdGroup.h"
#include "util/StringTable.h"
#include "views/gauges/GaugeFace.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ThermometerView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// String table ids of each kind's ';'-separated style names, passed to StyleNames.
const unsigned kThermometerStyleNames = 4;
const unsigned kAnalogStyleNames = 6;

// The style of each entry of the kind's list, in the order of the list's names.
const int kThermometerStyles[] = {9, 1, 0, 3, 2, 7, 6};
const int kAnalogStyles[] = {5, 3, 2, 4, 1};

// The entry chosen when the user switches to the kind, or when the style is not listed.
const int kThermometerFirstEntry = 0;
const int kAnalogFirstEntry = 2;
// The style saved when no entry is chosen.
const int kThermometerNoEntryStyle = 9;
const int kAnalogNoEntryStyle = 2;

// Splits the resource string at ';' and drops empty pieces, so a trailing ';' adds no entry.
QStringList StyleNames(unsigned id)
{
    return QString::fromStdString(LoadResString(id)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Finds the style's position in the kind's table by linear search, and falls back to the kind's
// first entry when the style is not listed. For example, analog style 4 gives entry 3, and analog
// style 7 gives entry 2.
int EntryOfStyle(int kind, int style)
{
    if (kind == CGaugeNumPropsPage::Thermometer) {
        // The old thermometer styles show as the thermometer.
        if (style == 4 || style == 5)
            return 0;
        for (size_t entry = 0; entry < std::size(kThermometerStyles); ++entry) {
            if (kThermometerStyles[entry] == style)
                return static_cast<int>(entry);
        }
        return kThermometerFirstEntry;
    }
    for (size_t entry = 0; entry < std::size(kAnalogStyles); ++entry) {
        if (kAnalogStyles[entry] == style)
            return static_cast<int>(entry);
    }
    return kAnalogFirstEntry;
}

// Does the reverse of EntryOfStyle: the table's style at that entry, or the no-entry style when
// the index is out of range. The -1 that an empty combo reports is out of range, so thermometer
// entry -1 gives 9.
int StyleOfEntry(int kind, int entry)
{
    if (kind == CGaugeNumPropsPage::Thermometer)
        return entry >= 0 && entry < static_cast<int>(std::size(kThermometerStyles)) ? kThermometerStyles[entry]
                                                                                     : kThermometerNoEntryStyle;
    return entry >= 0 && entry < static_cast<int>(std::size(kAnalogStyles)) ? kAnalogStyles[entry]
                                                                            : kAnalogNoEntryStyle;
}

} // namespace

CGaugeNumPropsPage::CGaugeNumPropsPage(QWidget* parent)
    : CBasePropsPage(parent)
    , m_style(new QComboBox(this))
    , m_color(new CColorPickerButton(this))
    , m_thresholds(new CThresholdGroup(this))
    , m_noFill(new QRadioButton(tr("&Disable Fill"), this))
    , m_normalFill(new QRadioButton(tr("&Normal Fill"), this))
    , m_thresholdFill(new QRadioButton(tr("&Fill Threshold"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QFormLayout;
    rows->addRow(tr("&Style:"), m_style);
    rows->addRow(tr("&Color:"), m_color);
    layout->addLayout(rows);
    layout->addWidget(m_thresholds);
    auto* fill = new QGroupBox(tr("Fill Mode"), this);
    auto* fillLayout = new QVBoxLayout(fill);
    fillLayout->addWidget(m_noFill);
    fillLayout->addWidget(m_normalFill);
    fillLayout->addWidget(m_thresholdFill);
    layout->addWidget(fill);
    // A colour picked on the button is also handed to the threshold group.
    connect(m_color, &CColorPickerButton::ColorPicked, m_thresholds, &CThresholdGroup::FollowColor);
}

bool CGaugeNumPropsPage::CreatePage(GaugePropsData* data)
{
    SetData(data);
    m_color->SetColor(data->states.onColor);
    m_color->SetDefaultColor(data->states.onDefaultColor);
    m_thresholds->Load(data->thresholds);
    m_thresholds->SetReadOnly(true);
    // Any fill value other than NoFill or ThresholdFill checks the normal-fill button, as
    // GetFillButton's default does.
    GetFillButton(data->fill == NoFill || data->fill == ThresholdFill ? data->fill : NormalFill)->setChecked(true);
    return true;
}

void CGaugeNumPropsPage::SetGaugeKind(int kind, bool changedByUser)
{
    m_kind = kind;
    m_style->clear();
    m_style->addItems(StyleNames(kind == Thermometer ? kThermometerStyleNames : kAnalogStyleNames));
    const int firstEntry = kind == Thermometer ? kThermometerFirstEntry : kAnalogFirstEntry;
    // A kind switched by the user, or a page without a record, starts on the kind's first entry;
    // otherwise the record's style is mapped to its entry.
    m_style->setCurrentIndex(changedByUser || !Data() ? firstEntry : EntryOfStyle(kind, Data()->style));
}

QRadioButton* CGaugeNumPropsPage::GetFillButton(int fill) const
{
    switch (fill) {
    case NoFill: return m_noFill;
    case ThresholdFill: return m_thresholdFill;
    default: return m_normalFill;
    }
}

bool CGaugeNumPropsPage::Exchange()
{
    GaugePropsData& data = *Data();
    // No-fill wins over threshold-fill, and with neither checked the fill is normal.
    data.fill = m_noFill->isChecked() ? NoFill : m_thresholdFill->isChecked() ? ThresholdFill : NormalFill;
    data.gaugeClass = m_kind == Thermometer ? &CThermometerView::staticMetaObject : &CKnobView::staticMetaObject;
    data.style = StyleOfEntry(m_kind, m_style->currentIndex());
    data.states.onColor = m_color->GetColor();
    return m_thresholds->Store(data.thresholds);
}
