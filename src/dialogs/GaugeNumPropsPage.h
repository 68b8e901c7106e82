#pragma once
// The page of an analog gauge or a thermometer: the kind's style, the parameter's colour, its
// thresholds (shown, not offered: the parameter's properties edit them) and the fill mode.
#include "dialogs/BasePropsPage.h"

class CColorPickerButton;
class CThresholdGroup;
class QComboBox;
class QRadioButton;

class CGaugeNumPropsPage : public CBasePropsPage
{
    Q_OBJECT

public:
    enum Kind { Analog = 0, Thermometer = 1 };

    explicit CGaugeNumPropsPage(QWidget* parent);

    bool CreatePage(GaugePropsData* data) override;
    // Lists the kind's styles. Chosen by the user, the kind's first choice is selected; else the
    // record's style.
    void SetGaugeKind(int kind, bool changedByUser);

    QComboBox* GetStyleCombo() const { return m_style; }
    CColorPickerButton* GetColor() const { return m_color; }
    CThresholdGroup* GetThresholds() const { return m_thresholds; }
    QRadioButton* GetFillButton(int fill) const;

protected:
    bool Exchange() override;

private:
    int m_kind = Analog;
    QComboBox* m_style;
    CColorPickerButton* m_color;
    CThresholdGroup* m_thresholds;
    QRadioButton* m_noFill;
    QRadioButton* m_normalFill;
    QRadioButton* m_thresholdFill;
};
