/*
 * Builds the "Threshold" group: a minimum row and a maximum row, each with a check box, an edit
 * and a colour picker. ThresholdValues carries the values between the descriptor and the group
 * through Of and StoreIn. Load keeps a copy in m_loaded and fills the widgets. Store parses the
 * ticked edits and requires the maximum to be above the minimum, refusing with a message that does
 * not block; in read-only mode it returns the loaded thresholds with the current colours.
 * FollowColor resets both colours from the parameter's.
 */
#include "dialogs/ThresholdGroup.h"

#include "data/ParamDescriptor.h"
#include "dialogs/ColorPickerButton.h"
#include "util/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>

#include <cfloat>
#include <cmath>

namespace {

// The id passed to LoadResString for the message shown when the maximum is not above the minimum.
const unsigned kMinAboveMax = 11;

} // namespace

ThresholdValues ThresholdValues::Of(const CParamDescriptor& descriptor)
{
    ThresholdValues values;
    values.minEnabled = descriptor.IsMinThresholdValid();
    // A threshold that is not set reads as 0, whatever value the descriptor still holds.
    values.minimum = values.minEnabled ? descriptor.GetMinThreshold() : 0.0f;
    values.maxEnabled = descriptor.IsMaxThresholdValid();
    values.maximum = values.maxEnabled ? descriptor.GetMaxThreshold() : 0.0f;
    values.minColor = descriptor.GetMinThresholdColor();
    values.minDefaultColor = descriptor.GetDefaultMinThresholdColor();
    values.maxColor = descriptor.GetMaxThresholdColor();
    values.maxDefaultColor = descriptor.GetDefaultMaxThresholdColor();
    return values;
}

void ThresholdValues::StoreIn(CParamDescriptor& descriptor) const
{
    if (maxEnabled)
        descriptor.SetMaxThreshold(maximum);
    else
        descriptor.ClearMaxThreshold();
    if (minEnabled)
        descriptor.SetMinThreshold(minimum);
    else
        descriptor.ClearMinThreshold();
    descriptor.SetMinThresholdColor(minColor);
    descriptor.SetMaxThresholdColor(maxColor);
}

CThresholdGroup::CThresholdGroup(QWidget* parent)
    : QGroupBox(tr("Threshold"), parent)
    , m_minCheck(new QCheckBox(tr("M&in:"), this))
    , m_minEdit(new QLineEdit(this))
    , m_minColor(new CColorPickerButton(this))
    , m_maxCheck(new QCheckBox(tr("M&ax:"), this))
    , m_maxEdit(new QLineEdit(this))
    , m_maxColor(new CColorPickerButton(this))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_minCheck, 0, 0);
    layout->addWidget(m_minEdit, 0, 1);
    layout->addWidget(new QLabel(tr("Min Color"), this), 0, 2);
    layout->addWidget(m_minColor, 0, 3);
    layout->addWidget(m_maxCheck, 1, 0);
    layout->addWidget(m_maxEdit, 1, 1);
    layout->addWidget(new QLabel(tr("Max Color"), this), 1, 2);
    layout->addWidget(m_maxColor, 1, 3);
    // Both check boxes refresh the enabled state whenever they change, whether by a click or by
    // setChecked.
    connect(m_minCheck, &QCheckBox::toggled, this, &CThresholdGroup::UpdateEnabled);
    connect(m_maxCheck, &QCheckBox::toggled, this, &CThresholdGroup::UpdateEnabled);
    connect(m_minCheck, &QCheckBox::clicked, this, [this] { OnCheckClicked(m_minCheck, m_minEdit); });
    connect(m_maxCheck, &QCheckBox::clicked, this, [this] { OnCheckClicked(m_maxCheck, m_maxEdit); });
}

void CThresholdGroup::Load(const ThresholdValues& values)
{
    m_loaded = values;
    m_minCheck->setChecked(values.minEnabled);
    m_maxCheck->setChecked(values.maxEnabled);
    // An unset threshold shows "0", so ticking it later starts from a number.
    m_minEdit->setText(FormatThreshold(values.minEnabled ? values.minimum : 0.0f));
    m_maxEdit->setText(FormatThreshold(values.maxEnabled ? values.maximum : 0.0f));
    m_minColor->SetColor(values.minColor);
    m_minColor->SetDefaultColor(values.minDefaultColor);
    m_maxColor->SetColor(values.maxColor);
    m_maxColor->SetDefaultColor(values.maxDefaultColor);
    // Needed because setChecked to an unchanged state emits no toggled signal, and the read-only
    // state also has to be applied.
    UpdateEnabled();
}

bool CThresholdGroup::Store(ThresholdValues& values)
{
    // Shown, not offered: the thresholds stay as they came, whatever they are; their colours
    // may have followed the parameter's.
    if (m_readOnly) {
        values = m_loaded;
        values.minColor = m_minColor->GetColor();
        values.maxColor = m_maxColor->GetColor();
        return true;
    }
    // Starting from m_loaded keeps the default colours.
    ThresholdValues result = m_loaded;
    result.minColor = m_minColor->GetColor();
    result.maxColor = m_maxColor->GetColor();
    result.minEnabled = m_minCheck->isChecked();
    result.maxEnabled = m_maxCheck->isChecked();
    // An unset threshold is stored as 0.
    result.minimum = 0.0f;
    result.maximum = 0.0f;
    // The minimum is read first; when it fails, the maximum is not read, so only one message
    // appears.
    if (result.minEnabled && !ReadEdit(m_minEdit, result.minimum))
        return false;
    if (result.maxEnabled && !ReadEdit(m_maxEdit, result.maximum))
        return false;
    // An equal maximum is refused too: min 5 and max 5 fail, with the focus put on the minimum
    // edit.
    if (result.minEnabled && result.maxEnabled && result.maximum <= result.minimum) {
        Refuse(m_minEdit, QString::fromStdString(LoadResString(kMinAboveMax)));
        return false;
    }
    values = result;
    return true;
}

void CThresholdGroup::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateEnabled();
}

void CThresholdGroup::FollowColor(COLORREF color)
{
    // Setting the default as well makes the picker's default follow the new colour.
    m_minColor->SetDefaultColor(DarkenColor(color));
    m_minColor->SetColor(DarkenColor(color));
    m_maxColor->SetDefaultColor(LightenColor(color));
    m_maxColor->SetColor(LightenColor(color));
}

bool CThresholdGroup::ParseThreshold(const QString& text, float& value)
{
    bool ok = false;
    // The C locale always reads "." as the decimal point, whatever the user's locale; surrounding
    // spaces are trimmed away.
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinities, NaN and magnitudes beyond float range are refused; for example, 1e39 fails,
    // which keeps the float cast below finite.
    if (!ok || !std::isfinite(number) || std::fabs(number) > FLT_MAX)
        return false;
    value = static_cast<float>(number);
    return true;
}

QString CThresholdGroup::FormatThreshold(float value)
{
    // Tries 6 to 8 significant digits (FLT_DIG is 6 for IEEE float) and returns the first that
    // reads back as the same float: 0.1f gives "0.1" at 6 digits, 1.0000001f needs 8. Nine digits,
    // the fallback, is enough for any float.
    for (int digits = FLT_DIG; digits < 9; ++digits) {
        const QString text = QString::number(static_cast<double>(value), 'g', digits);
        if (static_cast<float>(text.toDouble()) == value)
            return text;
    }
    return QString::number(static_cast<double>(value), 'g', 9);
}

void CThresholdGroup::UpdateEnabled()
{
    m_minCheck->setEnabled(!m_readOnly);
    m_maxCheck->setEnabled(!m_readOnly);
    // An edit and its colour picker are enabled only when their threshold is ticked, and nothing
    // is enabled in read-only mode.
    m_minEdit->setEnabled(!m_readOnly && m_minCheck->isChecked());
    m_minColor->setEnabled(!m_readOnly && m_minCheck->isChecked());
    m_maxEdit->setEnabled(!m_readOnly && m_maxCheck->isChecked());
    m_maxColor->setEnabled(!m_readOnly && m_maxCheck->isChecked());
}

void CThresholdGroup::OnCheckClicked(QCheckBox* check, QLineEdit* edit)
{
    // Unticking keeps the typed text, so ticking again brings it back.
    if (check->isChecked())
        edit->setFocus(Qt::OtherFocusReason);
}

bool CThresholdGroup::ReadEdit(QLineEdit* edit, float& value)
{
    if (ParseThreshold(edit->text(), value))
        return true;
    Refuse(edit, tr("Please enter a number."));
    return false;
}

// The message does not wait: the dialog stays open behind it with the edit at fault focused.
void CThresholdGroup::Refuse(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::OtherFocusReason);
    // Selecting all lets the user's next typing replace the refused text.
    edit->selectAll();
    // WA_DeleteOnClose frees the box once it is closed.
    auto* box = new QMessageBox(QMessageBox::Warning, window()->windowTitle(), text, QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
