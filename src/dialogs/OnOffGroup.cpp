/*
 * Builds the ON and OFF groups, each with a colour picker, an override check box and a text edit,
 * with a swap button between them. OnOffValues carries the values both ways: Of reads them from
 * the descriptor, Load puts them in the widgets, Store reads the widgets back and StoreIn writes
 * them into the descriptor. Load keeps each text as a CStoredText, and Store uses it to find
 * characters that text's encoding cannot hold and to encode the edited text. Store changes its
 * argument only when both texts can be stored; otherwise it selects the first character at fault
 * and opens a warning.
 */
#include "dialogs/OnOffGroup.h"

#include "data/ParamDescriptor.h"
#include "dialogs/ColorPickerButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Row 0 holds the colour label and picker, row 1 the check box across both columns, row 2 the text
// edit across both columns; adding them to the grid places them inside the group.
QGroupBox* StateGroup(const QString& title, CColorPickerButton* color, const QString& colorLabel, QCheckBox* check,
                      QLineEdit* text, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    layout->addWidget(new QLabel(colorLabel, group), 0, 0);
    layout->addWidget(color, 0, 1);
    layout->addWidget(check, 1, 0, 1, 2);
    layout->addWidget(text, 2, 0, 1, 2);
    return group;
}

} // namespace

OnOffValues OnOffValues::Of(const CParamDescriptor& descriptor)
{
    OnOffValues values;
    values.onColor = descriptor.GetColor();
    values.onDefaultColor = descriptor.GetDefaultColor();
    values.offColor = descriptor.GetOffColor();
    values.offDefaultColor = descriptor.GetDefaultOffColor();
    values.onOverride = descriptor.GetOnOverride();
    values.offOverride = descriptor.GetOffOverride();
    values.onText = descriptor.GetOnText();
    values.offText = descriptor.GetOffText();
    return values;
}

void OnOffValues::StoreIn(CParamDescriptor& descriptor) const
{
    descriptor.SetColor(onColor);
    descriptor.SetOffColor(offColor);
    descriptor.SetOnOverride(onOverride);
    descriptor.SetOffOverride(offOverride);
    // The text is dropped whenever its override is off, whatever the values hold.
    descriptor.SetOnText(onOverride ? onText : std::string());
    descriptor.SetOffText(offOverride ? offText : std::string());
}

COnOffGroup::COnOffGroup(QWidget* parent)
    : QWidget(parent)
    , m_onColor(new CColorPickerButton(this))
    , m_onOverride(new QCheckBox(tr("Override &ON Text"), this))
    , m_onText(new QLineEdit(this))
    , m_offColor(new CColorPickerButton(this))
    , m_offOverride(new QCheckBox(tr("Override O&FF Text"), this))
    , m_offText(new QLineEdit(this))
    , m_swap(new QPushButton(QStringLiteral("\u21c4"), this))
{
    m_swap->setToolTip(tr("Swap the ON and OFF colors"));
    // Both edits start disabled; the toggled connections below then follow each check box, so
    // Load's setChecked also enables or disables them.
    m_onText->setEnabled(false);
    m_offText->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StateGroup(tr("ON"), m_onColor, tr("ON Color"), m_onOverride, m_onText, this));
    layout->addWidget(m_swap);
    layout->addWidget(StateGroup(tr("OFF"), m_offColor, tr("OFF Color"), m_offOverride, m_offText, this));
    connect(m_onOverride, &QCheckBox::toggled, m_onText, &QLineEdit::setEnabled);
    connect(m_offOverride, &QCheckBox::toggled, m_offText, &QLineEdit::setEnabled);
    // clicked fires only on a user click, not on Load's setChecked, so loading never moves the
    // focus or clears a text.
    connect(m_onOverride, &QCheckBox::clicked, this, [this] { OnOverrideClicked(m_onOverride, m_onText); });
    connect(m_offOverride, &QCheckBox::clicked, this, [this] { OnOverrideClicked(m_offOverride, m_offText); });
    connect(m_swap, &QPushButton::clicked, this, &COnOffGroup::SwapColors);
}

void COnOffGroup::Load(const OnOffValues& values)
{
    m_onColor->SetColor(values.onColor);
    m_onColor->SetDefaultColor(values.onDefaultColor);
    m_offColor->SetColor(values.offColor);
    m_offColor->SetDefaultColor(values.offDefaultColor);
    m_onOverride->setChecked(values.onOverride);
    m_offOverride->setChecked(values.offOverride);
    // Keeping the loaded text lets Store refuse characters its encoding cannot hold and encode the
    // edit in that same encoding.
    m_onLoaded = CStoredText(values.onText);
    m_offLoaded = CStoredText(values.offText);
    m_onText->setText(m_onLoaded.GetText());
    m_offText->setText(m_offLoaded.GetText());
}

bool COnOffGroup::Store(OnOffValues& values)
{
    // Works on a copy, so values, default colours included, stays as it was when either text is
    // refused.
    OnOffValues result = values;
    result.onColor = m_onColor->GetColor();
    result.offColor = m_offColor->GetColor();
    result.onOverride = m_onOverride->isChecked();
    result.offOverride = m_offOverride->isChecked();
    // The ON text is checked first; when it fails, the OFF text is not examined, so the user sees
    // one message at a time.
    if (!StoreText(m_onOverride, m_onText, m_onLoaded, tr("The ON text is"), result.onText) ||
        !StoreText(m_offOverride, m_offText, m_offLoaded, tr("The OFF text is"), result.offText))
        return false;
    values = result;
    return true;
}

bool COnOffGroup::StoreText(const QCheckBox* check, QLineEdit* edit, const CStoredText& loaded, const QString& subject,
                            std::string& text)
{
    if (!check->isChecked()) {
        text.clear();
        return true;
    }
    const QString shown = edit->text();
    const int unstorable = loaded.FindUnstorable(shown);
    if (unstorable < 0) {
        // WithText encodes the edit in the encoding the text was loaded in, and GetStored gives
        // those bytes.
        text = loaded.WithText(shown).GetStored();
        return true;
    }
    edit->setFocus(Qt::OtherFocusReason);
    // A high surrogate with a unit after it selects two units, so a character outside the BMP is
    // selected whole; for example, at position 3 the selection covers 3 and 4.
    const bool pair = shown.at(unstorable).isHighSurrogate() && unstorable + 1 < shown.size();
    edit->setSelection(unstorable, pair ? 2 : 1);
    // open() shows the box window-modal and returns at once, and WA_DeleteOnClose frees it when it
    // closes; returning false keeps the dialog open behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, window()->windowTitle(),
                                loaded.RefusalMessage(subject, shown, unstorable), QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}

void COnOffGroup::SetColorsEnabled(bool enabled)
{
    m_onColor->setEnabled(enabled);
    m_offColor->setEnabled(enabled);
    m_swap->setEnabled(enabled);
}

void COnOffGroup::OnOverrideClicked(QCheckBox* check, QLineEdit* edit)
{
    // Ticking moves the focus into the edit; unticking empties it, so the next tick starts from a
    // blank text.
    if (check->isChecked())
        edit->setFocus(Qt::OtherFocusReason);
    else
        edit->clear();
}

void COnOffGroup::SwapColors()
{
    // Only the current colours trade places; each picker keeps its own default colour.
    const COLORREF on = m_onColor->GetColor();
    m_onColor->SetColor(m_offColor->GetColor());
    m_offColor->SetColor(on);
}
